/*
 * Pins down how the StringUtil helpers treat buffer limits, null pointers, malformed numbers and
 * broken UTF-8. Most tests walk a table of inputs and expected results and stream the row's input
 * or label into the failure message, so a further rule usually needs just one more row. Functions
 * that edit text in place are given writable arrays, since string literals must not be modified.
 * One test depends on process-wide state: CommaLocale switches the C locale in its constructor and
 * returns to "C" in its destructor, so the switch lasts as long as the object.
 */
#include "platform/StringUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "testing/TempFolder.h"

namespace {

TEST(StringUtilTest, FormatCutsAtTheBufferAndAlwaysTerminates) {
    // The result is the number of characters stored, without the terminator, not the length the
    // full text would have had. Size 4 holds "abc" plus the terminator and gives 3; the full
    // "abc-123" needs 8 bytes, so 7 loses the last digit.
    struct Case { std::size_t size; const char* want; std::size_t result; };
    const Case cases[] = {
        {1, "", 0},
        {4, "abc", 3},
        {7, "abc-12", 6},
        {8, "abc-123", 7},
        {32, "abc-123", 7},
    };
    for (const Case& c : cases) {
        char buffer[40];
        // The filler makes a stray write visible: bytes from c.size onward must still be '#' after
        // the call.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(StringUtil::format(buffer, c.size, "%s%d", "abc", -123), c.result) << c.size;
        EXPECT_STREQ(buffer, c.want) << c.size;
        for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "written past " << c.size;
    }
    // With size 0 there is no room even for the terminator, so the single byte must stay as it
    // was.
    char untouched = '#';
    EXPECT_EQ(StringUtil::format(&untouched, 0, "%d", 5), 0u);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(StringUtil::format(nullptr, 10, "%d", 5), 0u);
}

TEST(StringUtilTest, LengthCompareAndCaseWorkWithNullAndAsciiOnly) {
    EXPECT_EQ(StringUtil::length(nullptr), 0u);
    EXPECT_EQ(StringUtil::length("four"), 4u);

    // The expected values are signs only. A null string sorts before an empty one, and two nulls
    // are equal.
    struct Case { const char* a; const char* b; std::int32_t exact; std::int32_t noCase; };
    const Case cases[] = {
        {nullptr, nullptr, 0, 0},
        {nullptr, "",     -1, -1},
        {"",      nullptr, 1, 1},
        {"abc",   "abc",   0, 0},
        {"ABC",   "abc",  -1, 0},
        {"abc",   "abd",  -1, -1},
        {"abc",   "ab",    1, 1},
        {"a",     "\xE9",  -1, -1},   // bytes compare unsigned
        {"\xC9",  "\xE9",  -1, -1},   // no case folding beyond ASCII
        {"[",     "a",    -1, -1},    // '[' sorts after 'Z' but before 'a' once folded
    };
    for (const Case& c : cases) {
        const std::int32_t exact = StringUtil::compare(c.a, c.b);
        const std::int32_t noCase = StringUtil::compareNoCase(c.a, c.b);
        // The expression reduces a result to -1, 0 or 1, so compare may return any magnitude. Null
        // is replaced by a word because a null char pointer must not be streamed.
        EXPECT_EQ((exact > 0) - (exact < 0), c.exact) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
        EXPECT_EQ((noCase > 0) - (noCase < 0), c.noCase) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }

    char text[] = "MiXeD_\xC9.PNG";
    StringUtil::toLower(text);
    EXPECT_STREQ(text, "mixed_\xC9.png");
    StringUtil::toLower(nullptr);

    char name[] = "a.b.c";
    // A writable array selects the overload whose result compares with a char pointer; the dots
    // are at 1 and 3, and the later one wins. Looking for '\0' gives null, unlike strrchr, which
    // would return the terminator's position.
    EXPECT_EQ(StringUtil::findLast(name, '.'), name + 3);
    const char* constName = name;
    EXPECT_EQ(StringUtil::findLast(constName, 'a'), constName);
    EXPECT_EQ(StringUtil::findLast(constName, 'x'), nullptr);
    EXPECT_EQ(StringUtil::findLast(constName, '\0'), nullptr);
    EXPECT_EQ(StringUtil::findLast(static_cast<const char*>(nullptr), '.'), nullptr);
}

TEST(StringUtilTest, ToIntTakesBlanksAndSignAndSaturates) {
    // Parsing stops at the first character that does not fit, so "  -17xyz" gives -17, and a blank
    // between sign and digits gives 0. Overflow sticks at the nearer limit. The last row has more
    // digits than any int32_t but is worth only 12, so digits must not be counted to detect
    // overflow.
    struct Case { const char* text; std::int32_t want; };
    const Case cases[] = {
        {"42", 42},           {"  -17xyz", -17},        {"\t+8", 8},
        {"", 0},              {"abc", 0},               {"- 5", 0},
        {"2147483647", INT32_MAX},                      {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},                     {"-99999999999999999999", INT32_MIN},
        {"00000000000000000000012", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtil::toInt(c.text), c.want) << c.text;
    EXPECT_EQ(StringUtil::toInt(nullptr), 0);
}

TEST(StringUtilTest, ToFloatReadsDecimalNumbersOnly) {
    const float inf = INFINITY;
    // An exponent without digits is ignored ("3.5e" is 3.5), and a second sign, "inf", "nan" or a
    // hexadecimal prefix is not read as a number. 16777217 is 2^24 + 1, which a float cannot hold,
    // so it becomes 16777216. The row with the long fraction checks that the tiny digits are not
    // lost before e60 scales them up to 1e9.
    struct Case { const char* text; float want; };
    const Case cases[] = {
        {"1.5", 1.5f},           {"  +2.25", 2.25f},        {"\t-0.5e1", -5.0f},
        {".5", 0.5f},            {"5.", 5.0f},              {"1e-3", 0.001f},
        {"1E+2x", 100.0f},       {"12abc", 12.0f},          {"3.5e", 3.5f},
        {"0.1", 0.1f},           {"16777217", 16777216.0f}, {"3.4028235e38", 3.4028235e38f},
        {"1e39", inf},           {"-1e400", -inf},          {"1e-50", 0.0f},
        {"0.000000000000000000000000000000000000000000000000001e60", 1e9f},
        {"", 0.0f},              {"abc", 0.0f},             {"+-1", 0.0f},
        {"--1", 0.0f},           {"inf", 0.0f},             {"nan", 0.0f},
        {".", 0.0f},             {"+", 0.0f},               {"- 1", 0.0f},
        {"1,5", 1.0f},           {"0x10", 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtil::toFloat(c.text), c.want) << c.text;
    EXPECT_EQ(StringUtil::toFloat(nullptr), 0.0f);
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(StringUtil::toFloat("-0.0")));
}

// Switches the C locale to one whose decimal point is a comma. When the machine has none,
// one is generated into a private folder (LOCPATH) from the locale sources of Debian's
// "locales" package. Returns false when neither works.
class CommaLocale {
public:
    // Installed locales are tried first, since generating one is slow and needs the localedef
    // tool. Each early return leaves m_active telling whether a comma locale is in effect.
    CommaLocale() {
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                               "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"};
        for (const char* name : names)
            if (tryLocale(name)) return;
        if (m_folder.path().empty() || !std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return;
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + m_folder.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        // setlocale searches LOCPATH for locale data, so the variable must be set before the name
        // is tried again.
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        m_setLocpath = true;
        tryLocale("de_DE.UTF-8");
    }
    // The body runs before m_folder is destroyed, so the locale is back to "C" before the folder
    // holding its data goes.
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (m_setLocpath) unsetenv("LOCPATH");
    }
    bool active() const { return m_active; }

private:
    bool tryLocale(const char* name) {
        // A locale that exists but uses another decimal point is undone at once, so a failed try
        // leaves the "C" locale behind.
        if (std::setlocale(LC_ALL, name) == nullptr) return false;
        m_active = std::localeconv()->decimal_point[0] == ',';
        if (!m_active) std::setlocale(LC_ALL, "C");
        return m_active;
    }

    TempFolder m_folder;
    bool m_active = false;
    bool m_setLocpath = false;
};

TEST(StringUtilTest, NumbersIgnoreACommaDecimalLocale) {
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a comma decimal point (install Debian's \"locales\" package)";
    // The C library's own output proves that the comma is in force; without this the checks below
    // could pass in the wrong locale.
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the locale is not in effect";

    EXPECT_EQ(StringUtil::toFloat("1.5"), 1.5f);
    EXPECT_EQ(StringUtil::toFloat("-2.75e1"), -27.5f);
    EXPECT_EQ(StringUtil::toFloat("1,5"), 1.0f);
    char buffer[32];
    EXPECT_EQ(StringUtil::format(buffer, sizeof buffer, "%.2f|%g", 1.5, 0.25), 9u);
    EXPECT_STREQ(buffer, "1.50|0.25");
}

TEST(StringUtilTest, CleanUtf8DropsInvalidSequencesAndTheByteOrderMark) {
    // Some literals are split, as in "a\x80" "b", because a hex escape would otherwise swallow the
    // following b as another digit. Invalid bytes vanish and their valid neighbours stay:
    // "\xE2\x82" "x" leaves "x". The byte-order mark is removed only at the start of the text.
    struct Case { const char* what; const char* text; const char* want; };
    const Case cases[] = {
        {"ascii",                 "plain",                        "plain"},
        {"byte-order mark",       "\xEF\xBB\xBFtext",             "text"},
        {"mark only at start",    "a\xEF\xBB\xBF",                "a\xEF\xBB\xBF"},
        {"valid 2, 3, 4 bytes",   "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x93", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x93"},
        {"highest code point",    "\xF4\x8F\xBF\xBF",             "\xF4\x8F\xBF\xBF"},
        {"stray continuation",    "a\x80" "b",                    "ab"},
        {"overlong 2 bytes",      "a\xC0\xAF" "b",                "ab"},
        {"overlong 3 bytes",      "a\xE0\x80\xAF" "b",            "ab"},
        {"overlong 4 bytes",      "a\xF0\x80\x80\xAF" "b",        "ab"},
        {"surrogate",             "a\xED\xA0\x80" "b",            "ab"},
        {"past U+10FFFF",         "a\xF4\x90\x80\x80" "b",        "ab"},
        {"F5 and FF",             "a\xF5\x80\xFF" "b",            "ab"},
        {"lead then ascii",       "\xE2\x82" "x",                 "x"},
        {"truncated at the end",  "ok\xE2\x82",                   "ok"},
        {"truncated mark",        "\xEF\xBB",                     ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        // The cleaning happens in the buffer itself, and the return value is the new length:
        // "ok\xE2\x82" becomes "ok" and gives 2.
        const std::size_t n = StringUtil::cleanUtf8(buffer);
        EXPECT_STREQ(buffer, c.want) << c.what;
        EXPECT_EQ(n, std::strlen(c.want)) << c.what;
    }
    EXPECT_EQ(StringUtil::cleanUtf8(nullptr), 0u);
}

}  // namespace
