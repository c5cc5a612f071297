/*
 * Writes short byte strings to a file, reads them back through a TokenReader and compares the
 * lines and tokens found. Data flows in layers: open, readLine to load a line, nextToken until it
 * returns a negative value, then readLine again. readAll flattens that loop into one string, so a
 * table row can state a whole file's outcome.
 */
#include "framework/core/TokenReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"

namespace {

using namespace std::string_literals;

class TokenReaderTest : public DataFolderTest {
protected:
    // Every line of a file of these bytes as "length:token|token|...", lines joined by " / ".
    std::string readAll(const std::string& bytes, std::size_t tokenBytes = 64) {
        EXPECT_TRUE(writeData("list.txt", bytes));
        TokenReader reader;
        EXPECT_TRUE(reader.open("list.txt"));
        std::string out;
        std::vector<char> token(tokenBytes);
        // Both loops stop after 100 rounds, so a reader that never reports an end fails the test
        // instead of hanging it.
        for (int lines = 0; lines < 100; ++lines) {
            const std::int32_t length = reader.readLine();
            if (length < 0) break;
            if (!out.empty()) out += " / ";
            out += std::to_string(length) + ":";
            bool first = true;
            for (int n = 0; n < 100 && reader.nextToken(token.data(), token.size()) >= 0; ++n) {
                out += (first ? "" : "|") + std::string(token.data());
                first = false;
            }
        }
        EXPECT_EQ(reader.readLine(), -1) << "the end stays the end";
        return out;
    }
};

TEST_F(TokenReaderTest, SeparatorsQuotesAndComments) {
    struct Case { const char* what; std::string bytes; std::string want; };
    // The number before each colon counts the characters kept: "word ; rest of line" gives 5
    // because the space before the semicolon counts. CR and LF each end a line, so a CR LF pair
    // yields an extra empty one. The literals are split after \x1a and \xff because the b would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {"separators and a quoted text", "alpha , \"b c\" = 12\n", "18:alpha|b c|12"},
        {"a quote ends an unquoted token", "a\"b\"c\n", "5:a|b|c"},
        {"empty quoted token", "\"\"\n", "2:"},
        {"only separators", " ,=\t\n", "4:"},
        {"comment after a word", "word ; rest of line\n", "5:word"},
        {"only a comment", "; nothing\nnext\n", "0: / 4:next"},
        {"unclosed quote runs to the end", "\"a b  c\n", "7:a b  c"},
        {"CR LF", "A\r\nB", "1:A / 0: / 1:B"},
        {"no final line feed", "x y\nlast", "3:x|y / 4:last"},
        {"0x1A ends a line, not the file", "a\x1a" "b\n", "1:a / 1:b"},
        {"0xFF ends a line", "a\xff" "b\n", "1:a / 1:b"},
        {"a zero byte shortens the line", "ab\0cd\n"s, "2:ab"},
        {"comment at the very end", "a\n; tail", "1:a"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(readAll(c.bytes), c.want) << c.what;
}

TEST_F(TokenReaderTest, LongLinesAndTokensAreCutToTheirBuffers) {
    const std::string longLine = std::string(600, 'x') + " tail\nnext\n";
    // Of the 600 x's, 511 are kept; the other 89 and " tail" are dropped up to the line feed, so
    // the next readLine returns "next".
    EXPECT_EQ(readAll(longLine, 1024), "511:" + std::string(511, 'x') + " / 4:next");
    // A token over its buffer keeps its first characters and the rest is skipped, not
    // taken for the next token.
    EXPECT_EQ(readAll("abcdefgh ij \"klmnopq\" r\n", 4), "23:abc|ij|klm|r");
    EXPECT_EQ(readAll("abc\n", 1), "3:");
}

TEST_F(TokenReaderTest, ClosedReaderAndBadArgumentsChangeNothing) {
    TokenReader reader;
    char token[16];
    EXPECT_EQ(reader.readLine(), -1);
    EXPECT_EQ(reader.skipSeparators(), -1);
    EXPECT_EQ(reader.nextToken(token, sizeof token), -1);
    EXPECT_FALSE(reader.open(nullptr));
    EXPECT_FALSE(reader.open("missing.txt"));
    EXPECT_TRUE(reader.close());

    ASSERT_TRUE(writeData("one.txt", "a b\n"));
    ASSERT_TRUE(reader.open("one.txt"));
    EXPECT_FALSE(reader.open("one.txt")) << "already open";
    EXPECT_EQ(reader.readLine(), 3);
    // Rejected calls consume nothing: the next valid call still returns the first token.
    EXPECT_EQ(reader.nextToken(nullptr, 16), -1);
    EXPECT_EQ(reader.nextToken(token, 0), -1);
    EXPECT_EQ(reader.nextToken(token, sizeof token), 1);
    // 2 is the offset of b in "a b"; the call stops before the token, so nextToken still returns
    // it.
    EXPECT_EQ(reader.skipSeparators(), 2);
    EXPECT_EQ(reader.nextToken(token, sizeof token), 1);
    EXPECT_STREQ(token, "b");
    EXPECT_EQ(reader.skipSeparators(), -1);
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.readLine(), -1);
    EXPECT_TRUE(reader.open("one.txt")) << "a closed reader opens again";
}

}  // namespace
