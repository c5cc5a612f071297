/*
 * Exercises a string whose one-byte length includes the terminator, so a length of 0 means absent
 * with null text, while 1 means present but empty. The reading tests write raw bytes to a file and
 * check the returned number of bytes used, the length and the text. The others cover assigning,
 * joining and lowering in memory. Throughout, a text that does not fit or gets no memory leaves
 * the string absent, never cut short or with its old text.
 */
#include "framework/core/ShortString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CoreTestSupport.h"
#include "platform/FileStream.h"

namespace {

using namespace std::string_literals;

class ShortStringReadTest : public DataFolderTest {
protected:
    // Reads strings from a file of these bytes until one read returns 0; returns the
    // results of each read and leaves the last string read in last.
    std::string readAll(const std::string& bytes, ShortString& last) {
        EXPECT_TRUE(writeData("s.bin", bytes));
        FileStream* stream = FileStream::open("s.bin", "rb", kSourceAny);
        EXPECT_NE(stream, nullptr);
        std::string results;
        // Stops after eight reads at the latest, so a read that never returned 0 could not hang
        // the test.
        for (int i = 0; i < 8; ++i) {
            const std::uint16_t n = last.read(stream);
            results += std::to_string(n) + " ";
            if (n == 0) break;
        }
        FileStream::close(stream);
        return results;
    }
};

// A successful read returns the count byte plus the counted bytes: for "box" that is 1 + 4 = 5
// with a length of 4. The longest count gives 256, which is why the result is wider than the
// length.
TEST_F(ShortStringReadTest, FileFormCountsTheTerminator) {
    struct Case { const char* what; std::string bytes; std::uint16_t result; std::uint8_t length; const char* text; };
    // The count stands in a literal of its own because a hex escape swallows every hex digit after
    // it: "\x04box" would begin with \x04b. The s suffix keeps the embedded zero bytes.
    const Case cases[] = {
        {"three letters", "\x04" "box\0"s, 5, 4, "box"},
        {"absent string", "\x00"s, 1, 0, nullptr},
        {"present empty string", "\x01\x00"s, 2, 1, ""},
        {"end of stream", ""s, 0, 0, nullptr},
        {"count beyond the bytes left", "\x0a" "abc"s, 0, 0, nullptr},
        {"no terminator: the last byte becomes one", "\x03" "abc"s, 4, 3, "ab"},
        {"longest count", "\xff"s + std::string(254, 'x') + "\0"s, 256, 255, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeData("s.bin", c.bytes));
        FileStream* stream = FileStream::open("s.bin", "rb", kSourceAny);
        ASSERT_NE(stream, nullptr);
        // Starts with a text so that an absent or failed read must also clear what was there.
        ShortString s("previous");
        EXPECT_EQ(s.read(stream), c.result) << c.what;
        EXPECT_EQ(s.length(), c.length) << c.what;
        if (c.length == 0) {
            EXPECT_EQ(s.text(), nullptr) << c.what;
        } else {
            ASSERT_NE(s.text(), nullptr) << c.what;
            if (c.text != nullptr) {
                EXPECT_STREQ(s.text(), c.text) << c.what;
            }
            // The last counted byte is zero even if the file had none there: "\x03" "abc" is read
            // as "ab", the c giving way to the terminator.
            EXPECT_EQ(s.text()[c.length - 1], '\0') << c.what;
        }
        FileStream::close(stream);
    }
}

TEST_F(ShortStringReadTest, StringsFollowEachOtherAndARefusedBufferStillConsumesItsBytes) {
    ShortString s;
    // 3 for "a", 1 for the absent string, 4 for "bc" and 0 at the end. An absent string is thus
    // told from the end of the stream by the return value, not by the length.
    EXPECT_EQ(readAll("\x02" "a\0" "\x00" "\x03" "bc\0"s, s), "3 1 4 0 ");

    ASSERT_TRUE(writeData("two.bin", "\x03" "ab\0" "\x03" "cd\0"s));
    FileStream* stream = FileStream::open("two.bin", "rb", kSourceAny);
    ASSERT_NE(stream, nullptr);
    {
        HeapRoom none(0);
        // Returns 0 as at the end of the stream, yet the three counted bytes are passed over.
        // Otherwise the next read would take "a" for a count.
        EXPECT_EQ(s.read(stream), 0);
        EXPECT_EQ(s.length(), 0);
    }
    EXPECT_EQ(s.read(stream), 4);
    EXPECT_STREQ(s.text(), "cd");
    FileStream::close(stream);
}

TEST(ShortStringTest, AssignClearAndCopyKeepPresentAndAbsentApart) {
    ShortString empty;
    EXPECT_TRUE(empty.assign(""));
    EXPECT_EQ(empty.length(), 1);
    ShortString copyOfEmpty;
    copyOfEmpty.assignFrom(empty);
    EXPECT_EQ(copyOfEmpty.length(), 1);
    ASSERT_NE(copyOfEmpty.text(), nullptr);

    ShortString cleared("x");
    EXPECT_TRUE(cleared.clear());
    EXPECT_EQ(cleared.length(), 0);
    ShortString copyOfCleared("old");
    copyOfCleared.assignFrom(cleared);
    EXPECT_EQ(copyOfCleared.length(), 0);
    EXPECT_EQ(copyOfCleared.text(), nullptr);

    ShortString s("abc");
    // Null makes the string absent and returns false, whereas "" above returned true and gave a
    // length of 1.
    EXPECT_FALSE(s.assign(nullptr));
    EXPECT_EQ(s.length(), 0);

    ShortString self("self");
    // Copying onto itself must not free the buffer before reading it; the length of 5 is four
    // letters and the terminator.
    self.assignFrom(self);
    EXPECT_STREQ(self.text(), "self");
    EXPECT_EQ(self.length(), 5);
}

// The limit is 254 characters, since the terminator takes one of the 255 the length byte can
// count. A refused text also drops the one held before.
TEST(ShortStringTest, TextsTooLongForTheLengthByteAreRefused) {
    const std::string longest(ShortString::kMaxChars, 'a');
    const std::string tooLong(ShortString::kMaxChars + 1, 'a');
    ShortString s;
    EXPECT_TRUE(s.assign(longest.c_str()));
    EXPECT_EQ(s.length(), 255);
    EXPECT_FALSE(s.assign(tooLong.c_str()));
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.text(), nullptr);
    EXPECT_EQ(ShortString(std::string(1000, 'b').c_str()).length(), 0);
    EXPECT_FALSE(s.allocate(256));

    const ShortString half(std::string(200, 'h').c_str());
    EXPECT_EQ(half.concat(half).length(), 0) << "400 characters do not fit";
    const ShortString rest(std::string(54, 'r').c_str());
    // 200 + 54 characters plus one terminator make exactly 255, the largest length that fits.
    EXPECT_EQ(half.concat(rest).length(), 255);
}

// Joining keeps one of the two terminators: 11 + 5 - 1 = 15. An absent side adds nothing, and two
// absent sides stay absent instead of giving an empty string.
TEST(ShortStringTest, ConcatFormsPrefixedNames) {
    const ShortString prefix("%Material%");
    const ShortString name("wood");
    const ShortString none;
    ASSERT_EQ(prefix.length(), 11);
    const ShortString joined = prefix.concat(name);
    EXPECT_STREQ(joined.text(), "%Material%wood");
    EXPECT_EQ(joined.length(), 15);
    EXPECT_STREQ(none.concat(name).text(), "wood");
    EXPECT_STREQ(name.concat(none).text(), "wood");
    EXPECT_EQ(none.concat(none).length(), 0);
}

TEST(ShortStringTest, ToLowerChangesOnlyAsciiCapitals) {
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they catch a range that is one too
    // wide. The last two bytes lie above ASCII and must pass unchanged.
    ShortString s("AZaz09_[@\xc4\x80");
    s.toLower();
    EXPECT_STREQ(s.text(), "azaz09_[@\xc4\x80");
    ShortString none;
    none.toLower();
    EXPECT_EQ(none.text(), nullptr);
}

TEST(ShortStringTest, RefusedAllocationLeavesTheStringAbsent) {
    ShortString s;
    ShortString source("source");
    // Comes after the source string, which needs memory of its own. From here to the end of the
    // test every allocation is refused.
    HeapRoom none(0);
    EXPECT_FALSE(s.assign("after"));
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.text(), nullptr);
    EXPECT_FALSE(s.allocate(8));
    s.assignFrom(source);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(source.concat(source).length(), 0);
}

}  // namespace
