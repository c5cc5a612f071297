// What the trainings share: the level menu's cursor rule, the digits, the script's name, the
// quit dialog, the pause clock, the picture of each state and the how-to page on every entry.
// The receive training stands in for the three.
#include "game/training/TrainingScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "game/training/ReceiveTrainingScreen.h"
#include "tests/game/training/TrainingTestSupport.h"

namespace {

TEST(TrainingCursorTest, MovesOverOpenLevelsAndQuitOnly) {
    using K = TrainingKind;
    constexpr CursorKey D = CursorKey::Down;
    constexpr CursorKey U = CursorKey::Up;
    struct Case {
        K training;
        std::int32_t open;
        std::int32_t cursor;
        CursorKey key;
        std::int32_t want;
    };
    const Case cases[] = {
        // Only level 1 open: down jumps to quit and wraps to 0, up the same way round.
        {K::Receive, 0, 0, D, 3}, {K::Receive, 0, 3, D, 0}, {K::Receive, 0, 0, U, 3}, {K::Receive, 0, 3, U, 0},
        {K::Serve, 0, 0, D, 3}, {K::Serve, 0, 3, U, 0},
        {K::Receive, 1, 0, D, 1}, {K::Receive, 1, 1, D, 3}, {K::Receive, 1, 3, U, 1}, {K::Receive, 1, 1, U, 0},
        {K::Receive, 2, 1, D, 2}, {K::Receive, 2, 2, D, 3}, {K::Receive, 2, 3, D, 0}, {K::Receive, 2, 3, U, 2},
        {K::Receive, 2, 0, U, 3}, {K::Serve, 2, 2, U, 1},
        // A saved level out of range is held to 0..2: the cursor never leaves 0..3.
        {K::Receive, -1, 0, D, 3}, {K::Receive, -1, 3, D, 0}, {K::Receive, -1, 3, U, 0}, {K::Receive, -1, 0, U, 3},
        {K::Receive, 7, 2, D, 3}, {K::Receive, 7, 3, D, 0}, {K::Receive, 7, 3, U, 2}, {K::Serve, 7, 0, U, 3},
        // The rally opens every level, whatever was saved.
        {K::Rally, 0, 0, D, 1}, {K::Rally, 0, 2, D, 3}, {K::Rally, 0, 3, D, 0}, {K::Rally, 0, 0, U, 3},
        {K::Rally, -1, 3, U, 2}, {K::Rally, 7, 1, U, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moveTrainingCursor(c.training, c.open, c.cursor, c.key), c.want)
            << "training " << static_cast<int>(c.training) << " open " << c.open << " cursor " << c.cursor
            << (c.key == D ? " down" : " up");
    }
    // From every entry and every saved level the cursor stays on the menu.
    for (std::int32_t open = -3; open < 10; ++open)
        for (std::int32_t cursor = 0; cursor <= 3; ++cursor)
            for (const CursorKey key : {D, U}) {
                const std::int32_t got = moveTrainingCursor(K::Receive, open, cursor, key);
                EXPECT_GE(got, 0);
                EXPECT_LE(got, 3);
                EXPECT_TRUE(got == 3 || got <= heldTrainingLevel(open)) << open << " " << cursor;
            }
}

class TrainingDigitsTest : public TrainingTest {};

TEST_F(TrainingDigitsTest, DigitsAreHeldToThreePlacesAndPopWhereTheyChanged) {
    SpriteScene& hud = m_state->assets.receiveTrainingScene;
    const char* const names[3] = {"training_num_00", "training_num_01", "training_num_02"};
    auto frames = [&] {
        std::string s;
        for (const char* n : names) s += std::to_string(hud.findLayer(n)->state.frame);
        return s;
    };
    struct Shown {
        std::int32_t value;
        const char* want;
    };
    for (const Shown& c : {Shown{0, "000"}, Shown{7, "007"}, Shown{45, "045"}, Shown{999, "999"},
                           Shown{1000, "999"}, Shown{-5, "000"}}) {
        showDigits(hud, names, 3, c.value);
        EXPECT_EQ(frames(), c.want) << c.value;
    }
    // Two layers show the tens and units.
    const char* const two[2] = {"training_num_05", "training_num_06"};
    showDigits(hud, two, 2, 123);
    EXPECT_EQ(hud.findLayer("training_num_05")->state.frame, 2);
    EXPECT_EQ(hud.findLayer("training_num_06")->state.frame, 3);
    // A layer the scene lacks is skipped.
    const char* const missing[3] = {"nothing", "training_num_01", "training_num_02"};
    showDigits(hud, missing, 3, 456);
    EXPECT_EQ(frames(), "056");

    struct Pop {
        std::int32_t before, after;
        const char* want;   // which of hundreds, tens, units popped
    };
    for (const Pop& c : {Pop{95, 100, "HTU"}, Pop{45, 50, "-TU"}, Pop{10, 15, "--U"}, Pop{15, 15, "---"},
                         Pop{195, 200, "HTU"}}) {
        hud.restartAll();
        popChangedDigits(hud, names, c.before, c.after);
        std::string got;
        const char* marks = "HTU";
        const char* pops[3] = {"point_01", "point_02", "point_03"};
        for (int i = 0; i < 3; ++i)
            got += std::string(hud.findLayer(names[i])->animationName()) == pops[i] ? marks[i] : '-';
        EXPECT_EQ(got, c.want) << c.before << " -> " << c.after;
    }
}

class TrainingBaseTest : public EnteredTrainingTest<ReceiveTrainingScreen> {
protected:
    void toMenu() { m_screen->controlDown(kControlReturn); }
};

TEST_F(TrainingBaseTest, QuitDialogAsksForTheMainMenuOnlyOnYes) {
    enter();
    toMenu();
    ASSERT_TRUE(m_screen->levelMenuShown());
    m_screen->controlDown(kControlUp);   // to the quit entry
    ASSERT_EQ(m_screen->cursor(), 3);
    m_screen->controlDown(kControlReturn);
    ASSERT_TRUE(m_screen->quitDialogOpen());
    EXPECT_FALSE(m_screen->quitDialogYes()) << "opens on No";
    EXPECT_STREQ(animationOf(m_state->assets.yesNoScene, "yes_no"), "sel_no");

    // Button 1 on No only closes.
    m_screen->controlDown(kControlReturn);
    EXPECT_FALSE(m_screen->quitDialogOpen());
    EXPECT_FALSE(m_state->screenSwitchPending);
    EXPECT_TRUE(m_screen->levelMenuShown());

    // Left flips to Yes with a "change"; button 1 then asks for the main menu.
    m_screen->controlDown(kControlReturn);
    ASSERT_TRUE(m_screen->quitDialogOpen());
    silence();
    m_screen->controlDown(kControlLeft);
    EXPECT_TRUE(m_screen->quitDialogYes());
    EXPECT_STREQ(animationOf(m_state->assets.yesNoScene, "yes_no"), "sel_yes");
    EXPECT_TRUE(playing("change"));
    EXPECT_EQ(m_screen->cursor(), 3) << "the dialog takes the keys, not the menu";
    m_screen->controlDown(kControlReturn);
    EXPECT_FALSE(m_screen->quitDialogOpen());
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, static_cast<std::int32_t>(ScreenId::MainMenu));
}

TEST_F(TrainingBaseTest, PauseClockSumsPausesOfTheRunOnly) {
    enter();
    EXPECT_EQ(m_screen->pausablePlay(), static_cast<PausablePlay*>(m_screen));

    // Resume alone adds nothing.
    setNow(5000);
    m_screen->resume();
    EXPECT_EQ(m_screen->pauseSumMs(), 0);

    m_screen->pause();
    EXPECT_TRUE(m_screen->isPaused());
    setNow(10000);
    m_screen->resume();
    EXPECT_FALSE(m_screen->isPaused());
    EXPECT_EQ(m_screen->pauseSumMs(), 5000);
    m_screen->resume();
    EXPECT_EQ(m_screen->pauseSumMs(), 5000) << "a second resume adds nothing";

    // Across the clock's wrap.
    setNow(0xFFFFF000u);
    m_screen->pause();
    setNow(0x00000800u);
    m_screen->resume();
    EXPECT_EQ(m_screen->pauseSumMs(), 5000 + 0x1800);

    m_screen->resetRound();
    EXPECT_EQ(m_screen->pauseSumMs(), 0);
    EXPECT_FALSE(m_screen->isPaused());
}

TEST_F(TrainingBaseTest, EachStateDrawsItsScenesInTheSharedOrder) {
    enter();
    // How-to: HUD, the page, the praise layer; the page's three lines.
    EXPECT_EQ(drawnScenes(*m_screen), "675TTT");
    const RecordingDevice3D::Event* clear = m_device.last(RecordingDevice3D::Kind::Clear);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->colour, 0xFF808080u);

    // Menu: the level menu and, off the quit entry, the level descriptions (heading, level).
    toMenu();
    tick(*m_screen);
    EXPECT_EQ(drawnScenes(*m_screen), "635TT");
    m_screen->controlDown(kControlUp);
    m_screen->controlDown(kControlReturn);   // the quit dialog over the menu
    tick(*m_screen);
    EXPECT_EQ(drawnScenes(*m_screen), "6325");

    // Paused under the pause menu: neither the level menu nor its dialog.
    m_screen->pause();
    EXPECT_EQ(drawnScenes(*m_screen), "65");
    m_screen->resume();
    m_screen->controlDown(kControlReturn);   // No: closes

    // Play: the level badge last, and the cannon among the 3D draws.
    m_screen->controlDown(kControlDown);   // back to level 1
    ASSERT_EQ(m_screen->cursor(), 0);
    m_screen->controlDown(kControlReturn);
    ASSERT_FALSE(m_screen->levelMenuShown());
    tick(*m_screen);
    m_device.clearEvents();
    EXPECT_EQ(drawnScenes(*m_screen), "651");
    EXPECT_GE(m_device.count(RecordingDevice3D::Kind::Draw), 1) << "the cannon";

    // Result: the panel over the HUD.
    while (m_screen->ballsFired() < ReceiveTrainingScreen::kBallsPerRun) {
        m_screen->ball().setInPlay(false, 0);
        m_screen->feedBall();
    }
    for (int i = 0; i < ReceiveTrainingScreen::kVerdictTick; ++i) m_screen->updateResults();
    ASSERT_TRUE(m_screen->resultShown());
    EXPECT_EQ(drawnScenes(*m_screen), "6451");
}

TEST_F(TrainingBaseTest, HowToTextsUseTheirPlacesAndFonts) {
    enter();
    RecordingGraphics2D layer2D;
    m_screen->drawHowToTexts();
    const auto texts = layer2D.ofKind(RecordingGraphics2D::Kind::Text);
    if (texts.empty()) GTEST_SKIP() << "fonts-unifont is not installed";
    ASSERT_EQ(texts.size(), 3u);
    struct Want {
        const char* text;
        std::int32_t x, y;
    };
    const Want want[3] = {{"HOWTO ONE", 16, 150}, {"HOWTO TWO", 16, 172}, {"HOWTO THREE", -2, 194}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i]->text, want[i].text);
        EXPECT_EQ(texts[i]->textX, want[i].x) << "integer part, rounded down";
        EXPECT_EQ(texts[i]->textY, want[i].y);
    }
    EXPECT_NE(texts[0]->font, texts[1]->font) << "the first line in the heading font";
    EXPECT_EQ(texts[1]->font, texts[2]->font);
}

TEST_F(TrainingBaseTest, EveryEntryStartsOnTheHowToPage) {
    enter();
    EXPECT_TRUE(m_screen->howToShown());
    toMenu();
    m_screen->controlDown(kControlUp);
    m_screen->controlDown(kControlReturn);
    m_screen->controlDown(kControlLeft);
    m_screen->controlDown(kControlReturn);   // Yes: off to the main menu
    ASSERT_TRUE(m_state->screenSwitchPending);
    m_screen->leave();
    heapDelete(m_screen);
    m_screen = nullptr;

    enter();
    EXPECT_TRUE(m_screen->howToShown());
    EXPECT_FALSE(m_screen->levelMenuShown());
    // The same object entered again (a graphics reset) also starts there.
    toMenu();
    m_screen->leave();
    m_screen->enter(m_state);
    EXPECT_TRUE(m_screen->howToShown());
}

}  // namespace
