/*
 * Checks command-line parsing and frame-script parsing through their public results: the return
 * value, the filled-in output object and the error text. Option cases go through a small helper
 * that builds an argument array in the shape main receives. Script cases pass text straight to
 * parseScript, or a path to loadScript where the file itself matters. The tests share no state,
 * and the table-driven loops create new output objects for each row, so a message or value left by
 * one case can't satisfy the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/Options.h"
#include "app/Script.h"
#include "testing/TempFolder.h"

namespace {

// Takes the vector by value because it puts a program name in front, as argv[0], before the real
// arguments. The array has no closing null pointer, so the count alone marks its end.
bool parse(std::vector<const char*> args, ProgramOptions& out, std::string& error) {
    args.insert(args.begin(), "rallux");
    return parseOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(OptionsTest, ReadsEveryOption) {
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "300", "--ms-per-frame", "33", "--script", "s.txt", "--data", "d",
                       "--save-dir", "v", "--stats", "--scale", "2", "--fullscreen", "--screenshot", "10:a.png",
                       "--screenshot", "20:b:c.png", "--audio-out", "out/run"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300u);
    EXPECT_EQ(o.msPerFrame, 33u);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.saveDir, "v");
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.scale, 2);
    EXPECT_TRUE(o.fullscreen);
    // Stops the test here if the count is wrong, since the next lines index element 1.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 20u);
    // The split is at the first colon only: "20:b:c.png" gives frame 20 and file "b:c.png", so a
    // file name may itself contain colons.
    EXPECT_EQ(o.screenshots[1].file, "b:c.png");
    EXPECT_EQ(o.audioOutPrefix, "out/run");
}

TEST(OptionsTest, BadOptionsGiveOneLineErrors) {
    const std::vector<std::vector<const char*>> bad = {
        {"--frobnicate"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "0"}, {"--frames", "-3"},
        {"--ms-per-frame", "1x"}, {"--scale", "99"}, {"--screenshot", "a.png"}, {"--screenshot", "5:"},
        {"--ms-per-frame", "1001"},
        {"--frames", "60", "--screenshot", "60:a.png"},   // frames 0 to 59 run
        {"--screenshot", "99:a.png", "--frames", "10"},   // whichever comes first
        {"--audio-out", "run"}, {"--audio-out", "run", "--scale", "2"},   // a window's sound is not recorded
        {"--headless", "--audio-out"}, {"--headless", "--audio-out", ""},
    };
    for (const auto& args : bad) {
        ProgramOptions o;
        std::string error;
        // The failure message prints args[0], so a row added to this table needs at least one
        // argument.
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The virtual clock is on when --headless or --ms-per-frame is present. It can't be worked out
// from msPerFrame alone, because 16 is both the default and a value that may be given: the first
// row and the third both end with 16 but differ in the flag.
TEST(OptionsTest, AWindowRunsOnTheVirtualClockOnlyWhenAStepIsGiven) {
    struct Case { std::vector<const char*> args; bool virtualClock; std::uint32_t msPerFrame; };
    const Case cases[] = {
        {{}, false, 16},
        {{"--scale", "2"}, false, 16},
        {{"--ms-per-frame", "16"}, true, 16},   // the default value given still asks for it
        {{"--ms-per-frame", "25", "--scale", "2"}, true, 25},
        {{"--headless"}, true, 16},
        {{"--headless", "--ms-per-frame", "40"}, true, 40},
    };
    for (const Case& c : cases) {
        ProgramOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        // The first row has no arguments, so args[0] may be read only after the empty check.
        EXPECT_EQ(o.virtualClock, c.virtualClock) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(o.msPerFrame, c.msPerFrame);
    }
}

TEST(OptionsTest, LimitsTakeTheirEdgeValues) {
    ProgramOptions o;
    std::string error;
    EXPECT_TRUE(parse({"--ms-per-frame", "1000", "--frames", "60", "--screenshot", "59:a.png"}, o, error)) << error;
    // A separate object, so the limit of 60 frames stored by the first parse has no part in this
    // one.
    ProgramOptions endless;
    EXPECT_TRUE(parse({"--screenshot", "100000:a.png"}, endless, error)) << "no --frames: the run may get there";
}

TEST(ScriptTest, ParsesKeysEventsAndSuspendsInFrameOrder) {
    std::vector<ScriptAction> actions;
    std::string error;
    // The lines are deliberately out of order. Sorting by frame must be stable: the three actions
    // for 120 keep their order as key, event, suspend, then come 121, 300, 400 and 401. The
    // comment line and the blank line add nothing, which leaves seven actions.
    ASSERT_TRUE(parseScript("# a comment\n"
                            "300 event 5 1\n"
                            "\n"
                            "120 key Return down   # press\n"
                            "121 key return up\n"
                            "120 event 10 4 0\n"
                            "120 suspend 10000\n"
                            "400 suspend 86400000\n"
                            "401 suspend 1\n",
                            actions, error))
        << error;
    ASSERT_EQ(actions.size(), 7u);
    EXPECT_EQ(actions[0].frame, 120u);
    EXPECT_EQ(actions[0].kind, ScriptAction::Kind::Key);
    EXPECT_TRUE(actions[0].down);
    EXPECT_EQ(actions[0].key.code, 0xbc00009);
    EXPECT_EQ(actions[1].frame, 120u) << "same frame: file order";
    EXPECT_EQ(actions[1].kind, ScriptAction::Kind::Event);
    EXPECT_EQ(actions[1].values, (std::vector<std::int32_t>{4, 0}));
    EXPECT_EQ(actions[2].frame, 120u);
    EXPECT_EQ(actions[2].kind, ScriptAction::Kind::Suspend);
    EXPECT_EQ(actions[2].suspendMs, 10000u);
    // This is the frame 121 line, which spells the key "return" in lower case, so key names match
    // regardless of case.
    EXPECT_FALSE(actions[3].down);
    EXPECT_EQ(actions[4].eventType, 5);
    EXPECT_EQ(actions[5].kind, ScriptAction::Kind::Suspend);
    // 24 * 60 * 60 * 1000 = 86400000 ms.
    EXPECT_EQ(actions[5].suspendMs, kMaxSuspendMs) << "a whole day, the longest";
    EXPECT_EQ(actions[6].suspendMs, 1u);
}

TEST(ScriptTest, ErrorsNameTheLine) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"x key Return down\n", "line 1: 'x' is not a frame number"},
        {"\n10 key Hyper down\n", "line 2: unknown key 'Hyper'"},
        {"10 key Return sideways\n", "line 1: expected 'down' or 'up', not 'sideways'"},
        {"10 key Return\n", "line 1: expected FRAME key NAME down|up"},
        {"10 jump\n", "line 1: expected 'key', 'event' or 'suspend', not 'jump'"},
        {"10\n", "line 1: expected 'key', 'event' or 'suspend' after the frame number"},
        {"10 suspend\n", "line 1: expected FRAME suspend MS"},
        {"10 suspend 100 200\n", "line 1: expected FRAME suspend MS"},
        {"10 suspend 0\n", "line 1: '0' is not a sleep of 1 to 86400000 ms"},
        {"10 suspend 86400001\n", "line 1: '86400001' is not a sleep of 1 to 86400000 ms"},
        {"10 suspend -5\n", "line 1: '-5' is not a sleep of 1 to 86400000 ms"},
        {"10 suspend 10s\n", "line 1: '10s' is not a sleep of 1 to 86400000 ms"},
        {"10 suspend 99999999999\n", "line 1: '99999999999' is not a sleep of 1 to 86400000 ms"},
        {"10 event 5 1 2 3 4 5\n", "line 1: expected FRAME event TYPE [up to four values]"},
        {"10 event 5 99999999999\n", "line 1: '99999999999' is not a 32-bit value"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, actions, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_FALSE(loadScript("/nonexistent/script.txt", actions, error));
    EXPECT_EQ(error, "cannot read script '/nonexistent/script.txt'");
}

// What is not a script is refused before it is read: a device or a pipe would never end, and a
// folder would read as an empty script.
TEST(ScriptTest, OnlyRegularFilesUpToTheLimitAreRead) {
    const TempFolder folder;
    // 2 characters for "# ", kMaxScriptBytes - 3 for the filler and 1 for the newline add up to
    // kMaxScriptBytes. Being one long comment, it is valid script text, so only its size is on
    // trial; over.txt adds a single byte.
    const std::string comment = "# " + std::string(kMaxScriptBytes - 3, 'x') + "\n";   // exactly the limit
    ASSERT_TRUE(folder.write("limit.txt", comment));
    ASSERT_TRUE(folder.write("over.txt", comment + "\n"));
    const std::string fifo = folder.path() + "/pipe";
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test. The file type has to be checked before opening.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::string path; std::string error; };
    const Case cases[] = {
        {folder.path(), "script '" + folder.path() + "' is not a file"},
        {"/dev/zero", "script '/dev/zero' is not a file"},
        {fifo, "script '" + fifo + "' is not a file"},
        {folder.path() + "/over.txt", "script '" + folder.path() + "/over.txt' is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(loadScript(c.path, actions, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_TRUE(loadScript(folder.path() + "/limit.txt", actions, error)) << error;
    // A script with only comments succeeds and yields no actions; an empty result is not an error.
    EXPECT_TRUE(actions.empty());
}

}  // namespace
