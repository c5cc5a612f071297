#include "game/training/ServeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/Venue.h"
#include "tests/game/training/ServeTestSupport.h"

namespace {

class ServeBlocksTest : public ServeTest {
protected:
    void SetUp() override {
        ServeTest::SetUp();
        m_ball.setUp(m_state);
    }
    void TearDown() override {
        if (m_venue != nullptr) {
            m_venue->leave();
            heapDelete(m_venue);
        }
        m_ball.release();
    }

    // Blocks read and the level started, placed as the first play tick places them.
    void start(std::int32_t level) {
        m_blocks.reset(m_state);
        m_blocks.startLevel(level);
        m_blocks.animate();
    }
    // A served ball in play at from with velocity v (the serve's bounce already behind it).
    void fly(Vec3 from, Vec3 v) {
        m_ball.setInPlay(true, 0);
        m_ball.markHit(0, true);
        m_ball.position = from;
        m_ball.velocity = v;
        m_state->sound.stopAll();
    }
    // A ball that flies straight into block i at half its height in one step.
    void flyInto(std::int32_t i) {
        const Vec3 p = m_blocks.standingPlace(i);
        fly({p.x, p.y + fx(0.075), p.z - fx(0.15)}, vec(0, 0, 6.0));
    }
    // Plays out the running hit animation.
    void finishHit() {
        for (int t = 0; t < 200 && m_blocks.hitRunning; ++t) m_blocks.animate();
        ASSERT_FALSE(m_blocks.hitRunning);
    }
    void finishAnimations() {
        for (int t = 0; t < 200 && (m_blocks.hitRunning || m_blocks.dropRunning); ++t) m_blocks.animate();
        ASSERT_FALSE(m_blocks.hitRunning || m_blocks.dropRunning);
    }
    int standingCount() const {
        int n = 0;
        for (bool up : m_blocks.standing) n += up ? 1 : 0;
        return n;
    }

    ServeBlocks m_blocks;
    Ball m_ball;
    Venue* m_venue = nullptr;
};

TEST_F(ServeBlocksTest, LevelOneHasItsEightBlocksOnTheTableAtTheLowerRowsPlaces) {
    loadAllBlocks();
    start(0);
    for (int j = 0; j < 8; ++j) {
        EXPECT_TRUE(m_blocks.standing[j]) << j;
        EXPECT_FALSE(m_blocks.standing[j + 8]) << j + 8;
        // The place of the block eight further on, not eight added to the place.
        EXPECT_EQ(m_blocks.places[j], dummyPlace(j + 8)) << j;
        EXPECT_EQ(rootPlace(m_state->assets.serveBlocks[j]), dummyPlace(j + 8)) << j;
    }
    for (const std::int32_t level : {1, 2}) {
        start(level);
        EXPECT_EQ(standingCount(), 16) << level;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(rootPlace(m_state->assets.serveBlocks[i]), dummyPlace(i)) << i;
    }
}

TEST_F(ServeBlocksTest, ABlockWithoutItsPlaceOrItsSceneNeverStands) {
    // Node "05" places block 4 on the upper levels; "13" places block 12, and block 4 on level 1.
    loadDummy({"05", "13"});
    loadBlocks({3});
    loadBlockAnimations();
    start(1);
    EXPECT_FALSE(m_blocks.standing[4]);
    EXPECT_FALSE(m_blocks.standing[12]);
    EXPECT_FALSE(m_blocks.standing[3]);
    EXPECT_EQ(standingCount(), 13);
    start(0);
    EXPECT_FALSE(m_blocks.standing[4]);
    EXPECT_FALSE(m_blocks.standing[3]);
    EXPECT_EQ(standingCount(), 6);

    // Without any place scene nothing stands, and a ball flies on untouched.
    m_state->assets.dummyBlock.unload();
    start(2);
    EXPECT_TRUE(m_blocks.allDown());
}

TEST_F(ServeBlocksTest, AHitScoresSixBouncesTheBallBackAtHalfSpeedAndPopsTheDigits) {
    loadAllBlocks();
    loadTrainingScenes();
    start(1);
    flyInto(12);
    const std::int32_t hits = m_ball.hitCount;
    m_blocks.stepBall(m_ball, nullptr);

    EXPECT_TRUE(m_blocks.hitRunning);
    EXPECT_EQ(m_blocks.hitBlock, 12);
    EXPECT_EQ(m_blocks.score, 6);
    EXPECT_TRUE(m_blocks.standing[12]);   // it falls when its animation ends
    // Off the block's face toward the server, scaled by the repulsion and then halved:
    // 6.0 x 0.85 / 2.
    EXPECT_NEAR(asDouble(m_ball.velocity.z), -2.55, 0.002);
    EXPECT_LT(m_ball.position.z, dummyPlace(12).z - fx(0.05));
    EXPECT_EQ(m_ball.lastHitter, 1);
    EXPECT_EQ(m_ball.hitCount, hits + 1);
    EXPECT_EQ(m_ball.shotKind, kShotDrive);
    EXPECT_TRUE(playing("hit"));
    EXPECT_FALSE(m_blocks.runEnded);
    const SpriteScene& hud = m_state->assets.serveTrainingScene;
    EXPECT_EQ(animationOf(hud, "training_num_00"), "point_01");
    EXPECT_EQ(animationOf(hud, "training_num_01"), "point_02");
    EXPECT_EQ(animationOf(hud, "training_num_02"), "point_03");
    EXPECT_STREQ(m_state->assets.trainingTextScene.animationName, "nice");
}

TEST_F(ServeBlocksTest, NoBlockIsHitWhileAHitOrADropPlays) {
    loadAllBlocks();
    start(1);
    flyInto(12);
    m_blocks.stepBall(m_ball, nullptr);
    ASSERT_TRUE(m_blocks.hitRunning);

    struct Phase {
        const char* what;
        int ticks;
    };
    // The drop of block 4 starts on the tick the hit of block 12 ends.
    for (const Phase phase : {Phase{"hit", 0}, Phase{"drop", 2 * kHitFrames - 1}}) {
        for (int t = 0; t < phase.ticks; ++t) m_blocks.animate();
        flyInto(13);
        m_blocks.stepBall(m_ball, nullptr);
        EXPECT_EQ(m_blocks.score, 6) << phase.what;
        EXPECT_TRUE(m_blocks.standing[13]) << phase.what;
        EXPECT_GT(m_ball.velocity.z, Fixed{}) << phase.what << ": the ball flies through";
    }
    EXPECT_TRUE(m_blocks.dropRunning);
    finishAnimations();
    flyInto(13);
    m_blocks.stepBall(m_ball, nullptr);
    EXPECT_EQ(m_blocks.score, 12);
}

TEST_F(ServeBlocksTest, ALowerBlockFallingDropsTheBlockOnItWhichIsThenHitFromTheLowerPlace) {
    loadAllBlocks();
    start(1);
    flyInto(12);
    m_blocks.stepBall(m_ball, nullptr);
    m_state->sound.stopAll();
    // Half a frame a tick: 20 frames run out when the time passes 19.
    for (int t = 1; t < 2 * kHitFrames - 1; ++t) m_blocks.animate();
    EXPECT_TRUE(m_blocks.hitRunning);
    m_blocks.animate();
    EXPECT_FALSE(m_blocks.hitRunning);
    EXPECT_FALSE(m_blocks.standing[12]);
    EXPECT_TRUE(playing("block"));
    EXPECT_TRUE(m_blocks.dropRunning);
    EXPECT_EQ(m_blocks.droppedBlock, 4);
    EXPECT_TRUE(m_blocks.standing[4]);
    finishAnimations();

    // Block 4 is still at its own place until it is hit; its hit then plays where 12 stood.
    EXPECT_EQ(rootPlace(m_state->assets.serveBlocks[4]), dummyPlace(4));
    flyInto(4);
    m_blocks.stepBall(m_ball, nullptr);
    ASSERT_TRUE(m_blocks.hitRunning);
    ASSERT_EQ(m_blocks.hitBlock, 4);
    m_blocks.animate();
    EXPECT_EQ(rootPlace(m_state->assets.serveBlocks[4]), dummyPlace(12));
    // A lower block falling drops nothing more: no block sits under a block of the upper row.
    finishHit();
    EXPECT_FALSE(m_blocks.dropRunning);
    EXPECT_EQ(rootPlace(m_state->assets.serveBlocks[4]), dummyPlace(4));
}

TEST_F(ServeBlocksTest, TheLastBlockEndsTheRun) {
    loadAllBlocks();
    start(1);
    // Level 2 or 3: the 96th point ends the run at the hit, with "clap".
    m_blocks.score = 90;
    flyInto(9);
    m_blocks.stepBall(m_ball, nullptr);
    EXPECT_EQ(m_blocks.score, 96);
    EXPECT_TRUE(m_blocks.runEnded);
    EXPECT_TRUE(playing("clap"));

    // Level 1: the eighth block's fall ends it (48 points at best).
    start(0);
    for (int j = 1; j < 8; ++j) m_blocks.standing[j] = false;
    m_blocks.score = 42;
    flyInto(0);
    m_blocks.stepBall(m_ball, nullptr);
    EXPECT_EQ(m_blocks.score, 48);
    EXPECT_FALSE(m_blocks.runEnded);
    m_state->sound.stopAll();
    finishHit();
    EXPECT_TRUE(m_blocks.allDown());
    EXPECT_TRUE(m_blocks.runEnded);
    EXPECT_TRUE(playing("clap"));
}

TEST_F(ServeBlocksTest, StandingBlocksAloneAreDrawn) {
    loadAllBlocks();
    start(0);
    m_blocks.standing[2] = false;
    m_device.clearEvents();
    m_blocks.render(nullptr);
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 7);
}

// The ball step against the table and the net of the venue.
class ServeBallStepTest : public ServeBlocksTest {
protected:
    void SetUp() override {
        ServeBlocksTest::SetUp();
        m_venue = makeCourt();
        ASSERT_NE(m_venue, nullptr);
        m_blocks.reset(m_state);
    }
};

TEST_F(ServeBallStepTest, TheNetHalvesTheBallSilently) {
    fly(vec(0, 0.88, -0.1), vec(0, -2.0, 4.0));
    m_blocks.stepBall(m_ball, m_venue);
    EXPECT_TRUE(m_ball.netTouched);
    // Back off the net's face at the repulsion's speed, halved: 4.0 x 0.85 / 2.
    EXPECT_NEAR(asDouble(m_ball.velocity.z), -1.7, 0.002);
    ASSERT_GT(FixedMath::abs(m_ball.velocity.y), fx(0.2));
    EXPECT_FALSE(playing("bound"));
    EXPECT_EQ(m_ball.bounces[0], 0);
}

TEST_F(ServeBallStepTest, TableContactsRecordTheirHalfAndOnlyTheFarHalfShowsTheSpot) {
    struct Case {
        const char* what;
        double z;
        std::int32_t recorded;
        bool spot;
    };
    const Case cases[] = {
        {"near half", -0.5, -1, false},
        {"far half", 0.5, +1, true},
    };
    for (const Case& c : cases) {
        m_ball.spotScale = Ball::kSpotHidden;
        fly(vec(0, 0.8, c.z), vec(0, -3.0, 0.5));
        m_blocks.stepBall(m_ball, m_venue);
        EXPECT_EQ(m_ball.bounces[0], c.recorded) << c.what;
        EXPECT_EQ(m_ball.spotScale == kFixedOne, c.spot) << c.what;
        EXPECT_GT(m_ball.velocity.y, Fixed{}) << c.what;
        EXPECT_TRUE(playing("bound")) << c.what;
    }
}

TEST_F(ServeBallStepTest, ABounceSoundsAboveATenthOfAUnitASecond) {
    struct Case {
        const char* what;
        double y, vy;
        bool sounds;
    };
    const Case cases[] = {
        {"about 0.17 after the bounce: the match would be silent", 0.7615, -0.17, true},
        {"about 0.07 after the bounce", 0.7612, -0.05, false},
    };
    for (const Case& c : cases) {
        fly(vec(0, c.y, 0.5), vec(0, c.vy, 0.5));
        m_blocks.stepBall(m_ball, m_venue);
        const Fixed vy = m_ball.velocity.y;
        ASSERT_GT(vy, Fixed{}) << c.what;
        if (c.sounds) {
            ASSERT_GT(vy, fx(0.1)) << c.what;
            ASSERT_LT(vy, fx(0.2)) << c.what;
        } else {
            ASSERT_LT(vy, fx(0.1)) << c.what;
        }
        EXPECT_EQ(playing("bound"), c.sounds) << c.what;
    }
}

TEST_F(ServeBallStepTest, BlocksComeBeforeTheTableAndAParkedBallStaysPut) {
    loadAllBlocks();
    start(1);
    flyInto(12);
    m_blocks.stepBall(m_ball, m_venue);
    EXPECT_EQ(m_blocks.score, 6);

    m_ball.setInPlay(false, 0);
    const Vec3 parked = m_ball.position;
    m_blocks.stepBall(m_ball, m_venue);
    EXPECT_EQ(m_ball.position, parked);
}

}  // namespace
