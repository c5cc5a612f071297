#pragma once

#include <cstddef>
#include <cstdint>

// Bounded string helpers. None of them writes past the size it is given, none depends on
// the C locale, and every one accepts null where it says so.
namespace StringUtil {

// printf into buffer of size bytes: always terminated (size > 0), cut at size - 1 bytes.
// Returns the number of bytes written without the terminator.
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
// Returns the last occurrence of c in text, or null.
const char* findLast(const char* text, char c);
char* findLast(char* text, char c);
// A decimal integer with optional sign after optional blanks; 0 when there is none.
// Out-of-range values saturate.
std::int32_t toInt(const char* text);
// A decimal number with optional sign, fraction and exponent, parsed to single precision
// whatever the locale. 0 when the text does not start with a number.
float toFloat(const char* text);
// Drops invalid UTF-8 sequences in place and a leading byte-order mark EF BB BF.
// Returns the new length.
std::size_t cleanUtf8(char* text);

}  // namespace StringUtil
