// The rallux program as a user runs it: exit statuses and what it prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

// The program runs in its own process; the fixture's temporary root holds its files.
class ProgramTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = m_data.root().path();
    }
    std::string saveArg() const { return "--save-dir " + (folder / "save").string(); }
    // A run refused at start-up leaves nothing: no save folder content, no screenshot.
    bool leftNothing() const {
        std::error_code ec;
        const bool noSave = !std::filesystem::exists(folder / "save") || std::filesystem::is_empty(folder / "save", ec);
        return noSave && !std::filesystem::exists(folder / "shot.png");
    }
    std::string shotArg() const { return "--screenshot 0:" + (folder / "shot.png").string(); }
    std::filesystem::path folder;
};

// Exactly one line, the whole of it text.
bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

TEST_F(ProgramTest, HeadlessRunOnTheSampleDataPrintsItsFigures) {
    const ProgramResult r = runProgram("--headless --frames 300 --stats " + saveArg());
    EXPECT_EQ(r.status, 0) << r.output;
    // 300 frames of 16 ms make 4.8 s: 145 steps of 33 ms when nothing loads. Each loading
    // step restarts the step clock and is never made up, so the title's 49 steps (when the
    // logo is over in time) cost fewer than one step each.
    EXPECT_NE(r.output.find("frames: 300\n"), std::string::npos) << r.output;
    const std::size_t at = r.output.find("logic steps: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    const int steps = std::atoi(r.output.c_str() + at + 13);
    EXPECT_LE(steps, 145) << r.output;
    EXPECT_GE(steps, 145 - 49) << r.output;
    EXPECT_NE(r.output.find("peak heap: "), std::string::npos) << r.output;
}

TEST_F(ProgramTest, ScriptedCloseRequestEndsTheRun) {
    std::ofstream(folder / "quit.txt") << "# close the window at frame 10\n10 event 4\n";
    const ProgramResult r = runProgram("--headless --frames 1000 --stats --script " + (folder / "quit.txt").string() + " " + saveArg());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames: 11\n"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, UsageErrorsExitWithTwoAndOneLine) {
    std::ofstream(folder / "bad.txt") << "10 key Return down\n11 key Return sideways\n";
    std::ofstream(folder / "huge.txt") << std::string(1024 * 1024, '#') << "\n";
    std::filesystem::create_directories(folder / "scripts");
    struct Case { std::string args; std::string says; };
    const Case cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "option --frames needs a value"},
        {"--data " + (folder / "missing").string(), "data folder"},
        {"--script " + (folder / "bad.txt").string(), "line 2: expected 'down' or 'up'"},
        {"--script " + (folder / "none.txt").string(), "cannot read script"},
        {"--script " + (folder / "scripts").string(), "is not a file"},
        {"--script /dev/zero", "script '/dev/zero' is not a file"},
        {"--script " + (folder / "huge.txt").string(), "is larger than 1 MiB"},
        {"--ms-per-frame 1001", "option --ms-per-frame takes 1 to 1000"},
        {"--frames 60 --screenshot 60:" + (folder / "late.png").string(), "screenshot frame 60 is never run"},
    };
    for (const Case& c : cases) {
        // A few frames at most, should a refused option be taken after all.
        const ProgramResult r = runProgram("--headless --frames 5 " + saveArg() + " " + shotArg() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_TRUE(isOneLine(r.output)) << "one line: " << r.output;
        EXPECT_TRUE(leftNothing()) << c.args;
        EXPECT_FALSE(std::filesystem::exists(folder / "late.png"));
    }
}

TEST_F(ProgramTest, ADataFolderWithoutWhatStartUpNeedsIsNamed) {
    std::filesystem::create_directories(folder / "empty");
    const std::string empty = (folder / "empty").string();
    const ProgramResult r = runProgram("--headless --frames 10 --data " + empty + " " + saveArg() + " " + shotArg());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "rallux: the data folder " + empty + " has no speakeron.tga\n");
    EXPECT_TRUE(leftNothing());
}

TEST_F(ProgramTest, AScreenshotThatCannotBeWrittenIsNamed) {
    // One into a folder that is not there, one beside it that is written: each failure is
    // named on its own line, the others are still written, and the run ends with status 1.
    const std::string missing = (folder / "no-such-folder" / "a.png").string();
    const std::string written = (folder / "b.png").string();
    const ProgramResult r = runProgram("--headless --frames 10 " + saveArg() + " --screenshot 3:" + missing + " --screenshot 5:" +
                         written + " --screenshot 7:" + missing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "rallux: the screenshot " + missing + " could not be written\nrallux: the screenshot " + missing +
                            " could not be written\n");
    EXPECT_TRUE(std::filesystem::exists(written));
}

TEST_F(ProgramTest, AWindowWithoutADisplayIsRefused) {
    for (const char* environment : {"env -u DISPLAY -u WAYLAND_DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY=:987"}) {
        const ProgramResult r = runProgram("--frames 10 " + saveArg() + " " + shotArg(), environment);
        EXPECT_EQ(r.status, 2) << environment;
        EXPECT_EQ(r.output, "rallux: no display found; use --headless\n") << environment;
        EXPECT_TRUE(leftNothing()) << environment;
    }
}

// The dialogs and bars of the system keys are drawn over the game's picture when it is shown,
// never into it: every frame after one closed is the picture the same run shows without it.
TEST_F(ProgramTest, ClosedOverlaysLeaveNothingInTheScreenshots) {
    struct Shot { int frame; bool overlayOpen; };
    const Shot shots[] = {{5, true}, {7, false}, {11, true}, {13, false}, {14, true}, {16, false}, {55, false}};
    const auto runWith = [&](const std::string& name, const std::string& script) {
        std::ofstream(folder / (name + ".txt")) << script;
        std::string args = "--headless --frames 60 --script " + (folder / (name + ".txt")).string() + " " + saveArg();
        for (const Shot& s : shots)
            args += " --screenshot " + std::to_string(s.frame) + ":" + (folder / (name + std::to_string(s.frame) + ".png")).string();
        const ProgramResult r = runProgram(args);
        EXPECT_EQ(r.status, 0) << r.output;
    };
    runWith("plain", "# the game alone\n");
    runWith("overlays",
            "5 key F4 down\n5 key F4 up\n6 key Escape down\n6 key Escape up\n"    // the quit dialog, cancelled
            "10 key F2 down\n10 key F2 up\n12 key F2 down\n12 key F2 up\n"        // the volume bar
            "14 key F3 down\n14 key F3 up\n15 key Escape down\n15 key Escape up\n"); // the backlight bar
    const auto bytes = [&](const std::string& name, int frame) {
        std::ifstream in(folder / (name + std::to_string(frame) + ".png"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Shot& s : shots) {
        ASSERT_FALSE(bytes("overlays", s.frame).empty()) << s.frame;
        if (s.overlayOpen)
            EXPECT_NE(bytes("overlays", s.frame), bytes("plain", s.frame)) << "frame " << s.frame << " shows the overlay";
        else
            EXPECT_EQ(bytes("overlays", s.frame), bytes("plain", s.frame)) << "frame " << s.frame << " is the game's alone";
    }
}

TEST_F(ProgramTest, OpensAWindowOnADesktop) {
    VirtualDesktop desktop;
    if (desktop.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const std::string shot = (folder / "window.png").string();
    const ProgramResult r = runProgram("--frames 30 --stats --screenshot 20:" + shot + " " + saveArg(), "DISPLAY=" + desktop.display());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames: 30\n"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot)) << r.output;
    // Whatever sound the machine has, the sound libraries say nothing of their own.
    EXPECT_EQ(r.output.find("ALSA"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, AWindowWithoutSoundSaysSoOnce) {
    VirtualDesktop desktop;
    if (desktop.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const ProgramResult r = runProgram("--frames 30 " + saveArg(), "DISPLAY=" + desktop.display() + " SDL_AUDIODRIVER=no-such-driver",
                         ProgramOutput::ErrorsOnly);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "rallux: sound is off: no audio device\n");
}

TEST_F(ProgramTest, AudioOutWritesBothStreamsForTheRunsLengthOnTheVirtualClock) {
    std::ofstream(folder / "quit.txt") << "10 event 4\n";
    struct Case { std::string args; std::uint32_t ms; };
    const Case cases[] = {
        {"--frames 60", 960},                     // frame k is heard for its own 16 ms
        {"--frames 40 --ms-per-frame 25", 1000},
        {"--frames 1000 --script " + (folder / "quit.txt").string(), 176},   // quits after frame 10
    };
    for (const Case& c : cases) {
        const std::filesystem::path prefix = folder / "run";
        const ProgramResult r = runProgram("--headless " + saveArg() + " --audio-out " + prefix.string() + " " + c.args);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "") << c.args;
        const WavFile effects = readWav(folder / "run-effects.wav");
        const WavFile music = readWav(folder / "run-music.wav");
        // The game's mixer keeps the default format; the decoder always puts out stereo.
        EXPECT_EQ(effects.rate, 22050u) << c.args;
        EXPECT_EQ(effects.channels, 1u);
        EXPECT_EQ(effects.frames, c.ms * effects.rate / 1000) << c.args;
        EXPECT_GE(music.rate, 8000u) << c.args;
        EXPECT_EQ(music.channels, 2u);
        EXPECT_EQ(music.frames, c.ms * music.rate / 1000) << c.args;
    }
}

TEST_F(ProgramTest, AudioOutPastItsLimitKeepsTheFirstMinutesAndSaysSo) {
    // 301 frames of a second each: one second more than is kept.
    const ProgramResult r = runProgram("--headless --frames 301 --ms-per-frame 1000 " + saveArg() + " --audio-out " +
                         (folder / "long").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "rallux: the sound files hold only the first 5 minutes of the run\n");
    const WavFile effects = readWav(folder / "long-effects.wav");
    const WavFile music = readWav(folder / "long-music.wav");
    EXPECT_EQ(effects.frames, 300 * effects.rate);
    EXPECT_EQ(music.frames, 300 * music.rate);
    EXPECT_GT(music.rate, 0u);
}

TEST_F(ProgramTest, AudioOutRefusalsAndWriteFailuresTakeOneLine) {
    struct Case { std::string args; int status; std::string says; };
    const Case cases[] = {
        {"--frames 5 --audio-out " + (folder / "run").string(), 2, "option --audio-out needs --headless"},
        {"--headless --frames 5 --audio-out", 2, "option --audio-out needs a value"},
        {"--headless --frames 5 --audio-out ''", 2, "option --audio-out needs a file prefix"},
        {"--headless --frames 5 --audio-out " + (folder / "missing" / "run").string(), 1,
         "cannot be written to " + (folder / "missing" / "run-effects.wav").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = runProgram(saveArg() + " " + c.args, "env -u DISPLAY", ProgramOutput::ErrorsOnly);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_TRUE(isOneLine(r.output)) << "one line: " << r.output;
        EXPECT_FALSE(std::filesystem::exists(folder / "run-effects.wav")) << c.args;
        EXPECT_FALSE(std::filesystem::exists(folder / "missing")) << c.args;
    }
}

TEST_F(ProgramTest, HelpListsTheOptions) {
    const ProgramResult r = runProgram("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--frames", "--ms-per-frame", "--script", "--data", "--save-dir", "--stats",
                               "--audio-out"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

}  // namespace
