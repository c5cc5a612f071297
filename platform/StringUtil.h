#pragma once

#include <cstddef>
#include <cstdint>

// Bounded string helpers. None of them writes past the size it is given, none depends on
// the C locale, and every one accepts null where it says so.
namespace StringUtil {

// printf into buffer of size bytes: always terminated (size > 0), cut at size - 1 bytes.
// Returns the number of bytes written without the terminator. Numbers are written as in
// the "C" locale. Null buffer or fmt writes nothing and returns 0.
std::size_t format(char* buffer, std::size_t size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Length in bytes; 0 for null.
std::size_t length(const char* text);
// <0, 0, >0 like strcmp; null sorts before every string.
std::int32_t compare(const char* a, const char* b);
// The same ignoring ASCII letter case only.
std::int32_t compareNoCase(const char* a, const char* b);
// Lower-cases ASCII letters in place. Null is ignored.
void toLower(char* text);
// Returns the last occurrence of c in text, or null (also for null text and for c == 0).
const char* findLast(const char* text, char c);
char* findLast(char* text, char c);
// A decimal integer with optional sign after optional blanks (space, tab, CR, LF, VT, FF);
// 0 when there is none. Out-of-range values saturate. Reading stops at the first non-digit.
std::int32_t toInt(const char* text);
// A decimal number with optional sign, fraction and exponent, parsed to single precision
// whatever the locale ('.' is the only decimal point). Blanks as for toInt and one '+' or '-'
// may come first. 0 when the text does not start with a number; "inf", "nan" and hex forms
// are not numbers here. Too large a magnitude gives an infinity of its sign, too small a zero.
float toFloat(const char* text);
// Drops invalid UTF-8 sequences in place and a leading byte-order mark EF BB BF.
// Invalid are stray continuation bytes, truncated sequences, overlong forms, surrogates
// (U+D800..U+DFFF) and values past U+10FFFF; a bad lead byte goes alone and decoding goes
// on with the byte after it. Returns the new length (0 for null).
std::size_t cleanUtf8(char* text);

}  // namespace StringUtil
