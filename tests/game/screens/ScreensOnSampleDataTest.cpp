// The message overlay and the device pages drawn headless on the real device from the build's
// sample data. Every picture is kept beside the data folder (screens_*.png) to be looked at;
// the test samples a few pixels, and checks that every line of the sample texts fits where it
// is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/GameConstants.h"
#include "game/screens/BacklightIndicator.h"
#include "game/screens/CardScreen.h"
#include "game/screens/MessageOverlay.h"
#include "game/screens/PageParts.h"
#include "game/screens/QuitScreen.h"
#include "game/screens/TextBundle.h"
#include "game/screens/VolumeIndicator.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/Platform.h"
#include "platform/TextPrinter.h"
#include "testing/EngineTest.h"

namespace {

// A null from getenv must not reach std::string, so an unset variable becomes an empty path, which
// SetUp takes as a reason to skip.
std::string sampleData() {
    const char* data = std::getenv("RALLUX_SAMPLE_DATA");
    return data != nullptr ? data : "";
}

// The parent folder is used, so with data in "/b/data" the page "quit_no" is saved as
// "/b/screens_quit_no.png" and never mixes with the data itself.
std::string screenshotPath(const std::string& name) {
    return (std::filesystem::path(sampleData()).parent_path() / ("screens_" + name + ".png")).string();
}

// All three channels must exceed 200, so white letters count while dim letter edges and saturated
// colours do not. The yellow arrow would fail on blue, which is why the tests check its red
// channel by itself.
bool isBright(std::uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) > 200 && (argb & 0xFF) > 200;
}

// Sets up the real data, constants and a headless display so that screens can be drawn and read
// back as pixels. The tests draw, save a picture and then count bright pixels where text belongs,
// which shows that the text is there without fixing the shape of its letters. The data folder is
// set before the archives are mounted by bare name, and the device is fetched once the display is
// open.
class ScreensOnSampleDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string data = sampleData();
        if (data.empty() || !std::filesystem::exists(data + "/orloscreens.cfl"))
            GTEST_SKIP() << "the sample data are not built";
        // Kept for TearDown, which also runs after a skip or a failed assertion here. An empty
        // m_oldData and a false m_open tell it that there is nothing to restore or to close.
        m_oldData = FileSystem::dataFolder();
        FileSystem::setDataFolder(data);
        ASSERT_TRUE(EngineCore::mountArchive("data_320.cfl"));
        ASSERT_TRUE(EngineCore::mountArchive("orloscreens.cfl"));
        ASSERT_TRUE(constants.load());
        // The state keeps a pointer into constants, so constants has to outlive it. Both are
        // members of the fixture, with constants declared first and so destroyed last.
        state.constantsIndex = &constants.index();
        state.keys[kKeyLeft] = kControlLeft;
        state.keys[kKeyRight] = kControlRight;
        state.keys[kKeyButton1] = kControlReturn;
        DisplayOptions options;
        options.headless = true;
        ASSERT_TRUE(Display::open(options));
        device = Device3D::current();
        ASSERT_NE(device, nullptr);
        m_open = true;
    }
    void TearDown() override {
        if (m_open) Display::close();
        if (!m_oldData.empty()) FileSystem::setDataFolder(m_oldData);
    }
    std::vector<std::uint32_t> pixels() {
        std::vector<std::uint32_t> out(320 * 240);
        EXPECT_TRUE(Display::readPixels(out.data()));
        return out;
    }
    // Bright pixels in the rectangle: letters drawn in white.
    int brightIn(const std::vector<std::uint32_t>& p, int x, int y, int w, int h) {
        int n = 0;
        // Points off the screen are passed over, so a rectangle may reach past an edge without
        // reading outside the pixel array.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (i >= 0 && i < 320 && j >= 0 && j < 240 && isBright(p[static_cast<std::size_t>(j * 320 + i)])) ++n;
        return n;
    }
    std::vector<std::uint32_t> drawPage(LevelIndicator& page, std::int32_t value, const std::string& name) {
        // Clearing to black first means that a bright pixel found afterwards comes from this page
        // and not from the one drawn before it.
        device->clear(0xFF000000u, kFixedOne, 7);
        page.draw(value, 0);
        EXPECT_TRUE(Display::saveScreenshot(screenshotPath(name).c_str()));
        return pixels();
    }

    GameConstants constants;
    GameState state;
    Device3D* device = nullptr;
    bool m_open = false;
    std::string m_oldData;
};

TEST_F(ScreensOnSampleDataTest, EveryMessageKindIsDrawnOverBlackWithItsText) {
    MessageOverlay overlay;
    overlay.enter(&state);
    for (MessageKind kind = 1; kind <= 7; ++kind) {
        overlay.setKind(kind);
        overlay.tick();
        overlay.render();
        ASSERT_TRUE(Display::saveScreenshot(screenshotPath("message_" + std::to_string(kind)).c_str()));
        const std::vector<std::uint32_t> p = pixels();
        const std::string what = "kind " + std::to_string(kind);
        if (kind == 6) {
            // Kind 6 has six lines, 20 pixels apart, from y 30 to y 130. Kind 7 has one line at x
            // 65 and the other kinds two lines at x 24. EverySampleLineFitsWhereItIsDrawn measures
            // the texts from these same x positions, so a moved text has to be changed in both
            // tests.
            for (int i = 0; i < 6; ++i) EXPECT_GT(brightIn(p, 10, 30 + 20 * i, 280, 16), 20) << what << " line " << i;
        } else if (kind == 7) {
            EXPECT_GT(brightIn(p, 65, 100, 200, 16), 20) << what;
        } else {
            EXPECT_GT(brightIn(p, 24, 84, 200, 16), 20) << what;
            EXPECT_GT(brightIn(p, 24, 108, 180, 16), 20) << what;
        }
        // The box's panel shows behind the questions only; the battery notices stay black.
        const std::uint32_t corner = p[static_cast<std::size_t>(30 * 320 + 8)] & 0xFFFFFFu;
        if (kind == 3 || kind == 4)
            EXPECT_EQ(corner, 0u) << what;
        else
            EXPECT_NE(corner, 0u) << what;
    }
    // Right lights YES: its button gets brighter and NO dimmer.
    overlay.setKind(1);
    // The kind is set again so that the overlay starts with its first choice; this picture is the
    // reference for the key press that follows.
    overlay.render();
    const std::vector<std::uint32_t> before = pixels();
    overlay.controlDown(kControlRight);
    overlay.tick();
    overlay.render();
    ASSERT_TRUE(Display::saveScreenshot(screenshotPath("message_1_yes").c_str()));
    const std::vector<std::uint32_t> after = pixels();
    // One point on each button face is enough, because the two pictures are compared with each
    // other and not with a fixed colour.
    auto green = [](const std::vector<std::uint32_t>& p, int x, int y) {
        return static_cast<int>((p[static_cast<std::size_t>(y * 320 + x)] >> 8) & 0xFF);
    };
    EXPECT_GT(green(after, 64, 180), green(before, 64, 180));    // YES button face
    EXPECT_LT(green(after, 184, 180), green(before, 184, 180));  // NO button face
    overlay.leave();
}

TEST_F(ScreensOnSampleDataTest, DevicePagesDrawTheirPicturesAndTexts) {
    VolumeIndicator volume;
    BacklightIndicator backlight;
    CardScreen card;
    QuitScreen quit;
    ASSERT_TRUE(volume.load());
    ASSERT_TRUE(backlight.load());
    ASSERT_TRUE(card.load());
    ASSERT_TRUE(quit.load());

    std::vector<std::uint32_t> p = drawPage(volume, 13, "volume_13");
    EXPECT_GT(brightIn(p, 52, 88, 60, 12), 10) << "the title";
    const std::uint32_t arrow = p[static_cast<std::size_t>(104 * 320 + 255)];
    EXPECT_GT((arrow >> 16) & 0xFF, 200u) << "the yellow arrow at x 247";
    p = drawPage(volume, 0, "volume_0");
    EXPECT_GT((p[static_cast<std::size_t>(104 * 320 + 60)] >> 16) & 0xFF, 200u);
    drawPage(backlight, 2, "backlight_2");

    // The card page gets the value 0 both times; what changes between its two pictures is the
    // engine's tick time, so it has to be set before each draw.
    EngineCore::setTickMs(1000);
    p = drawPage(card, 0, "card_95");
    for (const int y : {162, 175, 188}) EXPECT_GT(brightIn(p, 40, y, 240, 13), 20) << y;
    EngineCore::setTickMs(1350);
    drawPage(card, 0, "card_85");

    p = drawPage(quit, 1, "quit_yes");
    EXPECT_GT(brightIn(p, 60, 162, 200, 14), 20) << "the question";
    drawPage(quit, 0, "quit_no");
}

// Every line of the sample texts, measured with the font it is drawn with, ends inside the
// screen (the message box's inner edge for the overlay), so nothing is clipped.
TEST_F(ScreensOnSampleDataTest, EverySampleLineFitsWhereItIsDrawn) {
    TextBundle texts;
    texts.attach(&constants.index());
    texts.createFont(2, 0xFFFFFFFFu);
    ASSERT_NE(texts.font(2), nullptr);
    TextPrinter printer(texts.font(2));
    struct File {
        const char* name;
        int count;
        int x;
    };
    // x is where the overlay starts the lines of that file. A line that starts at 24 may be at
    // most 289 pixels wide to end by 313.
    for (const File& f : {File{"message_eng.txt", 10, 24}, File{"nospace_eng.txt", 6, 10}, File{"home_eng.txt", 1, 65}}) {
        ASSERT_TRUE(texts.loadFile(f.name)) << f.name;
        char* lines[10] = {};
        texts.splitLines(lines, f.count);
        for (int i = 0; i < f.count; ++i) {
            EXPECT_GT(std::string(lines[i]).size(), 0u) << f.name << " " << i;
            EXPECT_LE(f.x + (printer.measure(lines[i]).raw >> 16), 313) << f.name << " " << lines[i];
        }
        TextBundle::freeLines(lines, f.count);
    }

    BitmapFont* big = BitmapFont::create("white", "font_big.xbf", 0, 255, 0xFFFFFF);
    ASSERT_NE(big, nullptr);
    printer.setFont(big);
    for (const char* file : {"sdcard.loc", "quit.loc", "volume.loc", "brightness.loc"}) {
        // The first letter picks the layout: "sdcard.loc" and "quit.loc" hold fifteen lines in
        // groups of three, the other two files five single lines.
        const bool threeLines = file[0] == 's' || file[0] == 'q';
        const int count = threeLines ? 15 : 5;
        char* lines[15] = {};
        ASSERT_TRUE(readLocFile(file, lines, count));
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(lines[i], nullptr) << file << " " << i;
            const int width = printer.measure(lines[i]).raw >> 16;
            // In each group of "quit.loc" the first line is the question and the next two are
            // button labels. Labels have 56 pixels, other lines of the grouped files 300, and the
            // titles of the level pages 248 - 52 = 196.
            const bool label = file[0] == 'q' && i % 3 != 0;
            const int room = label ? 56 : threeLines ? 300 : 248 - 52;
            EXPECT_LE(width, room) << file << ": " << lines[i];
        }
        freePageTexts(lines, count);
    }
    delete big;
}

}  // namespace
