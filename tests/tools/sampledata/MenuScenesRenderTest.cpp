// The menus' pictures drawn for real, headless through the GL device, posed as their screens
// pose them. Each picture is kept as a PNG beside the tests (sampledata_screens/menu_*.png) so
// that people can look at it; the checks read the pixels where the lettering and the lit parts
// must show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "platform/Display.h"
#include "tests/tools/sampledata/ScenePictureTest.h"

namespace {

constexpr std::uint32_t kGrey = 0xFF808080u;   // what the menu screens clear to

class MenuPictures : public ScenePictureTest {
protected:
    void TearDown() override {
        m_overlay.unload();
        ScenePictureTest::TearDown();
    }

    // Clears to the menus' grey, draws the scene (and the overlay when loaded), saves
    // "menu_<name>.png" and reads the picture back.
    void draw(const std::string& name) { drawScenes(kGrey, {&m_scene, &m_overlay}, "menu_" + name); }
    // Pixels of the menus' clear grey left showing: none where a page covers the screen, but
    // for a few of its own greys.
    int bareGrey() const { return bare(0, 0, Display::kWidth, Display::kHeight, kGrey); }

    SpriteScene m_overlay;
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
        EXPECT_GT(warm(93, 85, 227, 195), 400) << "the ring round it";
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
    const int noLit = warm(166, 126, 242, 156);
    m_overlay.play("sel_yes", false);
    draw("main_quit_yes");
    EXPECT_GT(warm(78, 126, 154, 156), 300) << "YES lit";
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
    EXPECT_GT(warm(100, 34, 160, 94), 40) << "the cursor round cell 0";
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
        EXPECT_GT(warm(72, y, 248, y + 24), 500) << "the highlight";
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
