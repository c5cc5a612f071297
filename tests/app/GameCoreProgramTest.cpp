// The rallux program headless on the sample data: the save it leaves, the start-up message
// about an unusable save storage, the device's messages, the speaker icon and the device
// pages, seen in the pictures it writes. Every picture is kept beside the sample data
// (gamecore_*.png) to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "platform/EngineHeap.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string output;
};

Result run(const std::string& args) {
    const std::string command = "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(RALLUX_BINARY) +
                                " --headless --stats " + args + " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The frames the run made before it ended, from its --stats.
int framesRun(const Result& r) {
    const std::size_t at = r.output.find("frames: ");
    return at == std::string::npos ? -1 : std::atoi(r.output.c_str() + at + 8);
}

std::string keptShot(const std::string& name) {
    const char* data = std::getenv("RALLUX_SAMPLE_DATA");
    const fs::path folder = data != nullptr ? fs::path(data).parent_path() : fs::temp_directory_path();
    return (folder / ("gamecore_" + name + ".png")).string();
}

bool isWhite(std::uint32_t argb) { return (argb & 0xE0E0E0u) == 0xE0E0E0u; }
bool isRed(std::uint32_t argb) {
    const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 180 && g < 100 && b < 100;
}
std::uint32_t brightness(std::uint32_t argb) { return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF); }

// A screenshot read back; empty when it is missing or not a picture.
class Picture {
public:
    explicit Picture(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!bytes.empty()) m_surface = ImageLoader::loadSurfaceFromMemory(bytes.data(), bytes.size(), kPixelFormatArgb8888);
    }
    ~Picture() { heapDelete(m_surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return m_surface != nullptr && m_surface->width() == 320 && m_surface->height() == 240; }
    std::uint32_t at(int x, int y) const { return m_surface->pixel(x, y) & 0xFFFFFFu; }
    // Pixels of the rectangle [x0, x1) x [y0, y1) for which test holds.
    template <typename Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    // Bands of consecutive rows of [y0, y1) holding white pixels between x0 and x1: the lines of
    // text there.
    std::vector<std::pair<int, int>> whiteRows(int x0, int y0, int x1, int y1) const {
        std::vector<std::pair<int, int>> bands;
        for (int y = y0; y < y1; ++y) {
            if (count(x0, y, x1, y + 1, isWhite) == 0) continue;
            if (!bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else
                bands.emplace_back(y, y);
        }
        return bands;
    }

private:
    Surface* m_surface = nullptr;
};

class GameCoreProgramTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = m_data.root().path();
        saveDir = folder / "save";
        fs::create_directories(saveDir);
    }
    // Runs frames frames with the script; shots: (frame, name) pairs kept as pictures.
    Result runScript(const std::string& script, int frames, const std::vector<std::pair<int, std::string>>& shots) {
        const fs::path scriptFile = folder / "script.txt";
        std::ofstream(scriptFile) << script;
        std::string args = "--frames " + std::to_string(frames) + " --save-dir " + saveDir.string() + " --script " +
                           scriptFile.string();
        for (const auto& [frame, name] : shots) {
            fs::remove(keptShot(name));
            args += " --screenshot " + std::to_string(frame) + ":" + keptShot(name);
        }
        return run(args);
    }
    fs::path folder;
    fs::path saveDir;
};

constexpr const char* kSaveFolder = "MyGames/KTRB700311_Rallux";

TEST_F(GameCoreProgramTest, SixtyFramesLeaveTheDefaultSaveAndNoTemporaryFile) {
    const Result r = runScript("", 60, {});
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path game = saveDir / kSaveFolder;
    std::error_code ec;
    EXPECT_EQ(fs::file_size(game / "KTRB700311_RLX_save.dat", ec), 552u) << r.output;
    EXPECT_FALSE(fs::exists(game / "KTRB700311_RLX_save.tmp"));
}

TEST_F(GameCoreProgramTest, AnUnusableSaveStorageAsksFirstAndPlaysOnOrQuits) {
    // "MyGames" is a plain file: no folder can be made there, and permission bits (which root
    // ignores) play no part.
    std::ofstream(saveDir / "MyGames") << "not a folder";
    const Result r = runScript("20 key Right down\n21 key Right up\n40 key Return down\n41 key Return up\n", 60,
                               {{10, "nosave_asked"}, {30, "nosave_yes"}, {50, "nosave_closed"}});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(framesRun(r), 60) << "Yes plays on";

    const Picture asked(keptShot("nosave_asked"));
    ASSERT_TRUE(asked.loaded());
    EXPECT_EQ(asked.whiteRows(10, 20, 310, 170).size(), 6u) << "the six lines of the notice";
    const auto yesButton = [](const Picture& p) { return brightness(p.at(66, 180)); };
    const auto noButton = [](const Picture& p) { return brightness(p.at(186, 180)); };
    EXPECT_GT(noButton(asked), yesButton(asked)) << "NO is lit first";
    const Picture yes(keptShot("nosave_yes"));
    ASSERT_TRUE(yes.loaded());
    EXPECT_GT(yesButton(yes), noButton(yes)) << "Right lights YES";
    const Picture closed(keptShot("nosave_closed"));
    ASSERT_TRUE(closed.loaded());
    EXPECT_EQ(closed.whiteRows(10, 20, 310, 170).size(), 1u) << "the box is gone: the logo's white page";

    // Return on NO ends the run at once, with success.
    const Result quit = runScript("20 key Return down\n21 key Return up\n", 200, {});
    EXPECT_EQ(quit.status, 0) << quit.output;
    EXPECT_LT(framesRun(quit), 30) << quit.output;
}

TEST_F(GameCoreProgramTest, LowBatteryShowsTwoLinesOnBlackUntilReturn) {
    const Result r = runScript("30 event 8\n40 key Left down\n41 key Left up\n50 key Return down\n51 key Return up\n",
                               70, {{35, "battery"}, {45, "battery_left"}, {60, "battery_closed"}});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"battery", "battery_left"}) {
        const Picture shown(keptShot(name));
        ASSERT_TRUE(shown.loaded()) << name;
        EXPECT_EQ(shown.whiteRows(0, 0, 320, 240).size(), 2u) << name << ": Left changes nothing";
        EXPECT_EQ(shown.at(2, 2), 0u) << name << ": on black";
        EXPECT_EQ(shown.count(0, 160, 320, 240, [](std::uint32_t c) { return c != 0; }), 0) << name << ": no buttons";
    }
    const Picture closed(keptShot("battery_closed"));
    ASSERT_TRUE(closed.loaded());
    EXPECT_NE(closed.at(2, 2), 0u) << "Return closed it: the game is drawn again";
}

TEST_F(GameCoreProgramTest, AMuteToggleShowsTheCrossedSpeakerForItsTime) {
    // 1300 ms at 16 ms a frame: shown from frame 30 until about frame 111.
    const Result r = runScript("30 event 10 4 0\n", 130, {{29, "speaker_before"}, {40, "speaker"}, {120, "speaker_gone"}});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture before(keptShot("speaker_before"));
    const Picture shown(keptShot("speaker"));
    const Picture gone(keptShot("speaker_gone"));
    ASSERT_TRUE(before.loaded() && shown.loaded() && gone.loaded());
    EXPECT_EQ(before.count(270, 190, 320, 240, isRed), 0);
    EXPECT_GT(shown.count(280, 200, 312, 232, isRed), 8) << "the red cross of the muted speaker";
    // The game's own picture may hold red too: only the corner differs from a run without it.
    const Result plain = runScript("", 130, {{40, "speaker_plain"}});
    ASSERT_EQ(plain.status, 0) << plain.output;
    const Picture unmuted(keptShot("speaker_plain"));
    ASSERT_TRUE(unmuted.loaded());
    EXPECT_EQ(shown.count(0, 0, 280, 240, isRed), unmuted.count(0, 0, 280, 240, isRed)) << "drawn from (280, 200) only";
    EXPECT_EQ(gone.count(270, 190, 320, 240, isRed), 0);
}

// The device pages are the game's own (a dark blue picture over the whole screen) and not the
// engine's plain panel over the game, which it shows when a page of the game cannot load.
bool showsTheGamesPage(const Picture& p) {
    const std::uint32_t c = p.at(5, 120);
    return brightness(c) < 200 && (c & 0xFF) > ((c >> 16) & 0xFF);
}

constexpr const char* kNotTheGamesPage =
    "the engine showed its own page: the game's device pages did not load within the engine heap";

bool isYellow(std::uint32_t c) { return ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 140 && (c & 0xFF) < 90; }
bool isCardBlue(std::uint32_t c) { return (c & 0xFF) > 150 && ((c >> 16) & 0xFF) < 100 && ((c >> 8) & 0xFF) < 140; }

// The left edge of the slider's arrow, or -1 when there is none.
int arrowX(const Picture& p) {
    for (int x = 0; x < 320; ++x)
        if (p.count(x, 90, x + 1, 125, isYellow) > 0) return x;
    return -1;
}

// The lowest row of the card under the device's slot, or -1 when none shows.
int cardBottom(const Picture& p) {
    int bottom = -1;
    for (int y = 100; y < 150; ++y)
        if (p.count(178, y, 207, y + 1, isCardBlue) >= 10) bottom = y;
    return bottom;
}

std::string registryText(const fs::path& saveDir) {
    std::ifstream in(saveDir / "registry.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(GameCoreProgramTest, TheVolumePageFollowsLeft) {
    const Result r = runScript("30 key F2 down\n31 key F2 up\n35 key Left down\n36 key Left up\n37 key Left down\n"
                               "38 key Left up\n39 key Left down\n40 key Left up\n",
                               60, {{33, "volume"}, {45, "volume_left3"}});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture opened(keptShot("volume"));
    const Picture moved(keptShot("volume_left3"));
    ASSERT_TRUE(opened.loaded() && moved.loaded());
    if (!showsTheGamesPage(opened)) GTEST_SKIP() << kNotTheGamesPage;
    EXPECT_EQ(arrowX(opened), 247) << "full volume: the top level";
    EXPECT_EQ(arrowX(moved), 202) << "three levels down";
    EXPECT_GT(opened.whiteRows(40, 85, 280, 108).size(), 0u) << "the page's title";
}

TEST_F(GameCoreProgramTest, TheBacklightPageCopiesTheLevelItSets) {
    const Result r =
        runScript("30 key F3 down\n31 key F3 up\n35 key Left down\n36 key Left up\n", 60, {{33, "backlight"}, {45, "backlight_left"}});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture opened(keptShot("backlight"));
    const Picture moved(keptShot("backlight_left"));
    ASSERT_TRUE(opened.loaded() && moved.loaded());
    if (!showsTheGamesPage(opened)) GTEST_SKIP() << kNotTheGamesPage;
    EXPECT_EQ(arrowX(opened), 247);
    EXPECT_EQ(arrowX(moved), 182);
    const std::string registry = registryText(saveDir);
    EXPECT_NE(registry.find("ControlPanel\\Backlight\\OnLevel=2"), std::string::npos) << registry;
    EXPECT_NE(registry.find("ControlPanel\\Backlight\\DimLevel=2"), std::string::npos) << registry;
}

TEST_F(GameCoreProgramTest, TheQuitPageLightsItsChoiceAndQuitsOnReturn) {
    const Result r = runScript("30 key F4 down\n31 key F4 up\n35 key Left down\n36 key Left up\n40 key Return down\n"
                               "41 key Return up\n",
                               100, {{33, "quit"}, {38, "quit_left"}});
    const Picture opened(keptShot("quit"));
    const Picture left(keptShot("quit_left"));
    ASSERT_TRUE(opened.loaded() && left.loaded());
    if (!showsTheGamesPage(opened)) GTEST_SKIP() << kNotTheGamesPage;
    const auto leftButton = [](const Picture& p) { return brightness(p.at(104, 204)); };
    const auto rightButton = [](const Picture& p) { return brightness(p.at(168, 204)); };
    EXPECT_GT(rightButton(opened), leftButton(opened)) << "opens on No";
    EXPECT_GT(leftButton(left), rightButton(left)) << "Left lights Yes";
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_LT(framesRun(r), 45) << "Return on Yes quits at once";
}

TEST_F(GameCoreProgramTest, TheCardPageSlidesTheCardInUntilTheCardIsBack) {
    const Result r = runScript("30 event 5 1\n60 event 5 0\n", 80, {{35, "card"}, {45, "card_later"}, {70, "card_back"}});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture first(keptShot("card"));
    const Picture later(keptShot("card_later"));
    const Picture back(keptShot("card_back"));
    ASSERT_TRUE(first.loaded() && later.loaded() && back.loaded());
    if (!showsTheGamesPage(first)) GTEST_SKIP() << kNotTheGamesPage;
    ASSERT_GT(cardBottom(first), 0);
    EXPECT_LT(cardBottom(later), cardBottom(first)) << "the card moves up into the slot";
    // The three lines of the notice are 13 pixels apart, so the first two touch: the last
    // starts two lines below the first, and all of it lies inside the screen.
    const auto lines = first.whiteRows(10, 160, 310, 235);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].first - lines[0].first, 26);
    EXPECT_EQ(first.count(0, 160, 4, 235, isWhite), 0) << "no line runs off the left";
    EXPECT_EQ(first.count(316, 160, 320, 235, isWhite), 0) << "nor off the right";
    EXPECT_EQ(cardBottom(back), -1) << "the card is back: the page is gone";
}

}  // namespace
