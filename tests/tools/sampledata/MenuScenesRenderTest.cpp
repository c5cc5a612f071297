// The menus' pictures drawn for real, headless through the GL device, posed as their screens
// pose them. Each picture is kept as a PNG beside the tests (sampledata_screens/menu_*.png) so
// that people can look at it; the checks read the pixels where the lettering and the lit parts
// must show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/FileSystem.h"
#include "testing/HeadlessDisplayTest.h"

namespace {

constexpr std::uint32_t kGrey = 0xFF808080u;   // what the menu screens clear to

class MenuPictures : public HeadlessDisplayTest {
protected:
    void SetUp() override {
        HeadlessDisplayTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        ASSERT_NE(folder, nullptr);
        FileSystem::setDataFolder(folder);
        ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(m_resources.init());
        std::filesystem::create_directories(RALLUX_SCREENSHOT_DIR);
    }
    void TearDown() override {
        m_scene.unload();
        m_overlay.unload();
        m_resources.shutdown();
    }

    void load(SpriteScene& scene, const char* file) {
        scene.unload();
        scene.init(&m_resources);
        scene.load(file, false);
        ASSERT_TRUE(scene.isLoaded()) << file;
        scene.restartAll();
    }
    // Clears to the menus' grey, draws the scene (and the overlay when loaded), saves
    // "menu_<name>.png" and reads the picture back.
    void draw(const std::string& name) {
        Device3D* device = Device3D::current();
        device->clear(kGrey, kFixedOne, kClearColour | kClearDepth);
        device->beginScene();
        m_scene.drawAll();
        if (m_overlay.isLoaded()) m_overlay.drawAll();
        device->endScene();
        EXPECT_TRUE(Display::saveScreenshot((std::string(RALLUX_SCREENSHOT_DIR) + "/menu_" + name + ".png").c_str()));
        m_pixels.assign(static_cast<std::size_t>(Display::kWidth * Display::kHeight), 0);
        ASSERT_TRUE(Display::readPixels(m_pixels.data()));
    }
    std::uint32_t at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * Display::kWidth + x)]; }
    static int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
    // Near-white pixels in the rectangle: the lettering is the only thing that light.
    int light(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t c = at(x, y);
                n += channel(c, 0) > 200 && channel(c, 8) > 200 && channel(c, 16) > 200 ? 1 : 0;
            }
        return n;
    }
    // Pixels of the menus' clear grey left showing (as the 565 framebuffer keeps it): none
    // where a page covers the screen, but for a few of its own greys.
    int bareGrey() const {
        int n = 0;
        for (const std::uint32_t c : m_pixels) {
            bool grey = true;
            for (int shift = 0; shift <= 16; shift += 8) grey = grey && std::abs(channel(c, shift) - 0x80) <= 6;
            n += grey ? 1 : 0;
        }
        return n;
    }
    // Warm pixels (much more red than blue): the highlights; the pages themselves are blue.
    int gold(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += channel(at(x, y), 16) > 150 && channel(at(x, y), 16) - channel(at(x, y), 0) > 80 ? 1 : 0;
        return n;
    }

    ResourceManager m_resources;
    SpriteScene m_scene;
    SpriteScene m_overlay;
    std::vector<std::uint32_t> m_pixels;
};

TEST_F(MenuPictures, MainMenuTurnsEachEntryToTheFrontWithItsRing) {
    load(m_scene, "main.fls");
    for (int pose = 0; pose <= 6; ++pose) {
        SCOPED_TRACE(pose);
        m_scene.seekAll(Fixed::fromInt(5 * pose));
        m_scene.findLayer("white_01")->seek(Fixed::fromInt(17));
        draw("main_" + std::to_string(pose));
        EXPECT_LT(bareGrey(), 200) << "the page covers the screen";
        EXPECT_GT(light(104, 144, 216, 184), 50) << "the front panel's label";
        EXPECT_GT(gold(93, 85, 227, 195), 400) << "the ring round it";
    }
    // Half way between two poses the panels are on their way round.
    m_scene.seekAll(Fixed::fromRaw(Fixed::fromInt(12).raw + 0x8000));
    draw("main_turning");
    // The quit question over the menu, as the main menu shows it without ticking it.
    m_scene.seekAll(Fixed::fromInt(15));
    load(m_overlay, "yes_no.fls");
    m_overlay.play("show", false);
    m_overlay.play("sel_no", false);
    draw("main_quit_no");
    const int noLit = gold(166, 126, 242, 156);
    m_overlay.play("sel_yes", false);
    draw("main_quit_yes");
    EXPECT_GT(gold(78, 126, 154, 156), 300) << "YES lit";
    EXPECT_GT(noLit, 300) << "NO lit";
    EXPECT_GT(light(56, 80, 264, 104), 90) << "Are you sure?";
}

TEST_F(MenuPictures, CharacterSelectShowsFacesCoversCursorAndDetails) {
    load(m_scene, "select.fls");
    m_scene.play("show", false);
    for (const char* cover : {"select_ch_gray03_00", "select_ch_gray04_00"})
        m_scene.findLayer(cover)->play("gray_02", false);
    for (int step = 0; step < 12; ++step) m_scene.updateAll();
    for (const char* info : {"ch_name_01", "name_age_01", "select_skill_01"}) m_scene.findLayer(info)->state.frame = 5;
    draw("select");
    EXPECT_LT(bareGrey(), 200) << "the page covers the screen";
    EXPECT_GT(light(88, 4, 232, 20), 100) << "the title";
    EXPECT_GT(light(6, 174, 94, 210), 40) << "the player's name and age";
    EXPECT_GT(light(226, 174, 314, 210), 40) << "the rival's";
    EXPECT_GT(gold(100, 34, 160, 94), 40) << "the cursor round cell 0";
    // Cells 4 and 5 are covered: their faces' colours are gone under the padlock's grey.
    const std::uint32_t covered = at(130, 170);
    EXPECT_LT(channel(covered, 16) - channel(covered, 0), 20) << "grey, not the face";
}

TEST_F(MenuPictures, OptionsPageShowsRowsValuesAndBothOverlays) {
    load(m_scene, "option.fls");
    m_scene.play("sel_00", false);
    m_scene.play("close", false);
    m_scene.updateAll();
    m_scene.findLayer("option_level_00")->state.frame = 1;
    m_scene.findLayer("option_num_00")->state.frame = 1;
    m_scene.findLayer("option_num_01")->state.frame = 5;
    draw("option");
    EXPECT_LT(bareGrey(), 200) << "the page covers the screen";
    for (int row = 0; row < 9; ++row) EXPECT_GT(light(20, 38 + 22 * row, 140, 54 + 22 * row), 20) << "row " << row;
    EXPECT_GT(light(200, 60, 224, 76), 5) << "points 15";
    // Embedded over a match: the rules and the resets greyed, the cursor on the effects.
    m_scene.play("INTRO", false);
    m_scene.play("off", false);
    m_scene.play("sel_03", false);
    m_scene.updateAll();
    draw("option_embedded");
    EXPECT_LT(light(20, 38, 140, 54), 20) << "DIFFICULTY greyed";
    EXPECT_GT(light(20, 104, 140, 120), 40) << "EFFECTS not";
    m_scene.play("show", false);
    m_scene.play("sel_no", false);
    draw("option_question");
    EXPECT_GT(light(56, 80, 264, 104), 90) << "Are you sure?";
}

TEST_F(MenuPictures, KeyHelperPauseAndLevelBadgeAreLegible) {
    load(m_scene, "key_helper.fls");
    draw("key_helper");
    EXPECT_LT(bareGrey(), 200) << "the page covers the screen";
    EXPECT_GT(light(124, 46, 300, 172), 500) << "the keys' uses";

    m_scene.unload();
    load(m_overlay, "game_optionkey.fls");
    draw("pause_closed");
    EXPECT_EQ(bareGrey(), Display::kWidth * Display::kHeight) << "INTRO keeps it away";
    m_overlay.play("show", false);
    for (const int y : {75, 111, 147}) {
        m_overlay.findLayer("white_00")->state.y = Fixed::fromInt(y);
        draw("pause_" + std::to_string(y));
        EXPECT_GT(gold(72, y, 248, y + 24), 500) << "the highlight";
        EXPECT_GT(light(72, y + 4, 248, y + 20), 30) << "its label";
    }
    m_overlay.findLayer("white_00")->state.y = Fixed::fromInt(75);
    m_overlay.play("optons", false);
    draw("pause_no_options");
    EXPECT_LT(light(72, 151, 248, 167), 10) << "OPTIONS greyed";
    m_overlay.unload();

    load(m_scene, "level.fls");
    for (int level = 0; level < 3; ++level) {
        m_scene.findLayer("tr_c_00")->state.frame = level;
        draw("level_" + std::to_string(level + 1));
        EXPECT_GT(light(230, 12, 314, 28), 30);
    }
}

}  // namespace
