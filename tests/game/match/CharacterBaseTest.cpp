/*
 * Checks the shared match character against the sample constants: the shot solver, the walk
 * between lanes, the sideways keys and the camera. The solver is first tried on bare numbers
 * through solveShotWith; then solveShot's velocity is given to a ball, and move and applyGravity
 * are stepped until it reaches the target. The other tests place character and ball by hand, call
 * one operation and read back the public fields. SetUp has to write and load the constants file
 * before the character is initialised, since its camera takes values from it.
 */
#include "game/match/CharacterBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "framework/math/FixedMath.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

constexpr Fixed kG = Fixed::fromRaw(-642252);   // -9.8 as the constants file gives it

// A game state with the character constants of the sample data, the near side's character
// standing at the centre, and a ball the test places.
class CharacterBaseTest : public MatchTest {
protected:
    CharacterBaseTest() { m_writeConstants = false; }
    void SetUp() override {
        MatchTest::SetUp();
        GameConstantsWriter w;
        w.group("ball")
            .value("step_time", 0.033333)
            .value("gravity", -9.8)
            .value("ScoreHeight", 0.4)
            .value("repulsion_const", 0.85)
            .end();
        w.group("character")
            .value("fov", 0.75)
            .value("tgt_x", 0)
            .value("tgt_y", 0.8)
            .value("tgt_z", 1.0)
            .value("nc_x_step", 0.05)
            .value("nc_x_width", 0.5)
            .value("nc_y_target", 0.8)
            .value("nc_y_source", 1.4)
            .value("CamNearZAbs", 3.0)
            .value("CamFarZAbs", 3.6)
            .value("CamZMoveSpeed", 0.3)
            .value("nc_up_down_velocity", 3.0)
            .end();
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(m_state->constants.load());
        m_ball.setUp(m_state);
        m_ball.setInPlay(true, 0);
        m_base.init(m_state, &m_ball, 0);
        m_state->keys[kKeyLeft] = 1;
        m_state->keys[kKeyRight] = 2;
    }
    void TearDown() override { m_ball.release(); }

    static constexpr std::int32_t kLeft = 1;
    static constexpr std::int32_t kRight = 2;
    Ball m_ball;
    CharacterBase m_base;
};

// The flight time is a magnitude, so a ball hit away from the target still gets a positive t. In
// numbers, x is -0.6 / 0.6 = -1.0, and y is -0.12 / 0.6 = -0.2 plus 4.9 x 0.6 = 2.94, about 2.74.
TEST(SolveShotTest, StraightArcsTakeTheFlightTimeFromTheDepthAndSpeed) {
    const Vec3 start = vec(0.2, 0.9, -2.0);
    const Vec3 target = vec(-0.4, 0.78, 1.0);
    for (const double speed : {5.0, -5.0}) {
        const Vec3 v = solveShotWith(kG, fx(0.85), fx(speed), start, target, false);
        // |3.0 / 5.0| = 0.6, raw 39321, whichever way the ball is hit.
        const Fixed t = Fixed::fromRaw(39321);
        EXPECT_EQ(v.z, fx(speed));
        EXPECT_EQ(v.x, (target.x - start.x) / t) << speed;
        EXPECT_EQ(v.y, (target.y - start.y) / t - (kG * fx(0.5)) * t) << speed;
    }
}

// A zero vector is how the solver reports that it found no shot. Equal depths would make the
// flight time 0 and speed 0 would divide by zero, so both are tried with and without a bounce.
TEST(SolveShotTest, ImpossibleShotsGiveNoVelocity) {
    struct Case {
        const char* what;
        double speed, repulsion;
        Vec3 start, target;
        bool bounce;
    };
    const Case cases[] = {
        {"target at the start's depth", 5.0, 0.85, vec(0, 0.9, -1.0), vec(0.3, 0.76, -1.0), false},
        {"bounce target at the start's depth", 5.0, 0.85, vec(0, 0.9, -1.0), vec(0.3, 0.76, -1.0), true},
        {"speed 0", 0.0, 0.85, vec(0, 0.9, -2.0), vec(0, 0.76, 1.0), false},
        {"speed 0 with bounce", 0.0, 0.85, vec(0, 0.9, -2.0), vec(0, 0.76, 1.0), true},
        {"no repulsion: no bounce can be planned", 4.0, 0.0, vec(0, 0.9, -2.0), vec(0, 0.76, 1.0), true},
        // From so high that no bounce and rise fits the flight time: W < 0.
        {"no real root", 10.0, 0.85, vec(0, 5.76, -2.0), vec(0, 0.76, 1.0), true},
    };
    for (const Case& c : cases) {
        const Vec3 v = solveShotWith(kG, fx(c.repulsion), fx(c.speed), c.start, c.target, c.bounce);
        EXPECT_EQ(v, Vec3{}) << c.what;
    }
}

// At 0.033333 s a step, the first case covers 3.0 x 0.0333 = 0.1 a step, so its 2.8 of depth takes
// 28 steps; the others take 12 and 9.
TEST_F(CharacterBaseTest, StraightShotsFlownStepByStepReachTheirTargets) {
    struct Case {
        Vec3 start, target;
        double speed;
    };
    // Depths a whole number of steps apart, so a step lands on the target's depth.
    const Case cases[] = {
        {vec(0.2, 0.9, -2.0), vec(-0.3, 0.78, 0.8), 3.0},
        {vec(-0.4, 1.3, -1.8), vec(0.5, 0.78, 0.8), 6.5},
        {vec(0.0, 1.0, 2.0), vec(0.35, 0.78, -1.0), -10.0},
    };
    for (const Case& c : cases) {
        m_ball.position = c.start;
        m_ball.velocity = solveShot(m_state, fx(c.speed), c.start, c.target, false);
        const bool forward = c.speed > 0;
        int steps = 0;
        // The 0.01 margin ends the flight on the step that lands at the target even when rounding
        // leaves it a hair short; without it one more step would overshoot by 0.1 or more. The cap
        // of 200 stops the loop if the solver returned no velocity.
        while ((forward ? m_ball.position.z < c.target.z - fx(0.01) : m_ball.position.z > c.target.z + fx(0.01)) &&
               steps++ < 200) {
            // Adding only velocity x time here would leave the first case about 9.8 x 0.93 x 0.033
            // / 2 = 0.15 too high, so the 0.01 tolerance also holds move to counting gravity
            // within the step.
            m_ball.move();
            m_ball.applyGravity();
        }
        EXPECT_NEAR(toDouble(m_ball.position.x), toDouble(c.target.x), 0.01) << c.speed;
        EXPECT_NEAR(toDouble(m_ball.position.y), toDouble(c.target.y), 0.01) << c.speed;
        EXPECT_NEAR(toDouble(m_ball.position.z), toDouble(c.target.z), 0.01) << c.speed;
    }
}

TEST_F(CharacterBaseTest, BouncingShotsComeDownOnTheHittersOwnHalfThenTheOther) {
    // Flies until the ball comes down through the target's height; returns the depth there.
    auto flyDown = [this](Fixed height) {
        // Both conditions are needed: after the bounce the ball starts just below the height but
        // rising, and without the test on velocity the second flight would end at once.
        for (int steps = 0; steps < 200 && !(m_ball.position.y < height && m_ball.velocity.y < Fixed{}); ++steps) {
            m_ball.move();
            m_ball.applyGravity();
        }
        return toDouble(m_ball.position.z);
    };
    // Multiplying by side mirrors the setting through the net, and multiplying the returned depth
    // by side folds it back, so one set of comparisons serves both hitters.
    for (const double side : {1.0, -1.0}) {
        const Vec3 start = vec(0.1, 0.9, -2.2 * side);
        const Vec3 target = vec(0.3 * side, 0.76, 1.0 * side);
        m_ball.position = start;
        m_ball.velocity = solveShot(m_state, fx(4.0 * side), start, target, true);
        ASSERT_NE(m_ball.velocity, Vec3{}) << side;
        EXPECT_LT(m_ball.velocity.y, Fixed{}) << "the ball goes down to the table first";
        const double first = flyDown(target.y) * side;
        EXPECT_LT(first, 0.0) << "first contact on the hitter's half, side " << side;
        EXPECT_GT(first, -2.2) << side;
        // The table gives the ball back as the game's bounce does: reflected and damped.
        m_ball.velocity.y = -m_ball.velocity.y;
        m_ball.velocity = m_ball.velocity.scale(kRepulsion);
        const double second = flyDown(target.y) * side;
        EXPECT_GT(second, 0.0) << "then over the net, side " << side;
        EXPECT_LT(second, 1.37) << "and onto the table, side " << side;
    }
}

// Raw values show the edge: 0.049 is 3211 and the step of 0.05 is 3276, exactly 65 apart, so the
// step is taken and runs slightly past the lane. 0.048 is 3145, 131 short, and the character
// stays.
TEST_F(CharacterBaseTest, WalkToTheLaneGoesByWholeSteps) {
    struct Case {
        double lane, x;
        double after;
    };
    const Case cases[] = {
        {0.075, 0.0, 0.05},         // 1.5 steps away: one step, then half a step short
        {0.05, 0.0, 0.05},          // exactly a step
        {0.049, 0.0, 0.05},         // within the 65-raw slack of a step
        {0.048, 0.0, 0.0},          // short of it
        {-0.5, 0.0, -0.05},
        {-0.02, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        m_base.laneX = fx(c.lane);
        m_base.position.x = fx(c.x);
        m_base.stepToLane();
        EXPECT_NEAR(toDouble(m_base.position.x), c.after, 1e-4) << c.lane;
    }
    m_base.laneX = fx(0.075);
    m_base.position.x = Fixed{};
    for (int i = 0; i < 5; ++i) m_base.stepToLane();
    EXPECT_NEAR(toDouble(m_base.position.x), 0.05, 1e-4) << "it stays half a step away";
}

TEST_F(CharacterBaseTest, SidewaysKeysMoveTheLaneOneOrTwoSteps) {
    struct Case {
        const char* what;
        double lane, x;
        std::int32_t key;
        bool ballComing;
        double crossing;   // where the coming ball crosses z = -2.0
        double after;
    };
    // Lanes lie at -0.5, 0 and 0.5, one nc_x_width apart. A key moves the lane by one unless a
    // coming ball will cross wide on that side; then a character on the opposite lane goes
    // straight across. A lane that differs from x means the character is still walking, and the
    // key is dropped.
    const Case cases[] = {
        {"right from the middle", 0.0, 0.0, kRight, false, 0.0, 0.5},
        {"right at the right lane does nothing", 0.5, 0.5, kRight, true, 0.9, 0.5},
        {"right while walking is ignored", 0.5, 0.0, kRight, false, 0.0, 0.5},
        {"right from the middle, ball wide right", 0.0, 0.0, kRight, true, 0.6, 0.5},
        {"right from the left, ball wide right: two steps", -0.5, -0.5, kRight, true, 0.6, 0.5},
        {"right from the left, ball in the middle: one step", -0.5, -0.5, kRight, true, 0.4, 0.0},
        {"left from the right, ball wide left: two steps", 0.5, 0.5, kLeft, true, -0.6, -0.5},
        {"left from the middle", 0.0, 0.0, kLeft, false, 0.0, -0.5},
        {"another key does nothing", 0.0, 0.0, 7, true, 0.9, 0.0},
    };
    for (const Case& c : cases) {
        m_base.laneX = fx(c.lane);
        m_base.position.x = fx(c.x);
        // From (c.crossing - 0.3, 1.0, 0.5) at (0.3 / 2.5 x 4.0, 0, -4.0): 2.5 m to go in 0.625 s.
        m_ball.position = vec(c.crossing - 0.3, 1.0, 0.5);
        m_ball.velocity = c.ballComing ? vec(0.48, 0.0, -4.0) : vec(0.0, 0.0, 4.0);
        m_base.aimSideways(c.key);
        EXPECT_NEAR(toDouble(m_base.laneX), c.after, 1e-4) << c.what;
    }
    // Twice while walking: once.
    m_base.laneX = Fixed{};
    m_base.position.x = Fixed{};
    m_ball.velocity = vec(0, 0, 4.0);
    m_base.aimSideways(kRight);
    m_base.aimSideways(kRight);
    EXPECT_NEAR(toDouble(m_base.laneX), 0.5, 1e-4);
}

TEST_F(CharacterBaseTest, FollowCameraStaysWithinItsDepthsAndLooksHalfwayToTheCentre) {
    struct Case {
        const char* what;
        double ballZ;
        std::int32_t state;
        bool dead;
        double lookZ;
        double eyeZ;
    };
    // The eye distances fit 3.0 minus 0.3 times the look depth, kept between 3.0 and 3.6: at -1.6
    // that is 3.0 + 0.48 = 3.48, while at 1.6 it would be 2.52 and is held at 3.0.
    const Case cases[] = {
        {"ball at the net", 0.0, 2, false, 0.0, -3.0},
        {"ball far: look held at 1.6, eye pulled in but not closer than 3.0", 3.0, 2, false, 1.6, -3.0},
        {"ball near: the eye backs off, at most 3.6", -3.0, 2, false, -1.6, -3.48},
        {"serve state looks at the centre", -1.0, 1, false, 0.0, -3.0},
        {"dead ball looks at the centre", -1.0, 2, true, 0.0, -3.0},
    };
    for (const Case& c : cases) {
        m_ball.position = vec(0.4, 1.0, c.ballZ);
        m_ball.dead = c.dead;
        m_base.state = c.state;
        m_base.position = vec(0.3, 0, -2.2);
        const Camera* camera = m_base.followCamera(0);
        EXPECT_NEAR(toDouble(camera->target.z), c.lookZ, 1e-4) << c.what;
        EXPECT_NEAR(toDouble(camera->target.y), 0.8, 1e-4) << c.what;
        EXPECT_NEAR(toDouble(camera->target.x), 0.15, 1e-4) << c.what;
        EXPECT_NEAR(toDouble(camera->eye.z), c.eyeZ, 1e-4) << c.what;
        // Step 0 of the sway: cos 0 moves the eye 0.01 aside, sin 0 keeps its height.
        EXPECT_NEAR(toDouble(camera->eye.x), 0.31, 1e-4) << c.what;
        EXPECT_NEAR(toDouble(camera->eye.y), 1.4, 1e-4) << c.what;
    }
    const RecordingDevice3D::Event* loaded = m_device.last(RecordingDevice3D::Kind::Matrix);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->matrix, m_base.camera.projection) << "the camera went into the device";

    // A camera past the net keeps its side: the distance is clamped, not the sign.
    m_state->constantsIndex = nullptr;
    // Half of -3 raw is -1.5. A product shifted down gives -2, where a division by 2 would cut
    // toward zero to -1.
    m_base.position.x = Fixed::fromRaw(-3);
    const Camera* camera = m_base.followCamera(0);
    EXPECT_EQ(camera->target.x.raw, -2) << "half of -3 raw is taken as a product, rounding down";
}

// The angle grows by 3 degrees a step. At 30 it is 90 degrees, so the eye has sunk by the full
// 0.03 to 1.37 with no sideways shift; at 45 it is 135 degrees, giving 1.385 and -0.007. The
// squared sine makes the height bob twice for each sideways swing.
TEST_F(CharacterBaseTest, FollowCameraSwaysWithTheStepCount) {
    m_base.state = 2;
    m_ball.position = vec(0, 1.0, 0);
    for (const std::int32_t n : {0, 15, 30, 45}) {
        const Camera* camera = m_base.followCamera(n);
        const double a = 3.0 * n * 3.14159265 / 180.0;
        EXPECT_NEAR(toDouble(camera->eye.y), 1.4 - 0.03 * std::sin(a) * std::sin(a), 2e-4) << n;
        EXPECT_NEAR(toDouble(camera->eye.x), 0.01 * std::cos(a), 2e-4) << n;
    }
}

// SetUp has already run init once, so lane and position are changed first to show that a second
// init clears them.
TEST_F(CharacterBaseTest, InitPlacesTheCharacterAndItsCamera) {
    m_base.laneX = fx(0.5);
    m_base.position = vec(1, 2, 3);
    m_base.init(m_state, &m_ball, 1);
    EXPECT_EQ(m_base.position, Vec3{});
    EXPECT_EQ(m_base.laneX, Fixed{});
    EXPECT_EQ(m_base.side, 1);
    EXPECT_EQ(m_base.camera.fieldOfView, fx(0.75));
    EXPECT_EQ(m_base.camera.nearZ, whole(1));
    EXPECT_EQ(m_base.camera.farZ, whole(50));
    EXPECT_EQ(m_base.camera.viewportWidth, Device3D::screenWidth());
    EXPECT_EQ(m_base.camera.target, vec(0, 0.8, 1.0));
}

}  // namespace
