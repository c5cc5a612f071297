#include "platform/StringUtil.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// vsnprintf follows LC_NUMERIC, so "%f" would print "1,5" once the program set a German
// locale. Formatting runs under a private "C" locale for this thread instead. When that
// locale cannot be made the global one is used as it is.
locale_t cLocale() {
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

// Called when from_chars finds a number outside float's range: tells whether its magnitude
// is large (overflow) rather than tiny (underflow) from the decimal exponent of its first
// significant digit. Such numbers lie far from 1, so the sign of that exponent decides.
bool magnitudeIsLarge(const char* p, const char* end) {
    std::int64_t exponent = 0;   // decimal exponent of the first significant digit, roughly
    bool seenSignificant = false;
    while (p < end && isDigit(*p)) {
        if (*p != '0') seenSignificant = true;
        if (seenSignificant) ++exponent;
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            if (*p != '0') { seenSignificant = true; break; }
            if (!seenSignificant) --exponent;
            ++p;
        }
        while (p < end && isDigit(*p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        std::int64_t e = 0;
        while (p < end && isDigit(*p)) {
            if (e < 100000000) e = e * 10 + (*p - '0');   // beyond any float, stop growing
            ++p;
        }
        exponent += negative ? -e : e;
    }
    return exponent > 0;
}

}  // namespace

namespace StringUtil {

std::size_t format(char* buffer, std::size_t size, const char* fmt, ...) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    if (fmt == nullptr) return 0;

    const locale_t c = cLocale();
    const locale_t previous = c != static_cast<locale_t>(nullptr) ? uselocale(c) : static_cast<locale_t>(nullptr);
    va_list args;
    va_start(args, fmt);
    const int wanted = std::vsnprintf(buffer, size, fmt, args);
    va_end(args);
    if (previous != static_cast<locale_t>(nullptr)) uselocale(previous);

    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    const auto full = static_cast<std::size_t>(wanted);
    return full < size ? full : size - 1;
}

std::size_t length(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

std::int32_t compare(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    const int r = std::strcmp(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

std::int32_t compareNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(lowerAscii(*a));
        const auto cb = static_cast<unsigned char>(lowerAscii(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

void toLower(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) *text = lowerAscii(*text);
}

const char* findLast(const char* text, char c) {
    if (text == nullptr || c == '\0') return nullptr;
    return std::strrchr(text, c);
}

char* findLast(char* text, char c) {
    if (text == nullptr || c == '\0') return nullptr;
    return std::strrchr(text, c);
}

std::int32_t toInt(const char* text) {
    if (text == nullptr) return 0;
    while (isBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Counted in 64 bits and held just past the 32-bit range, so that no digit count can
    // overflow and the clamp below saturates.
    std::int64_t value = 0;
    for (; isDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

float toFloat(const char* text) {
    if (text == nullptr) return 0.0f;
    while (isBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Only digits may follow the sign: from_chars would also take "inf", "nan" or a second
    // '-', none of which is a decimal number.
    if (!isDigit(text[0]) && !(text[0] == '.' && isDigit(text[1]))) return 0.0f;

    const char* end = text + std::strlen(text);
    float value = 0.0f;
    const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = magnitudeIsLarge(text, end) ? std::numeric_limits<float>::infinity() : 0.0f;
    else if (r.ec != std::errc())
        return 0.0f;
    return negative ? -value : value;
}

std::size_t cleanUtf8(char* text) {
    if (text == nullptr) return 0;
    auto* bytes = reinterpret_cast<unsigned char*>(text);
    std::size_t in = 0;
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) in = 3;
    std::size_t out = 0;
    while (bytes[in] != 0) {
        const unsigned char lead = bytes[in];
        std::size_t count = 0;      // continuation bytes the lead asks for
        unsigned char low = 0x80;   // allowed range of the first continuation byte: it rules
        unsigned char high = 0xBF;  // out overlong forms, surrogates and values past U+10FFFF
        if (lead < 0x80) {
            count = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            ++in;   // stray continuation byte, C0, C1 or F5..FF
            continue;
        }
        bool valid = true;
        for (std::size_t k = 1; k <= count; ++k) {
            const unsigned char b = bytes[in + k];   // the terminator fails the test, so we stop there
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                valid = false;
                break;
            }
        }
        if (!valid) {
            // Only the lead goes; its continuation bytes, if any, go one by one as strays.
            ++in;
            continue;
        }
        for (std::size_t k = 0; k <= count; ++k) bytes[out++] = bytes[in + k];
        in += count + 1;
    }
    bytes[out] = 0;
    return out;
}

}  // namespace StringUtil
