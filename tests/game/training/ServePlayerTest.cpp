#include "game/training/ServePlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "tests/game/training/ServeTestSupport.h"

namespace {

class ServePlayerTest : public ServeTest {
protected:
    void SetUp() override {
        ServeTest::SetUp();
        m_ball.setUp(m_state);
        m_player.init(m_state, &m_ball);
        m_player.setState(ServePlayer::kStateServe);
    }
    void TearDown() override { m_ball.release(); }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) m_player.tick();
    }
    // Button 1 once the player has settled; the serve leaves on the 19th tick after.
    void tossByKey() {
        m_player.stepCount = ServePlayer::kTossSettleSteps + 1;
        m_player.controlDown(kButton1);
        ASSERT_EQ(m_player.tossCount, 1);
    }

    Ball m_ball;
    ServePlayer m_player;
};

TEST_F(ServePlayerTest, TheAimTurnsADegreeATickUpToTheRangeAndBothKeysCancel) {
    struct Case {
        const char* what;
        bool left, right;
        int ticks;
        std::int32_t aim;
    };
    const Case cases[] = {
        {"no key", false, false, 30, 0},
        {"right for 5", false, true, 5, 5},
        {"left for 5", true, false, 5, -5},
        {"right held past the range", false, true, 40, 15},
        {"left held past the range", true, false, 40, -15},
        {"both", true, true, 40, 0},
    };
    for (const Case& c : cases) {
        m_player.setState(ServePlayer::kStateServe);
        if (c.left) m_player.controlDown(kLeft);
        if (c.right) m_player.controlDown(kRight);
        ticks(c.ticks);
        EXPECT_EQ(m_player.aim, c.aim) << c.what;
        m_player.controlUp(kLeft);
        m_player.controlUp(kRight);
        ticks(3);
        EXPECT_EQ(m_player.aim, c.aim) << c.what << ": released";
    }
}

TEST_F(ServePlayerTest, TheServesTargetFollowsTheAimSymmetrically) {
    m_player.aimArrowTransform();
    EXPECT_EQ(m_player.aimTargetX, Fixed{});
    for (const std::int32_t aim : {1, 7, 15}) {
        m_player.aim = aim;
        m_player.aimArrowTransform();
        const Fixed right = m_player.aimTargetX;
        m_player.aim = -aim;
        m_player.aimArrowTransform();
        // The angle's product rounds down on both sides, so the mirror is within a few 65536ths.
        EXPECT_NEAR(m_player.aimTargetX.raw, -right.raw, 4) << aim;
        // 2.2 tan(aim), with pi taken as 3.1415.
        EXPECT_NEAR(asDouble(right), 2.2 * std::tan(aim * 3.1415 / 180.0), 0.001) << aim;
    }
}

TEST_F(ServePlayerTest, TheArrowPointsWhereTheServeGoes) {
    loadArrow();
    for (const std::int32_t aim : {-15, -4, 0, 9, 15}) {
        m_player.setState(ServePlayer::kStateServe);
        m_player.aim = aim;
        m_player.aimArrowTransform();
        const Matrix4& m = root(m_state->assets.aimArrow)->world;
        // Row 3 is where the arrow lies; row 2 is where its +z (its point) goes.
        const Vec3 at{m.at(3, 0), m.at(3, 1), m.at(3, 2)};
        const Vec3 along{m.at(2, 0), m.at(2, 1), m.at(2, 2)};
        EXPECT_EQ(at, vec(0, 0.76, -1.2)) << aim;
        EXPECT_NEAR(std::hypot(asDouble(along.x), asDouble(along.z)), 2.0, 0.001) << aim;
        // Toward the serve's target at depth 1.0: the same direction, its side included.
        const Vec3 toTarget = Vec3{m_player.aimTargetX, fx(0.76), kFixedOne} - at;
        EXPECT_NEAR(asDouble(along.x) * asDouble(toTarget.z), asDouble(along.z) * asDouble(toTarget.x), 0.002) << aim;
        EXPECT_EQ(along.x > Fixed{}, aim > 0) << aim;
        EXPECT_EQ(along.x < Fixed{}, aim < 0) << aim;
        // And the serve itself leaves to that side.
        m_player.serveBall(m_player.aimTargetX, kFixedOne);
        EXPECT_EQ(m_ball.velocity.x > Fixed{}, aim > 0) << aim;
        EXPECT_EQ(m_ball.velocity.x < Fixed{}, aim < 0) << aim;
    }
}

TEST_F(ServePlayerTest, ButtonOneTossesOnlyOnceSettledInTheMiddleBeforeTheServe) {
    struct Case {
        const char* what;
        std::int32_t steps;
        double x;
        bool served;
        std::int32_t tossCount;
        bool tosses;
    };
    const Case cases[] = {
        {"settled", 21, 0, false, 0, true},
        {"within the first 20 steps", 20, 0, false, 0, false},
        {"just inside the middle", 21, 0.49, false, 0, true},
        {"off the middle", 21, -0.5, false, 0, false},
        {"after the serve", 21, 0, true, 0, false},
        {"already tossed", 21, 0, false, 3, false},
    };
    for (const Case& c : cases) {
        m_player.setState(ServePlayer::kStateServe);
        m_state->sound.stopAll();
        m_player.stepCount = c.steps;
        m_player.position.x = fx(c.x);
        m_player.served = c.served;
        m_player.tossCount = c.tossCount;
        const std::int32_t hits = m_ball.hitCount;
        m_player.controlDown(kButton1);
        EXPECT_EQ(m_ball.inPlay, c.tosses) << c.what;
        EXPECT_EQ(m_player.tossCount, c.tosses ? 1 : c.tossCount) << c.what;
        if (!c.tosses) continue;
        EXPECT_EQ(m_ball.position, (Vec3{fx(c.x), fx(0.9), fx(-1.2)})) << c.what;
        // Up at the speed that turns round after 10 steps: 9.8 x 10 x the step time.
        EXPECT_EQ(m_ball.velocity, (Vec3{Fixed{}, (fx(9.8) * Fixed::fromInt(10)) * m_ball.stepTime, Fixed{}}))
            << c.what;
        // Only the bounce record is cleared: no hit and no sound yet.
        EXPECT_EQ(m_ball.nextBounce, 0) << c.what;
        EXPECT_EQ(m_ball.hitCount, hits) << c.what;
        EXPECT_FALSE(playing("hit")) << c.what;
    }
}

TEST_F(ServePlayerTest, TheTossComesByItselfOnceTheStepsPassTheLimit) {
    struct Case {
        const char* what;
        double limit;
        std::int32_t stepsBefore;   // the step count of the tick that tosses
    };
    const Case cases[] = {
        {"whole limit", 150, 151},
        {"a limit between steps", 150.5, 151},
        {"none: at once", 0, 1},
        // 32768 steps do not fit 16.16: widened, they are still past the limit.
        {"past what 16.16 holds", 32767, 32768},
    };
    for (const Case& c : cases) {
        writeConstants({}, {{"ServiceTimeLimit", c.limit}});
        m_player.setState(ServePlayer::kStateServe);
        m_player.stepCount = c.stepsBefore - 1;
        m_player.tick();
        EXPECT_EQ(m_player.tossCount, 0) << c.what;
        m_player.tick();
        EXPECT_TRUE(m_ball.inPlay) << c.what;
        // The automatic toss counts its first step in its own tick.
        EXPECT_EQ(m_player.tossCount, 2) << c.what;
    }
}

TEST_F(ServePlayerTest, TheServeLeavesOnTossStepNineteenAtTheAim) {
    m_player.controlDown(kRight);
    ticks(6);
    m_player.controlUp(kRight);
    ASSERT_EQ(m_player.aim, 6);
    tossByKey();
    ticks(18);
    EXPECT_FALSE(m_player.served);
    EXPECT_EQ(m_player.tossCount, 19);
    m_player.tick();
    EXPECT_TRUE(m_player.served);
    EXPECT_EQ(m_player.tossCount, 1);
    const Vec3 from = vec(0, 0.9, -1.2);
    EXPECT_EQ(m_ball.position, from);
    EXPECT_EQ(m_ball.velocity, solveShot(m_state, fx(4.0), from, {m_player.aimTargetX, fx(0.76), kFixedOne}, true));
    EXPECT_EQ(m_ball.lastHitter, 0);
    EXPECT_EQ(m_ball.nextBounce, 0);   // a serve: its own half first
    EXPECT_EQ(m_ball.hitCount, 1);
    EXPECT_EQ(m_ball.shotKind, kShotDrive);
    EXPECT_TRUE(playing("hit"));

    // Served: keys no longer aim, and the aim stays for the flight.
    m_player.controlDown(kLeft);
    EXPECT_FALSE(m_player.leftHeld);
    ticks(3);
    EXPECT_EQ(m_player.aim, 6);
}

TEST_F(ServePlayerTest, ADeadServeMakesTheNextServeReady) {
    tossByKey();
    ticks(19);
    ASSERT_TRUE(m_player.served);
    m_player.tick();
    EXPECT_TRUE(m_player.served);   // still flying

    m_ball.position.y = fx(0.3);   // below "ScoreHeight"
    m_player.tick();
    EXPECT_FALSE(m_player.served);
    EXPECT_EQ(m_player.aim, 0);
    EXPECT_EQ(m_player.aimTargetX, Fixed{});
    EXPECT_FALSE(m_ball.inPlay);
    EXPECT_FALSE(m_ball.dead);
    EXPECT_EQ(m_ball.hitCount, 0);
    EXPECT_EQ(m_ball.position, vec(0, 5.0, -0.5));
    EXPECT_EQ(m_player.stepCount, 1);
}

TEST_F(ServePlayerTest, TheArrowIsStillThereAfterALeaveAndEnter) {
    loadArrow();
    m_player.aim = 10;
    m_player.aimArrowTransform();
    // A graphics reset leaves and enters the screen again: release, then init.
    m_player.release();
    m_player.init(m_state, &m_ball);
    ASSERT_TRUE(m_state->assets.aimArrow.isLoaded());
    EXPECT_EQ(root(m_state->assets.aimArrow)->world.at(2, 0), Fixed{});   // turned back to aim 0
    m_device.clearEvents();
    m_player.renderAimArrow(m_player.updateCamera());
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 1);
}

}  // namespace
