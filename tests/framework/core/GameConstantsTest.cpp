/*
 * Feeds short texts through the constants loader and checks the tree and the name index it builds.
 * A test writes the bytes as game_consts.txt, loads them into the fixture's one GameConstants,
 * then reads values back by name, or walks the nodes where shape and text matter. Tabs at the
 * start of a line set its depth, and the index answers for leaves but not for groups. Further
 * tests cover the numbers the writer refuses and a load from a mounted archive.
 */
#include "framework/core/GameConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CoreTestSupport.h"
#include "testing/GameConstantsWriter.h"

namespace {

using namespace std::string_literals;

// 1.0 as a raw 16.16 value; expected values are built from it, so 4.5 is kOne * 9 / 2 = 294912.
constexpr std::int32_t kOne = 0x10000;

class GameConstantsTest : public DataFolderTest {
protected:
    // Loads constants from a file of these bytes.
    void load(const std::string& bytes) {
        // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
        // with whatever the constants hold.
        ASSERT_TRUE(writeData("game_consts.txt", bytes));
        ASSERT_TRUE(m_constants.load());
    }
    // The raw value of key, or "absent".
    std::string valueOf(const char* key) const {
        // The flag tells a stored 0 from a missing key, since both give raw 0. A miss with any
        // other raw value gets its own text, so it fails every comparison with "absent".
        bool found = false;
        const Fixed v = m_constants.index().lookupValue(key, &found);
        return found ? std::to_string(v.raw) : (v.raw == 0 ? "absent" : "absent but not 0");
    }

    GameConstants m_constants;
};

TEST_F(GameConstantsTest, TheFourthNumberIsTheValue) {
    GameConstantsWriter w;
    w.group("ball")
        .values("spin", 1, 2, 3, 4.5)
        .value("gravity", -9.8, "downward")
        .end()
        .group("camera")
        .group("near")
        .value("fov", 0.75)
        .end()
        .end();
    // The added lines have one tab, which makes them children of the writer's root line. They show
    // that a ';' ends the numbers, so "commented" stays 2 and not 9, and that a fifth number (99)
    // is ignored.
    load(w.text() + "\tshort 7\n" + "\tcommented 0 0 0 2 ; 0 0 0 9\n" + "\tk=1,2 0 0 0 -1.5 99\n");
    EXPECT_EQ(valueOf("spin"), std::to_string(kOne * 9 / 2));
    // -9.8 x 65536 is about -642252.8, which is kept as -642252; flooring would give -642253.
    EXPECT_EQ(valueOf("gravity"), std::to_string(Fixed::fromFloatValue(-9.8f).raw)) << "truncated toward zero";
    EXPECT_EQ(valueOf("fov"), std::to_string(kOne * 3 / 4));
    EXPECT_EQ(valueOf("short"), "0") << "found, but the fourth number is missing";
    EXPECT_EQ(valueOf("commented"), std::to_string(2 * kOne));
    EXPECT_EQ(valueOf("k=1,2"), std::to_string(-3 * kOne / 2)) << "',' and '=' belong to words";
    EXPECT_EQ(valueOf("ball"), "absent") << "a group is not a leaf";
    EXPECT_EQ(valueOf("camera"), "absent");
    EXPECT_EQ(valueOf("missing"), "absent");
    EXPECT_EQ(valueOf(nullptr), "absent");

    const ConstantsNode* spin = m_constants.index().lookupNode("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value1.raw, kOne);
    EXPECT_EQ(spin->value3.raw, 3 * kOne);
    // A numeric entry has a null text, while an entry with empty quotes has a text of no
    // characters, so null is what marks "no text".
    EXPECT_EQ(spin->text, nullptr);
    EXPECT_STREQ(m_constants.root().name, "game_consts");
}

TEST_F(GameConstantsTest, TextEntries) {
    GameConstantsWriter w;
    w.text("LanguageString", "eng");
    // Three uneven quotings: one never closed, which takes the rest of the line with its CR LF;
    // one empty and followed by a number; one that starts inside the name.
    load(w.text() + "\topen \"runs to the end\r\n" + "\tempty \"\" 5\n" + "\tafter\"quoted\"\n");
    bool found = false;
    const ConstantsNode* language = m_constants.index().lookupNode("LanguageString", &found);
    EXPECT_TRUE(found);
    ASSERT_NE(language, nullptr);
    EXPECT_STREQ(language->text, "eng");
    // A text entry is still a leaf, so the value lookup finds it and gives 0.
    EXPECT_EQ(valueOf("LanguageString"), "0");
    ASSERT_NE(m_constants.index().lookupNode("open"), nullptr);
    EXPECT_STREQ(m_constants.index().lookupNode("open")->text, "runs to the end\r\n");
    ASSERT_NE(m_constants.index().lookupNode("empty"), nullptr);
    EXPECT_STREQ(m_constants.index().lookupNode("empty")->text, "");
    ASSERT_NE(m_constants.index().lookupNode("after\"quoted\""), nullptr) << "the quote is part of the first word";
    EXPECT_STREQ(m_constants.index().lookupNode("after\"quoted\"")->text, "quoted");
    EXPECT_EQ(m_constants.index().lookupNode("none", &found), nullptr);
    EXPECT_FALSE(found);
}

TEST_F(GameConstantsTest, TreeShapeAndTheFirstLeafOfANameWins) {
    GameConstantsWriter w;
    w.group("a").value("speed", 1).group("deep").value("x", 2).end().end();
    w.group("b").value("speed", 3).value("y", 4).end();
    load(w.text());
    // Both groups have a "speed"; the one in "a" comes first in the file, so its 1 hides the 3 in
    // "b".
    EXPECT_EQ(valueOf("speed"), std::to_string(kOne));
    const ConstantsNode& root = m_constants.root();
    ASSERT_EQ(root.childCount, 2u);
    // Children keep file order, with leaves and groups mixed: "speed" is a's child 0 and "deep"
    // its child 1.
    const ConstantsNode* a = root.children[0];
    ASSERT_EQ(a->childCount, 2u);
    EXPECT_STREQ(a->children[1]->name, "deep");
    EXPECT_STREQ(a->children[1]->children[0]->name, "x");
    EXPECT_EQ(a->children[1]->children[0]->parent, a->children[1]);
    EXPECT_STREQ(root.lastChild()->lastChild()->name, "y");
    EXPECT_EQ(root.parent, nullptr);
}

TEST_F(GameConstantsTest, OtherCaseIsFoundOnlyWhenItsByteSumSharesTheBucket) {
    // Each lowered letter lowers the sum by 32: five of them move it by 160, twice the 80
    // buckets, one of them by 32.
    ASSERT_EQ(ConstantsIndex::hash("ABCDEfoo", 80), ConstantsIndex::hash("abcdefoo", 80));
    // Names are compared without regard to case, but only inside the bucket the hash picks. A
    // shift of 32 is no multiple of 80, so "gravity" searches a different bucket from the one
    // holding "Gravity".
    ASSERT_NE(ConstantsIndex::hash("Gravity", 80), ConstantsIndex::hash("gravity", 80));
    load("root\n\tABCDEfoo 0 0 0 1\n\tGravity 0 0 0 2\n");
    EXPECT_EQ(valueOf("ABCDEfoo"), std::to_string(kOne));
    EXPECT_EQ(valueOf("abcdefoo"), std::to_string(kOne));
    EXPECT_EQ(valueOf("Gravity"), std::to_string(2 * kOne));
    EXPECT_EQ(valueOf("gravity"), "absent");
}

TEST_F(GameConstantsTest, HashSumsSignedBytes) {
    // 97 % 80 puts "a" in bucket 17. An empty name and a null one both sum to 0.
    EXPECT_EQ(ConstantsIndex::hash("a", 80), 97u % 80);
    EXPECT_EQ(ConstantsIndex::hash("\xff", 80), 0xFFFFFFFFu % 80) << "byte 0xFF counts as -1";
    EXPECT_EQ(ConstantsIndex::hash("", 80), 0u);
    EXPECT_EQ(ConstantsIndex::hash(nullptr, 80), 0u);
}

TEST_F(GameConstantsTest, MalformedNestingStaysUnderTheRoot) {
    struct Case { const char* what; std::string bytes; const char* key; std::string want; };
    const Case cases[] = {
        {"two tabs right after the root line are dropped", "r\n\t\tlost 0 0 0 1\n\tkept 0 0 0 2\n", "lost", "absent"},
        {"then a one-tab line", "r\n\t\tlost 0 0 0 1\n\tkept 0 0 0 2\n", "kept", std::to_string(2 * kOne)},
        {"then a two-tab line", "r\n\t\tlost 0 0 0 1\n\t\tnext 0 0 0 3\n", "next", std::to_string(3 * kOne)},
        {"climbing past the root", "r\n\ta 0 0 0 1\n\t\t\t\tlost 0 0 0 1\n\t\tb 0 0 0 4\n", "b", std::to_string(4 * kOne)},
        {"a skipped level then the same depth", "r\n\tg\n\t\t\t\tz 0 0 0 1\n\t\t\t\tw 0 0 0 5\n", "w", std::to_string(5 * kOne)},
        {"entries before any root line", "\tfirst 0 0 0 6\n", "first", std::to_string(6 * kOne)},
    };
    // Losing a badly nested line must not lose the ones after it: each case looks up either the
    // dropped line or a later one that has to survive.
    for (const Case& c : cases) {
        load(c.bytes);
        EXPECT_EQ(valueOf(c.key), c.want) << c.what;
    }
}

TEST_F(GameConstantsTest, LineEnds) {
    struct Case { const char* what; std::string bytes; const char* key; std::string want; };
    // The s suffix on the last case keeps the bytes after the embedded zero; a plain literal would
    // end there when made into a std::string. The reader stops at that zero, so the 9 is never
    // reached and the value is 0.
    const Case cases[] = {
        {"last line without LF", "r\n\ta 0 0 0 1\n\tlast 0 0 0 3", "last", std::to_string(3 * kOne)},
        {"CR LF", "r\r\n\ta\t0\t0\t0\t2\r\n\tb 0 0 0 1\r\n", "a", std::to_string(2 * kOne)},
        {"0xFF ends the file", "r\n\ta 0 0 0 1\n\xff\tb 0 0 0 1\n", "b", "absent"},
        {"comment-only file", "; nothing here", "r", "absent"},
        {"the root alone is a leaf", "lonely\n", "lonely", "0"},
        {"a zero byte ends the line", "r\n\tz 0 0\0 0 9\n"s, "z", "0"},
    };
    for (const Case& c : cases) {
        // The cases share one GameConstants and rely on each load dropping the tree before it: "b"
        // is a leaf in the CR LF case and must be absent in the next.
        load(c.bytes);
        EXPECT_EQ(valueOf(c.key), c.want) << c.what;
    }
}

TEST_F(GameConstantsTest, OverlongLinesNamesNumbersAndTextsAreCut) {
    // 67 is the longest name kept: "tail" is dropped, yet the numbers after it are still read from
    // the right place.
    const std::string name67(67, 'n');
    std::string bytes = "r\n";
    bytes += "\t" + name67 + "tail 0 0 0 1\n";
    // 71 characters of a number are kept, here the 70 zeros and the 2, so it reads as 2 and not
    // 25.
    bytes += "\tnum 0 0 0 " + std::string(70, '0') + "25\n";    // 72 characters: the 5 is cut
    bytes += "\tlong 0 0 0 " + std::string(300, '7') + "\n";   // the line is cut inside the number
    bytes += "\tnext 0 0 0 3\n";
    bytes += "\ttext \"" + std::string(200, 't') + "\"\n";
    load(bytes);
    EXPECT_EQ(valueOf(name67.c_str()), std::to_string(kOne));
    EXPECT_EQ(valueOf("num"), std::to_string(2 * kOne));
    // Only the presence of the entry is checked, as its number is cut along with the line.
    EXPECT_NE(valueOf("long"), "absent");
    EXPECT_EQ(valueOf("next"), std::to_string(3 * kOne)) << "the rest of a cut line is not a line of its own";
    const ConstantsNode* text = m_constants.index().lookupNode("text");
    ASSERT_NE(text, nullptr);
    // 127 of the 200 characters are kept.
    EXPECT_EQ(std::string(text->text), std::string(127, 't'));
}

TEST_F(GameConstantsTest, MissingFileAndReloads) {
    // No file has been written yet, so load() is called directly; the fixture's helper would
    // assert success.
    EXPECT_FALSE(m_constants.load());
    EXPECT_EQ(valueOf("game_frame_per_sec"), "absent");
    EXPECT_EQ(m_constants.index().lookupNode("game_frame_per_sec"), nullptr);

    load(GameConstantsWriter().value("old", 1).text());
    EXPECT_EQ(valueOf("old"), std::to_string(kOne));
    load(GameConstantsWriter("again").value("new", 2).text());
    EXPECT_EQ(valueOf("old"), "absent") << "a second load starts from an empty tree";
    EXPECT_EQ(valueOf("new"), std::to_string(2 * kOne));
    EXPECT_STREQ(m_constants.root().name, "again");
    // The root can still be asked for after unload(); it just has no children.
    m_constants.unload();
    EXPECT_EQ(valueOf("new"), "absent");
    EXPECT_EQ(m_constants.root().childCount, 0u);
}

TEST_F(GameConstantsTest, NoRoomOnTheHeapReadsAsAbsent) {
    ASSERT_TRUE(writeData("game_consts.txt", GameConstantsWriter().group("g").value("a", 1).value("b", 2).end().text()));
    // Raising the room by 64 bytes a turn moves the refused allocation to different points of the
    // load.
    for (std::size_t room = 0; room < 4096; room += 64) {
        {
            // The inner block ends the limit before the lookup, so only the load runs short of
            // memory.
            HeapRoom limit(room);
            m_constants.load();
        }
        const std::string a = valueOf("a");
        // Either outcome is allowed, but a node that is found must hold its full value, never a
        // half-filled one.
        EXPECT_TRUE(a == "absent" || a == std::to_string(kOne)) << room;
    }
    // With the budget restored, the same object must load completely, whatever the failed attempts
    // left behind.
    m_constants.load();
    EXPECT_EQ(valueOf("b"), std::to_string(2 * kOne));
}

TEST_F(GameConstantsTest, TheWriterRefusesNumbersTheReaderWouldWrap) {
    struct Case { const char* name; double value; bool written; };
    const Case cases[] = {
        {"largest", 32767.5, true},
        {"smallest", -32768.0, true},
        {"just_over", 32768.0, false},
        {"forty_thousand", 40000.0, false},
        {"just_under", -32768.5, false},
        {"infinite", HUGE_VAL, false},
        {"not_a_number", std::nan(""), false},
    };
    for (const Case& c : cases) {
        GameConstantsWriter w;
        w.value(c.name, c.value);
        EXPECT_EQ(w.ok(), c.written) << c.name;
        load(w.text());
        if (c.written) {
            // The cast is defined only for values that fit: 32767.5 x 65536 = 2147450880 is below
            // 2^31, and -32768 x 65536 is exactly the smallest 32-bit integer. 32768 would give
            // 2^31, one too many.
            EXPECT_EQ(valueOf(c.name), std::to_string(static_cast<std::int32_t>(c.value * 65536))) << c.name;
        } else {
            EXPECT_EQ(valueOf(c.name), "absent") << c.name << ": not written at all";
        }
    }
    // Any one of the four numbers out of range refuses the entry; the writer stays refused.
    GameConstantsWriter w;
    // The fourth number, 1, is in range; the 40000 in first place is enough to refuse the whole
    // entry.
    w.values("first", 40000, 0, 0, 1).value("after", 2);
    EXPECT_FALSE(w.ok());
    load(w.text());
    EXPECT_EQ(valueOf("first"), "absent");
    EXPECT_EQ(valueOf("after"), std::to_string(2 * kOne)) << "later entries are still written";
}

TEST(GameConstantsWriterTest, NumbersReadBackAsWritten) {
    EXPECT_EQ(GameConstantsWriter::number(30), "30");
    EXPECT_EQ(GameConstantsWriter::number(-0.25), "-0.25");
    // value() fills the first three numbers with 0 because the reader takes the fourth. Depth is
    // written as tabs, and the note goes behind a ';', where the reader ignores it.
    EXPECT_EQ(GameConstantsWriter().group("g").value("k", 1.5, "why").end().text(), "game_consts\n\tg\n\t\tk\t0\t0\t0\t1.5\t; why\n");
}

}  // namespace

namespace {

using SampleDataConstantsTest = EngineTest;

// The sample data the build makes are read as the game reads them: from the mounted archive.
TEST_F(SampleDataConstantsTest, FrameRateComesFromTheArchive) {
    const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
    // The null test must come first, as a std::string cannot be made from a null pointer. Without
    // the data the test is skipped, not failed.
    if (folder == nullptr || !std::filesystem::exists(std::string(folder) + "/data_320.cfl"))
        GTEST_SKIP() << "no sample data built";
    // The archive is mounted by its bare name, so the folder has to be set first.
    FileSystem::setDataFolder(folder);
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    GameConstants constants;
    EXPECT_TRUE(constants.load());
    bool found = false;
    EXPECT_EQ(constants.index().lookupValue("game_frame_per_sec", &found).raw, 30 * kOne);
    EXPECT_TRUE(found);
}

}  // namespace
