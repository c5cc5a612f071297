// Cutting texts into lines, keeping or forgetting the held text across loads, freeing lines,
// and fonts sized by the tuning constants.
#include "game/screens/TextBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/GameConstants.h"
#include "platform/EngineHeap.h"
#include "platform/Font.h"
#include "testing/EngineTest.h"
#include "testing/GameConstantsWriter.h"
#include "testing/ScopedDataFolder.h"

namespace {

// A font installed on the system, not part of the test data. Where it is absent the font tests
// skip, while the text tests still run.
const char* const kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

// Gives an empty string when the file cannot be opened, which the font fixture takes to mean that
// the font is not installed. Binary mode keeps the bytes as they are.
std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Cuts count lines out of text (held through a file) and returns them; the array is freed.
std::vector<std::string> cut(const ScopedDataFolder& data, TextBundle& bundle, const std::string& text, int count) {
    // The lines are copied into strings before they are freed. A null entry becomes "<null>",
    // because a std::string cannot be built from a null pointer and the text then shows up in the
    // failure message. The last loop checks that freeLines leaves null behind, so that no caller
    // keeps a dangling pointer.
    EXPECT_TRUE(data.write("t.txt", text));
    EXPECT_TRUE(bundle.loadFile("t.txt"));
    std::vector<char*> lines(static_cast<std::size_t>(count), nullptr);
    bundle.splitLines(lines.data(), count);
    std::vector<std::string> out;
    for (char* line : lines) out.push_back(line != nullptr ? line : "<null>");
    TextBundle::freeLines(lines.data(), count);
    for (char* line : lines) EXPECT_EQ(line, nullptr);
    return out;
}

TEST(TextBundleTest, SplitLinesCutsAtLineFeedsAndFillsWithEmptyLines) {
    const std::string longLine(200, 'x');
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "L" + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        std::string text;
        int count;
        std::vector<std::string> want;
    };
    // Every requested entry is filled: lines beyond the text are empty strings, and lines beyond
    // the count are dropped, as L10 and L11 are. A line over 127 bytes loses its tail, yet the cut
    // still goes on to the line feed, so "next" is not mistaken for the rest of it. The zero-byte
    // case gives its length of 5 explicitly, or the string would already end after "A".
    const Case cases[] = {
        {"no end line feed", "A\nB", 5, {"A", "B", "", "", ""}},
        {"end line feed, two wanted", "A\nB\n", 2, {"A", "B"}},
        {"end line feed gives one empty line", "A\nB\n", 3, {"A", "B", ""}},
        {"CR LF keeps the CR", "A\r\nB", 2, {"A\r", "B"}},
        {"twelve lines into ten", twelve, 10, {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}},
        {"empty file", "", 6, {"", "", "", "", "", ""}},
        {"empty lines between", "\n\nC", 3, {"", "", "C"}},
        {"a 200-byte line keeps 127 bytes and the next line", longLine + "\nnext", 2,
         {std::string(127, 'x'), "next"}},
        {"a 200-byte last line", "a\n" + longLine, 3, {"a", std::string(127, 'x'), ""}},
        {"a zero byte ends the text", std::string("A\0B\nC", 5), 2, {"A", ""}},
    };
    ScopedDataFolder data;
    ASSERT_FALSE(data.path().empty());
    // One bundle serves all the cases, so each load must fully replace the text of the case before
    // it, including when the new file is empty.
    TextBundle bundle;
    for (const Case& c : cases) EXPECT_EQ(cut(data, bundle, c.text, c.count), c.want) << c.what;
}

TEST(TextBundleTest, NoTextGivesEmptyLinesAndAFailedLoadKeepsTheEarlierText) {
    ScopedDataFolder data;
    ASSERT_FALSE(data.path().empty());
    TextBundle bundle;
    char* lines[6] = {};
    // Even without a text the entries are allocated empty strings and not nulls, so callers can
    // print them unchecked but still have to free them.
    bundle.splitLines(lines, 6);
    for (char* line : lines) EXPECT_STREQ(line, "");
    TextBundle::freeLines(lines, 6);

    ASSERT_TRUE(data.write("first.txt", "one\ntwo\n"));
    ASSERT_TRUE(bundle.loadFile("first.txt"));
    EXPECT_FALSE(bundle.loadFile("missing.txt"));
    bundle.splitLines(lines, 2);
    EXPECT_STREQ(lines[0], "one");
    EXPECT_STREQ(lines[1], "two");
    TextBundle::freeLines(lines, 2);

    // What the message overlay does for a missing file: forget the text, cut empty lines.
    bundle.releaseText();
    EXPECT_EQ(bundle.text(), nullptr);
    bundle.splitLines(lines, 2);
    EXPECT_STREQ(lines[0], "");
    EXPECT_STREQ(lines[1], "");
    TextBundle::freeLines(lines, 2);
}

TEST(TextBundleTest, CountsOutsideOneTo127DoNothingAndNullEntriesAreSkipped) {
    ScopedDataFolder data;
    ASSERT_FALSE(data.path().empty());
    ASSERT_TRUE(data.write("t.txt", "A\nB\n"));
    TextBundle bundle;
    ASSERT_TRUE(bundle.loadFile("t.txt"));
    // Taken after the load, so the held text is part of the baseline and the comparison at the end
    // counts nothing but the lines.
    const std::size_t heapBefore = EngineHeap::currentBytes();

    // The marker is a local array, not heap memory. Freeing or replacing the entries would show,
    // so finding both unchanged means that a count out of range returns before it touches the
    // array.
    char marker[] = "untouched";
    for (const int count : {0, -1, 128, -128}) {
        char* lines[2] = {marker, marker};
        bundle.splitLines(lines, count);
        TextBundle::freeLines(lines, count);
        EXPECT_EQ(lines[0], marker) << count;
        EXPECT_EQ(lines[1], marker) << count;
    }
    char* lines[3] = {};
    bundle.splitLines(lines, 2);
    TextBundle::freeLines(lines, 3);   // the third entry is null
    for (char* line : lines) EXPECT_EQ(line, nullptr);
    // 127 is the largest count accepted. The text has two lines, so the remaining entries are
    // empty strings, each of which must be freed for the heap to return to its starting size.
    char* all[127] = {};
    bundle.splitLines(all, 127);
    EXPECT_STREQ(all[126], "");
    TextBundle::freeLines(all, 127);
    EXPECT_EQ(EngineHeap::currentBytes(), heapBefore);
}

TEST(TextBundleNameTest, LocalizedNamesTakeOnlyAShortPlainLanguageWord) {
    struct Case {
        const char* language;
        std::int32_t size;
        bool ok;
        const char* want;
    };
    // A null, empty, overlong or otherwise unsuitable word falls back to "eng": 23 characters are
    // accepted and 24 are not, and "../x" cannot lead out of the folder. "rallyscript_eng.txt" has
    // 19 characters and needs 20 bytes with its terminator, so a size of 19 fails.
    const Case cases[] = {
        {"eng", 64, true, "rallyscript_eng.txt"},
        {"ger-2_x", 64, true, "rallyscript_ger-2_x.txt"},
        {nullptr, 64, true, "rallyscript_eng.txt"},
        {"", 64, true, "rallyscript_eng.txt"},
        {"../x", 64, true, "rallyscript_eng.txt"},
        {"abcdefghijklmnopqrstuvw", 64, true, "rallyscript_abcdefghijklmnopqrstuvw.txt"},   // 23
        {"abcdefghijklmnopqrstuvwx", 64, true, "rallyscript_eng.txt"},                      // 24
        {"eng", 19, false, ""},
        {"eng", 20, true, "rallyscript_eng.txt"},
    };
    for (const Case& c : cases) {
        // The buffer starts with other text to show that a failed call leaves an empty string and
        // not the old content or half a name.
        char buffer[64] = "junk";
        EXPECT_EQ(TextBundle::localizedFileName("rallyscript_", c.language, buffer, c.size), c.ok) << c.want;
        EXPECT_STREQ(buffer, c.want);
    }
}

// Writes the system font into the data folder under the name the bundle opens, then lets each test
// choose its constants. Constants have to be written and loaded before a font is created, as its
// metrics are taken from them at that point.
class TextBundleFontTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string font = fileBytes(kUnifont);
        if (font.empty()) GTEST_SKIP() << "fonts-unifont is not installed";
        ASSERT_TRUE(data.write("unifont.xuf", font));
    }
    void useConstants(const GameConstantsWriter& w) {
        ASSERT_TRUE(data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(constants.load());
    }
    ScopedDataFolder& data = m_data;
    GameConstants constants;
};

TEST_F(TextBundleFontTest, FontMetricsComeFromTheSlotsConstants) {
    GameConstantsWriter w;
    // Slots count from 0 and the constants from 1, so slot 0 reads the font1 values and slot 2 the
    // font3 values. The kerning is added after every letter, the last one included: two letters of
    // 8 pixels give 2 * (8 + 2) = 20.
    w.value("font1_wid", 16).value("font1_hei", 16).value("font3_wid", 16).value("font3_hei", 16);
    w.value("font3_horikerning", 2);
    useConstants(w);
    TextBundle bundle;
    bundle.attach(&constants.index());
    bundle.createFont(0, 0xFFFFFFFF);
    bundle.createFont(2, 0xFFFFFFFF);
    ASSERT_NE(bundle.font(0), nullptr);
    ASSERT_NE(bundle.font(2), nullptr);
    EXPECT_EQ(bundle.font(1), nullptr);
    EXPECT_EQ(bundle.font(0)->measure("HH"), Fixed::fromInt(16));   // Unifont: 8 pixels a letter
    EXPECT_EQ(bundle.font(2)->measure("HH"), Fixed::fromInt(20));   // 2 more after each letter
    // The printer is pointed at slot 2 on purpose, so that making the slot again below has to
    // detach it.
    bundle.printer.setFont(bundle.font(2));
    EXPECT_EQ(bundle.printer.measure("HH"), Fixed::fromInt(20));

    // A slot made again replaces its font (the sanitizer build sees a leak otherwise); slots
    // outside 0..2 are ignored.
    bundle.createFont(2, 0xFFFF0000);
    ASSERT_NE(bundle.font(2), nullptr);
    EXPECT_EQ(bundle.font(2)->colour(), 0xFFFF0000u);
    EXPECT_EQ(bundle.printer.font(), nullptr);   // never left on a deleted font
    bundle.createFont(3, 0xFFFFFFFF);
    bundle.createFont(-1, 0xFFFFFFFF);
    EXPECT_EQ(bundle.font(3), nullptr);

    bundle.clear();
    for (int slot = 0; slot < TextBundle::kFontSlots; ++slot) EXPECT_EQ(bundle.font(slot), nullptr);
}

TEST_F(TextBundleFontTest, AFontWithoutItsFileStaysEmpty) {
    TextBundle bundle;
    bundle.attach(nullptr);   // no constants: every metric 0, the font's own 16 pixels
    bundle.createFont(1, 0xFFFFFFFF);
    ASSERT_NE(bundle.font(1), nullptr);
    EXPECT_EQ(bundle.font(1)->measure("H"), Fixed::fromInt(8));
    // The file is overwritten while a working font is in the slot. The failed creation must empty
    // the slot, unlike loadFile, which keeps the earlier text when it fails.
    ASSERT_TRUE(data.write("unifont.xuf", "not a font"));
    bundle.createFont(1, 0xFFFFFFFF);
    EXPECT_EQ(bundle.font(1), nullptr);
}

}  // namespace
