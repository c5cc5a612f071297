// The rallux program as a user runs it: exit statuses and what it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
    int status = -1;
    std::string output;   // stdout and stderr
};

// environment: assignments put before the command, e.g. "DISPLAY=:91".
Result run(const std::string& args, const std::string& environment = "") {
    const std::string command = environment + " " + std::string(RALLUX_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("rallux-program-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string saveArg() const { return "--save-dir " + (folder / "save").string(); }
    std::filesystem::path folder;
};

TEST_F(ProgramTest, HeadlessRunOnTheSampleDataPrintsItsFigures) {
    const Result r = run("--headless --frames 300 --stats " + saveArg());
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
    const Result r = run("--headless --frames 1000 --stats --script " + (folder / "quit.txt").string() + " " + saveArg());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames: 11\n"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, UsageErrorsExitWithTwoAndOneLine) {
    std::ofstream(folder / "bad.txt") << "10 key Return down\n11 key Return sideways\n";
    struct Case { std::string args; std::string says; };
    const Case cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "option --frames needs a value"},
        {"--data " + (folder / "missing").string(), "data folder"},
        {"--script " + (folder / "bad.txt").string(), "line 2: expected 'down' or 'up'"},
        {"--script " + (folder / "none.txt").string(), "cannot read script"},
    };
    for (const Case& c : cases) {
        const Result r = run("--headless " + saveArg() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "one line: " << r.output;
    }
}

// A desktop: a private X server for one test, when the machine has Xvfb.
class VirtualDesktop {
public:
    VirtualDesktop() {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
        const int number = 90 + static_cast<int>(::getpid() % 100);
        m_display = ":" + std::to_string(number);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl("/usr/bin/Xvfb", "Xvfb", m_display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(socket)) m_display.clear();
    }
    ~VirtualDesktop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

TEST_F(ProgramTest, OpensAWindowOnADesktop) {
    VirtualDesktop desktop;
    if (desktop.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const std::string shot = (folder / "window.png").string();
    const Result r = run("--frames 30 --stats --screenshot 20:" + shot + " " + saveArg(), "DISPLAY=" + desktop.display());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames: 30\n"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot)) << r.output;
}

TEST_F(ProgramTest, HelpListsTheOptions) {
    const Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--frames", "--ms-per-frame", "--script", "--data", "--save-dir", "--stats"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

}  // namespace
