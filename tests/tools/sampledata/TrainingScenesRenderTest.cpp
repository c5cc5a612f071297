// The trainings' pictures drawn for real, headless through the GL device, posed as their screens
// pose them. Each picture is kept as a PNG beside the tests (sampledata_screens/training_*.png)
// for people to look at; the checks read the pixels where lettering, highlights and covers show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "tests/tools/sampledata/ScenePictureTest.h"

namespace {

constexpr std::uint32_t kGrey = 0xFF808080u;   // what the trainings clear to under the court

// Each check reads the picture of the latest draw, so a change of pose is measured only after
// another draw. Playing, ticking and setting layer states do not touch the picture already taken.
class TrainingPictures : public ScenePictureTest {
protected:
    void draw(const std::string& name) { drawScenes(kGrey, {&m_scene}, "training_" + name); }
    // The clear grey left showing.
    int bare(int x0, int y0, int x1, int y1) const { return ScreenPicture::bare(x0, y0, x1, y1, kGrey); }
};

TEST_F(TrainingPictures, HowToPagesShowTitleKeysAndWayOnAndLeaveTheScriptBandPlain) {
    for (const char* name : {"serve", "receive", "rally"}) {
        SCOPED_TRACE(name);
        load(("howto_" + std::string(name) + ".fls").c_str());
        draw(std::string("howto_") + name);
        // Out of 76800 pixels fewer than 20 may stay grey, which leaves room for a few stray
        // pixels but not for a gap in the page.
        EXPECT_LT(bare(0, 0, 320, 240), 20) << "the page covers the screen";
        EXPECT_GT(light(40, 4, 280, 36), 300) << "the title";
        EXPECT_GT(light(240, 48, 320, 120), 60) << "the keys' uses";
        EXPECT_GT(warm(100, 216, 220, 236), 100) << "RETURN: continue";
        EXPECT_EQ(light(0, 146, 320, 211), 0) << "nothing drawn where the script goes";
    }
}

TEST_F(TrainingPictures, LevelMenuSettlesShowsItsBarAndCoversAndTheLiftedDescriptionPanel) {
    load("training_ending.fls");
    draw("ending_intro");
    // 320 * 240 is the whole screen, so a single drawn pixel fails this.
    EXPECT_EQ(bare(0, 0, 320, 240), 320 * 240) << "INTRO keeps the menu away";

    // Leaving the how-to page: INTRO, one step, "show"; "level" once nothing moves.
    m_scene.play("INTRO", false);
    tick(1);
    m_scene.play("show", false);
    // The limit of 60 keeps a menu that goes on moving from hanging the test: the loop then ends
    // with steps at 60 and the check below fails.
    int steps = 0;
    for (; steps < 60 && m_scene.isAnimating(); ++steps) tick(1);
    EXPECT_LT(steps, 60) << "the menu settles";
    m_scene.play("level", false);
    m_scene.play("level_off00", false);
    m_scene.play("level_off01", false);
    tick(1);
    // Entries 0 and 3 are the ones left uncovered. Rows are 28 apart from y 85, so cursor 3 puts
    // the bar at 85 + 84 = 169. The layer is moved by hand after the last tick, so no animation
    // step can move it again before the draw.
    for (int cursor : {0, 3}) {
        m_scene.findLayer("white_00")->state.y = Fixed::fromInt(85 + 28 * cursor);
        draw("ending_locked_" + std::to_string(cursor));
        const int y = 85 + 28 * cursor;
        // The area is 124 by 24, or 2976 pixels, so the bar has to fill just over half of it. The
        // label drawn over it takes some of the rest.
        EXPECT_GT(warm(16, y, 140, y + 24), 1500) << "the bar on entry " << cursor;
        EXPECT_GT(light(16, y + 4, 140, y + 20), 40) << "the entry's label over the bar";
    }
    EXPECT_GT(light(60, 38, 260, 70), 200) << "SELECT LEVEL";
    // Rows 1 and 2 run from 85 + 28 = 113 to 85 + 56 + 24 = 165. Their labels must have lost
    // nearly all light pixels under the covers.
    EXPECT_LT(light(16, 113, 140, 165), 20) << "levels 2 and 3 greyed";
    EXPECT_GT(bare(0, 0, 320, 20), 320 * 19) << "20 pixels free above";

    // The receive training lifts the menu by 20 and shows the description panel.
    load("training_ending.fls");
    // The keys are shifted before these animations are played, on a freshly loaded scene, so the
    // first part's poses do not carry over.
    for (const char* a : {"show", "level", "level_off00", "level_off01"}) m_scene.shiftKeysY(Fixed::fromInt(-20), a);
    m_scene.play("INTRO", false);
    m_scene.play("show", false);
    m_scene.play("info", false);
    tick(12);
    m_scene.play("level", false);
    tick(1);
    // The bar's y is set outright, so the lift has to be in the number: 85 - 20 = 65 for the first
    // entry, and 28 more for LEVEL 2, which gives 93.
    m_scene.findLayer("white_00")->state.y = Fixed::fromInt(65 + 28);
    draw("ending_receive");
    EXPECT_GT(warm(16, 93, 140, 117), 1500) << "the bar on LEVEL 2, lifted";
    EXPECT_GT(light(16, 65 + 4, 140, 65 + 20), 40) << "LEVEL 1 lifted to the bar's row";
    EXPECT_GT(warm(144, 62, 318, 116), 200) << "the panel's rim";
    EXPECT_LT(light(150, 70, 318, 108), 10) << "the panel is plain for the script";
}

TEST_F(TrainingPictures, ResultPanelShowsItsDigitsAndOneVerdict) {
    load("training_total.fls");
    // One loaded scene serves all three verdicts. INTRO comes last on purpose of the check: a
    // stamp left over from "clear" or "fail" would show up in it.
    for (const char* verdict : {"clear", "fail", "INTRO"}) {
        SCOPED_TRACE(verdict);
        m_scene.play("INTRO", true);
        m_scene.play(verdict, false);
        tick(20);
        // The digit layers get frames 9, 8 and 7, set after the ticks so that the draw sees these
        // values.
        for (int d = 0; d < 3; ++d) m_scene.findLayer(("training_num_0" + std::to_string(d)).c_str())->state.frame = 9 - d;
        draw(std::string("total_") + verdict);
        EXPECT_GT(light(110, 58, 210, 92), 200) << "RESULT";
        EXPECT_GT(warm(130, 96, 190, 134), 150) << "the digits";
        const int stamp = warm(70, 138, 250, 166) + light(70, 138, 250, 166);
        if (std::string(verdict) == "INTRO")
            EXPECT_LT(stamp, 30) << "no verdict on the rally's result";
        else
            EXPECT_GT(stamp, 300) << "the verdict";
    }
}

TEST_F(TrainingPictures, HudsShowTheirDigitsClearOfTheLevelBadgeAndNiceGoesAway) {
    // firstExtra is a layer name without its last digit, which the loop below appends, or null for
    // a HUD that has no such layers.
    struct Hud {
        const char* file;
        int digitLayers;
        const char* firstExtra;
    };
    for (const Hud& h : {Hud{"serve_training.fls", 5, nullptr}, Hud{"receive_training.fls", 7, nullptr},
                         Hud{"rally_training.fls", 3, "game_rally_c_0"}}) {
        SCOPED_TRACE(h.file);
        load(h.file);
        tick(1);
        for (int d = 0; d < h.digitLayers; ++d)
            m_scene.findLayer(("training_num_0" + std::to_string(d)).c_str())->state.frame = d + 1;
        if (h.firstExtra != nullptr)
            for (int d = 0; d < 3; ++d) m_scene.findLayer((h.firstExtra + std::to_string(d)).c_str())->state.frame = 7 - d;
        // Drops the four characters of ".fls", so "serve_training.fls" is drawn as
        // "training_serve_training".
        draw(std::string(h.file).substr(0, std::string(h.file).size() - 4));
        EXPECT_GT(warm(6, 6, 226, 56), 60) << "the digits";
        EXPECT_GT(light(6, 6, 226, 56), 60) << "the labels";
        EXPECT_EQ(bare(226, 0, 320, 240), 94 * 240) << "the level badge's corner and the court stay clear";
    }

    load("training_text.fls");
    tick(1);
    draw("nice_intro");
    EXPECT_EQ(bare(0, 0, 320, 240), 320 * 240) << "INTRO shows nothing";
    m_scene.play("nice", true);
    tick(8);
    draw("nice");
    EXPECT_GT(warm(100, 40, 220, 100), 300) << "NICE!";
    // With the 8 ticks above this makes 48 since "nice" began, by which time the lettering must be
    // gone without another animation being played.
    tick(40);
    draw("nice_after");
    EXPECT_EQ(bare(0, 0, 320, 240), 320 * 240) << "put away at its end";
}

}  // namespace
