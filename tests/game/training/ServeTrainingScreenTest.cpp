// The serve training's screen: the way from the how-to page through the level menu into a run,
// the run's clock across a pause, a level without a limit, a serve into a block through the
// screen's own ball step, and the aim arrow after a leave and enter.
#include "game/training/ServeTrainingScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/sprite2d/SpriteLayer.h"
#include "game/match/Ball.h"
#include "game/match/Venue.h"
#include "platform/EngineHeap.h"
#include "tests/game/training/ServeTestSupport.h"

namespace {

class ServeTrainingScreenTest : public ServeTest {
protected:
    static constexpr ControlCode kDown = 5;

    void SetUp() override {
        ServeTest::SetUp();
        m_state->keys[kKeyDown] = kDown;
        loadArrow();
        loadAllBlocks();
        loadTrainingScenes();
        loadScene(m_state->assets.trainingEndingScene, "training_ending.fls", {"white_00", "white_01"},
                  {"show", "level", "level_off00", "level_off01", "info"});
        loadScene(m_state->assets.serveHowToScene, "howto_serve.fls", {"page"}, {});
        // The court's model stays in the asset set for the screen's own venue.
        Venue* court = makeCourt();
        ASSERT_NE(court, nullptr);
        court->leave();
        heapDelete(court);
    }
    void TearDown() override {
        if (m_screen != nullptr) {
            m_screen->leave();
            heapDelete(m_screen);
        }
        ServeTest::TearDown();
    }
    void enter() {
        m_screen = heapNew<ServeTrainingScreen>();
        ASSERT_NE(m_screen, nullptr);
        m_screen->enter(m_state);
    }
    // From the how-to page through the menu into a run of level 1.
    void startLevelOne() {
        m_screen->controlDown(kButton1);
        ASSERT_TRUE(m_screen->levelMenuShown());
        m_screen->controlDown(kButton1);
        ASSERT_FALSE(m_screen->levelMenuShown());
        ASSERT_EQ(m_screen->level(), 0);
    }
    // One tick a step of 33 ms on the clock.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            setNow(m_nowMs + 33);
            m_screen->tick();
        }
    }
    Fixed barY() const { return m_state->assets.trainingEndingScene.findLayer("white_00")->state.y; }

    ServeTrainingScreen* m_screen = nullptr;
};

TEST_F(ServeTrainingScreenTest, TheHowToPageLeadsToTheMenuWhoseFirstLevelStandsEightBlocks) {
    enter();
    ASSERT_NE(m_screen, nullptr);
    EXPECT_TRUE(m_screen->howToShown());
    EXPECT_FALSE(m_screen->levelMenuShown());
    m_screen->controlDown(kButton1);
    EXPECT_FALSE(m_screen->howToShown());
    ASSERT_TRUE(m_screen->levelMenuShown());
    // Only level 1 is open: down goes to the quit entry, and the bar follows the cursor.
    m_screen->controlDown(kDown);
    ticks(1);
    EXPECT_EQ(m_screen->cursor(), kQuitEntry);
    EXPECT_EQ(barY(), Fixed::fromInt(85 + 28 * 3));
    m_screen->controlDown(kDown);
    ticks(1);
    EXPECT_EQ(m_screen->cursor(), 0);
    EXPECT_EQ(barY(), Fixed::fromInt(85));
    m_screen->controlDown(kButton1);
    ASSERT_FALSE(m_screen->levelMenuShown());
    EXPECT_EQ(m_screen->level(), 0);
    ticks(1);
    const ServeBlocks& blocks = m_screen->blocks();
    for (int i = 0; i < ServeBlocks::kBlocks; ++i) EXPECT_EQ(blocks.standing[i], i < 8) << "block " << i;
    EXPECT_EQ(m_screen->run().timeLimit, 60);
    EXPECT_EQ(m_screen->run().timeLeft, 60);
    EXPECT_GT(m_screen->player().stepCount, 0) << "the player serves while time is left";
}

TEST_F(ServeTrainingScreenTest, ATenSecondPauseLeavesTheTimeLeftAlone) {
    enter();
    startLevelOne();
    setNow(m_nowMs + 2500);
    ticks(1);
    ASSERT_EQ(m_screen->run().timeLeft, 58);
    m_screen->pause();
    setNow(m_nowMs + 10000);
    m_screen->resume();
    ticks(1);
    EXPECT_EQ(m_screen->run().timeLeft, 58);
    EXPECT_EQ(m_screen->pauseSumMs(), 10000);
}

TEST_F(ServeTrainingScreenTest, ALevelWithoutItsLimitFailsAtOnceAndReturnsToTheMenu) {
    writeConstants({"serve_tr_time_lv1"});
    enter();
    startLevelOne();
    ticks(1);
    ASSERT_TRUE(m_screen->blocks().runEnded);
    EXPECT_EQ(m_screen->run().timeLeft, 0);
    const std::int32_t steps = m_screen->player().stepCount;
    ticks(ServeRun::kResultShowTicks - 1);
    EXPECT_EQ(m_screen->player().stepCount, steps) << "no serving after the end";
    EXPECT_TRUE(m_screen->run().resultShown);
    EXPECT_EQ(animationOf(m_state->assets.trainingTotalScene, "training_num_00"), "fail");
    EXPECT_EQ(m_state->serveTrainingLevel, 0);
    // Keys go nowhere near the player once the run ended.
    m_screen->controlDown(kRight);
    EXPECT_FALSE(m_screen->player().rightHeld);
    ticks(ServeRun::kResultEndTicks - ServeRun::kResultShowTicks);
    EXPECT_TRUE(m_screen->levelMenuShown());
    EXPECT_FALSE(m_screen->howToShown());
    EXPECT_FALSE(m_screen->run().resultShown);
    EXPECT_FALSE(m_screen->blocks().runEnded);
    EXPECT_EQ(m_screen->cursor(), 0);
    EXPECT_EQ(m_screen->level(), 0);
    // The menu then plays its settled animation with the locked levels greyed.
    ticks(30);
    EXPECT_EQ(animationOf(m_state->assets.trainingEndingScene, "white_00"), "level_off01");
    EXPECT_EQ(barY(), Fixed::fromInt(85));
}

TEST_F(ServeTrainingScreenTest, AServeAimedAtABlockKnocksItDownThroughTheScreensBallStep) {
    enter();
    startLevelOne();
    // Three degrees right: the block standing just right of the middle.
    m_screen->controlDown(kRight);
    ticks(3);
    m_screen->controlUp(kRight);
    ASSERT_EQ(m_screen->player().aim, 3);
    ticks(ServePlayer::kTossSettleSteps);
    m_screen->controlDown(kButton1);
    ASSERT_EQ(m_screen->player().tossCount, 1);
    int n = 0;
    while (m_screen->blocks().score == 0 && n < 200) {
        ticks(1);
        ++n;
    }
    EXPECT_EQ(m_screen->blocks().score, ServeBlocks::kPointsPerBlock);
    // The score's units pop on the HUD and then show the 6.
    ticks(40);
    int down = 0;
    for (int i = 0; i < 8; ++i) down += m_screen->blocks().standing[i] ? 0 : 1;
    EXPECT_EQ(down, 1);
    EXPECT_EQ(m_state->assets.serveTrainingScene.findLayer("training_num_02")->state.frame, 6);
}

TEST_F(ServeTrainingScreenTest, TheArrowIsDrawnAfterALeaveAndEnter) {
    enter();
    m_screen->leave();
    m_screen->enter(m_state);
    ASSERT_TRUE(m_state->assets.aimArrow.isLoaded());
    m_device.clearEvents();
    m_screen->render();
    const int withArrow = m_device.count(RecordingDevice3D::Kind::Draw);
    m_state->assets.aimArrow.unload();
    m_device.clearEvents();
    m_screen->render();
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), withArrow - 1);
}

}  // namespace
