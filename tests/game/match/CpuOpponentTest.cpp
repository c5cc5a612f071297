/*
 * Checks the computer opponent from serve to end-of-point animation, with a random generator that
 * the tests script. A test writes the constants, calls init, picks a state with setState or
 * startEvent and then steps update or tick, while the ball is placed by hand and read back.
 * Decisions inside a step, such as the hit zone, the miss and the shot, are also called directly
 * through TestOpponent or as static functions. CountingOpponent replaces four operations to show
 * that the base's steps reach a derived class. Because draws are scripted, their order and number
 * are checked as well.
 */
#include "game/match/CpuOpponent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/scene3d/Camera.h"
#include "game/match/CharacterAnimator.h"
#include "game/match/CharacterBase.h"
#include "tests/game/match/MatchTestSupport.h"
#include "testing/NxaWriter.h"
#include "testing/RandomDraws.h"

namespace {

// scriptNextDraw stores value XOR this mask in s1, so that the generator's own XOR with the same
// mask gives value back as the next draw. That controls one draw only; a test that needs several
// in a row goes through scriptDraws.
constexpr std::uint32_t kRandomMask = 0x51549515u;

// The opponent with its inner steps in reach of the tests.
class TestOpponent final : public CpuOpponent {
public:
    using CpuOpponent::chooseTarget;
    using CpuOpponent::inHitZone;
    using CpuOpponent::missesReturn;
    using CpuOpponent::specialShot;
};

// A derived opponent, as the rally training's partner is: it replaces four operations and
// keeps tick, and counts what the base's steps call.
class CountingOpponent final : public CpuOpponent {
public:
    void serve() override { ++serves; }
    void move() override { ++moves; }
    // Counting without starting a swing leaves the animator idle, so the next update can decide on
    // a swing again at once. The rally test relies on that to see one hit per update.
    void chooseSwing() override { ++swingChoices; }
    bool hit() override {
        ++hits;
        return hitReturns;
    }

    int serves = 0;
    int moves = 0;
    int swingChoices = 0;
    int hits = 0;
    bool hitReturns = true;
};

struct Constant {
    const char* name;
    double value;
};

// The sample data's values of everything the opponent and the ball read.
const std::vector<Constant> kSampleConstants = {
    {"step_time", 0.033333},       {"gravity", -9.8},          {"ScoreHeight", 0.4},
    {"repulsion_const", 0.85},     {"fov", 0.75},              {"tgt_x", 0.0},
    {"tgt_y", 0.8},                {"tgt_z", 1.0},             {"ai_fastest_step", 0.06},
    {"move_ani_upper_limit", 2.0}, {"hit_ani_speed", 1.0},     {"ani_default_step", 1.0},
    {"ai_hit_near", 1.2},          {"ai_hit_far", 2.8},        {"ai_pos_z", 2.0},
    {"com_high_hei", 1.3},         {"table_bound_hei", 0.78},  {"serve_vel", 4.0},
    {"com_serve_wait", 45},        {"ai_level", 1},            {"ai_easy_level", 0},
    {"ai_hard_level", 3},          {"event_frame", 60},
};

// A game state with the sample constants, a ball set up on it and an opponent; figures and
// animations are loaded by the tests that need them.
class CpuOpponentTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // The ball takes values from the constants too, so they are written and loaded before it
        // is initialised.
        writeConstants({});
        m_ball.init(m_state);
    }
    ~CpuOpponentTest() override {
        // Both are destroyed after every test, although a test uses one of them at most, so
        // destroy has to accept an opponent that was never initialised.
        m_opponent.destroy();
        m_counting.destroy();
    }

    // The sample constants with changes (a value of its own, or left out when absent lists
    // it), read in again.
    void writeConstants(std::initializer_list<Constant> changes, std::initializer_list<const char*> absent = {}) {
        GameConstantsWriter w;
        w.group("opponent");
        // A name in absent wins over a change, and a change wins over the sample value. The file
        // is built from the sample each time, so changes made by an earlier call do not carry
        // over.
        auto write = [&](const Constant& c) {
            for (const char* name : absent)
                if (std::string(name) == c.name) return;
            for (const Constant& changed : changes)
                if (std::string(changed.name) == c.name) {
                    w.value(c.name, changed.value);
                    return;
                }
            w.value(c.name, c.value);
        };
        for (const Constant& c : kSampleConstants) write(c);
        // Changes whose name the sample lacks are added at the end; UseTestConfiguration gets into
        // the file this way.
        for (const Constant& changed : changes) {
            bool known = false;
            for (const Constant& c : kSampleConstants) known = known || std::string(c.name) == changed.name;
            if (!known) w.value(changed.name, changed.value);
        }
        w.end();
        ASSERT_TRUE(w.ok());
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        m_state->constants.load();
    }
    Fixed constant(const char* name) const { return m_state->constantsIndex->lookupValue(name); }

    // The sample's frame counts: idle 30, serve 40, swings 20, walks 20.
    void loadSampleMotions() {
        loadMotion(kAnimIdle, 30);
        loadMotion(kAnimServe, 40);
        for (std::int32_t s = kAnimSwingNearPlusX; s <= kAnimSwingFarPlusX; ++s) loadMotion(s, 20);
        loadMotion(kAnimWalkA, 20);
        loadMotion(kAnimWalkB, 20);
    }
    // Every event animation of the row (0 won, 1 lost, 2 scored, 3 conceded) with frames.
    void loadEventRow(std::int32_t row, std::uint16_t frames) {
        NxaData data;
        data.frameCount = frames;
        for (std::int32_t v = 0; v < CharacterAnimator::kEventVariants; ++v) {
            const std::string file = "event" + std::to_string(row) + std::to_string(v) + ".nxa";
            ASSERT_TRUE(m_data.write(file, nxaBytes(data)));
            // Rows are 6 slots wide, so row 2, variant 5 is slot 17. All variants get frames
            // because startEvent draws one at random.
            ASSERT_TRUE(m_state->assets.characterAnimations[row * 6 + v].load(file.c_str()));
        }
    }
    // Character c's figure: a plane under the root and, with a racket, the "swing" node at
    // kSwingOffset from the root.
    void loadFigure(std::int32_t c, bool withRacket) {
        NxfData data;
        // The child numbers are positions in data.nodes: the root is 0, the plane 1 and the racket
        // 2. They must follow the order of the push_back calls below.
        data.nodes.push_back(rootNode(withRacket ? std::vector<std::uint16_t>{1, 2} : std::vector<std::uint16_t>{1}));
        NxfNodeData plane = nxfPlaneMesh("hips", 0.2f, 0.9f);
        plane.parent = 0;
        data.nodes.push_back(plane);
        if (withRacket) {
            NxfNodeData swing;
            swing.name = "swing";
            swing.typeId = NxfId::kTransform;
            swing.parent = 0;
            swing.position[0] = 0.25f;
            swing.position[1] = 1.0f;
            swing.position[2] = -0.5f;
            data.nodes.push_back(swing);
        }
        loadModel(m_state->assets.characterModels[c], "ch0" + std::to_string(c) + "_a.nxf", data);
    }

    // The next draw of the game's generator becomes value.
    void scriptNextDraw(std::uint32_t value) { m_state->random.s1 = value ^ kRandomMask; }
    // The game's generator starts from a state whose first draws satisfy wanted.
    void scriptDraws(int count, const std::function<bool(const std::vector<std::uint32_t>&)>& wanted) {
        // The predicate sees the draws in the order the code will take them. The generator is left
        // just before the first, so the next call under test receives exactly those.
        ASSERT_TRUE(findRandomState(count, wanted, m_state->random)) << "no generator state gives those draws";
    }
    // The :: is needed: inside the class the plain name finds this one-argument member first and
    // hides the free function.
    std::vector<std::uint32_t> peekDraws(int count) const { return ::peekDraws(m_state->random, count); }
    int drawsSince(RandomState before) const { return drawsBetween(before, m_state->random); }

    Ball m_ball;
    TestOpponent m_opponent;
    CountingOpponent m_counting;
};

// ---- serve ----

TEST_F(CpuOpponentTest, ServeTargetsAreTheFiveSinglePrecisionPlacesTruncated) {
    struct Case {
        std::uint32_t draw;
        std::int32_t raw;
    };
    // The draw is taken modulo 5 as an unsigned number: 0xFFFFFFFE gives 4, where a signed -2
    // would give a negative index. 0.4 x 65536 is 26214.4 and 0.2 gives 13107.2, so cutting the
    // fraction yields the raw values.
    const Case cases[] = {{0, -26214}, {1, -13107}, {2, 0}, {3, 13107}, {4, 26214},
                          {5, -26214}, {0xFFFFFFFEu, 26214}, {9, 26214}};
    for (const Case& c : cases) EXPECT_EQ(CpuOpponent::serveTargetX(c.draw).raw, c.raw) << c.draw;
}

TEST_F(CpuOpponentTest, ServeAimsAtTheDrawnPlaceWithABounceOnItsOwnHalf) {
    m_opponent.init(m_state, &m_ball, 1);
    m_ball.position = vec(0.3, 0.9, 1.2);
    scriptNextDraw(3);
    m_opponent.serve();
    const Vec3 target{Fixed::fromRaw(13107), constant("table_bound_hei"), whole(-1)};
    const Vec3 want = solveShot(m_state, -constant("serve_vel"), vec(0.3, 0.9, 1.2), target, true);
    // A shot that cannot be solved is the zero vector, and the comparison below could then hold
    // for an opponent that left a resting ball alone. This line rules that out.
    EXPECT_NE(want.y.raw, 0);
    EXPECT_EQ(m_ball.velocity, want);
    EXPECT_EQ(m_ball.shotKind, kShotDrive);
    EXPECT_EQ(m_ball.lastHitter, 1);
    EXPECT_EQ(m_ball.nextBounce, 0) << "a serve: the own half first";
    EXPECT_EQ(m_ball.hitCount, 1);
    EXPECT_TRUE(playing("hit"));
}

TEST_F(CpuOpponentTest, ServeStateParksTheBallAndGoesIdle) {
    loadSampleMotions();
    m_opponent.init(m_state, &m_ball, 0);
    // Ball and opponent are first put into a condition from the middle of a match, so the checks
    // on the reset fields cannot pass on what init left behind.
    m_ball.setInPlay(true, 0);
    m_ball.setDead(true);
    m_ball.hitCount = 7;
    m_ball.velocity = vec(1, 2, 3);
    m_opponent.base.animator.setState(kAnimWalkA, 0);
    m_opponent.stepCount = 9;
    m_opponent.setState(1);
    EXPECT_EQ(m_opponent.base.state, 1);
    EXPECT_EQ(m_opponent.stepCount, 0);
    EXPECT_EQ(m_opponent.serveWait, 45);
    EXPECT_EQ(m_ball.position, (Vec3{Fixed{}, whole(5), constant("ai_hit_near")}));
    EXPECT_EQ(m_ball.velocity, Vec3{});
    EXPECT_FALSE(m_ball.inPlay);
    EXPECT_FALSE(m_ball.collides);
    EXPECT_FALSE(m_ball.dead);
    EXPECT_EQ(m_ball.hitCount, 0);
    EXPECT_EQ(m_ball.nextBounce, 0);
    EXPECT_EQ(m_opponent.base.animator.state(), kAnimIdle);
}

// The sample's timing: the serve animation from step 45, the ball off the racket at 65 (at the
// opponent's x, 0.9 m up), the rally once the 40 frames have run.
TEST_F(CpuOpponentTest, ServeAnimationStartsAtTheWaitAndTheBallLeavesTwentyStepsLater) {
    loadSampleMotions();
    m_opponent.init(m_state, &m_ball, 0);
    m_opponent.setState(1);
    m_opponent.base.position.x = fx(0.4);
    int animationStep = -1, releaseStep = -1, rallyStep = -1;
    Vec3 releasedAt;
    // Each step is noted the first time it is seen. The release follows the wait by 20 steps, 45 +
    // 20 = 65, while the animation is still running, and the limit of 200 ends the loop if the
    // rally never comes.
    for (int step = 0; step < 200 && rallyStep < 0; ++step) {
        m_opponent.update();
        if (animationStep < 0 && m_opponent.base.animator.isState(kAnimServe)) animationStep = step;
        if (releaseStep < 0 && m_ball.inPlay) {
            releaseStep = step;
            releasedAt = m_ball.position;
        }
        if (m_opponent.base.state == 2) rallyStep = step;
    }
    EXPECT_EQ(animationStep, 45);
    EXPECT_EQ(releaseStep, 65);
    EXPECT_EQ(releasedAt.x, fx(0.4));
    EXPECT_EQ(releasedAt.y, fx(0.9));
    EXPECT_EQ(releasedAt.z, constant("ai_hit_near"));
    EXPECT_EQ(m_ball.lastHitter, 1);
    // 40 frames count as finished once the time passes 38: the 39th advance.
    EXPECT_EQ(rallyStep, 45 + 38);
    EXPECT_EQ(m_opponent.stepCount, 1) << "the serve step counts on after the switch";
    EXPECT_EQ(m_opponent.base.animator.state(), kAnimIdle);
}

// A serve animation that ends before the ball would leave must still serve, at the step it
// ends, and the rally follows: with the ball left parked the match would wait forever.
TEST_F(CpuOpponentTest, AServeAnimationEndingEarlyServesAtItsEndThenRallies) {
    struct Case {
        const char* what;
        std::uint16_t serveFrames;   // 0: none loaded
        int wait;
        int serveStep;
    };
    // An animation counts as ended once its time passes its length less 2. With 10 frames the
    // ninth advance reaches 9, past 8, so it ends 8 steps after the wait; 19 frames end after 17.
    // With 22 frames the end and the regular release fall on the same step, 20 after the wait, and
    // must give one serve between them.
    const Case cases[] = {
        {"none loaded", 0, 45, 45},
        {"10 frames", 10, 45, 45 + 8},
        {"19 frames", 19, 5, 5 + 17},
        {"22 frames: it ends as the ball leaves, one serve", 22, 5, 5 + 20},
        {"no wait, none loaded", 0, 0, 0},
        {"a negative wait counts as none", 0, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loaded animation outlives init, so the case before would otherwise lend its frames
        // to a case with none.
        m_state->assets.motionAnimations[kAnimServe].unload();
        if (c.serveFrames > 0) loadMotion(kAnimServe, c.serveFrames);
        // The wait is copied from the constants when the serve state is entered, so the file has
        // to be rewritten before setState.
        writeConstants({{"com_serve_wait", static_cast<double>(c.wait)}});
        m_ball.init(m_state);
        m_opponent.init(m_state, &m_ball, 0);
        m_opponent.setState(1);
        int servedAt = -1, rallyAt = -1;
        for (int step = 0; step < 120 && rallyAt < 0; ++step) {
            m_opponent.update();
            if (servedAt < 0 && m_ball.inPlay) servedAt = step;
            if (m_opponent.base.state == 2) rallyAt = step;
        }
        EXPECT_EQ(servedAt, c.serveStep);
        EXPECT_EQ(rallyAt, c.serveStep);
        EXPECT_TRUE(m_ball.collides);
        EXPECT_EQ(m_ball.hitCount, 1);
        EXPECT_LT(m_ball.velocity.z.raw, 0) << "sent toward the player";
        EXPECT_EQ(m_ball.position.y, fx(0.9));
    }
}

// The regular release comes at step 65 and the animation ends at 83, so both occasions for a serve
// are passed in turn. hitCount would be 2 if the end of the animation served a second time.
TEST_F(CpuOpponentTest, AServeAnimationLongerThanTheTossServesOnce) {
    loadMotion(kAnimServe, 40);
    m_opponent.init(m_state, &m_ball, 0);
    m_opponent.setState(1);
    for (int step = 0; step < 200 && m_opponent.base.state == 1; ++step) m_opponent.update();
    EXPECT_EQ(m_opponent.base.state, 2);
    EXPECT_EQ(m_ball.hitCount, 1);
}

// ---- the rally's decisions ----

TEST_F(CpuOpponentTest, HitZoneTakesEveryBallBetweenTwoAndThreeElseTheNearFarWindowSideways) {
    m_opponent.init(m_state, &m_ball, 0);
    m_opponent.base.position.x = fx(0.5);
    struct Case {
        const char* what;
        double x, z, vz;
        bool in;
    };
    // Strictly between 2.0 and 3.0 neither the side distance nor the direction matters. Elsewhere
    // three things must hold: a depth from 1.2 to 2.8, a ball not coming back toward the player,
    // and at most 0.8 sideways. With the opponent at 0.5 the reach is -0.3 to 1.3, both ends
    // included.
    const Case cases[] = {
        {"deep, far aside, coming back", -1.8, 2.5, -3.0, true},
        {"just beyond 2.0", 3.0, 2.01, 1.0, true},
        {"just before 3.0", 3.0, 2.99, -1.0, true},
        {"at 2.0 exactly: the window decides, too far aside", 1.4, 2.0, 1.0, false},
        {"at 2.0 exactly, in reach", 1.3, 2.0, 1.0, true},
        {"at 3.0: past ai_hit_far", 0.5, 3.0, 1.0, false},
        {"in the window, in reach", 0.5, 1.5, 2.0, true},
        {"reach's edge on +x", 1.3, 1.5, 2.0, true},
        {"reach's edge on -x", -0.3, 1.5, 2.0, true},
        {"just past the reach", 1.31, 1.5, 2.0, false},
        {"coming back toward the player", 0.5, 1.5, -0.1, false},
        {"still, in reach", 0.5, 1.5, 0.0, true},
        {"before ai_hit_near", 0.5, 1.19, 2.0, false},
        {"at ai_hit_near", 0.5, 1.2, 2.0, true},
    };
    for (const Case& c : cases) {
        m_ball.position = vec(c.x, 1.0, c.z);
        m_ball.velocity = vec(0, 0, c.vz);
        EXPECT_EQ(m_opponent.inHitZone(), c.in) << c.what;
    }
}

TEST_F(CpuOpponentTest, MissesDependOnTheIncomingKindRoundLevelAndDepth) {
    m_opponent.init(m_state, &m_ball, 0);
    struct Case {
        const char* what;
        std::int32_t round, levelPlusOne, kind;
        std::uint32_t r;
        double z;
        bool misses;
    };
    // The limits fit c = round + levelPlusOne + 1: a special is returned while r is at most (c -
    // 2) x 10 and a smash up to c x 10. Round 0 with 1 gives c = 2, so limits 0 and 20; round 3
    // with 4 gives c = 8, so 60 and 80. The depth test comes on top: 200 modulo 100 is 0, yet the
    // ball at 2.7 is missed.
    const Case cases[] = {
        {"round 0 level 0: a special is returned only at r 0", 0, 1, kShotSpecial, 0, 2.0, false},
        {"round 0 level 0: r 1 misses the special", 0, 1, kShotSpecial, 1, 2.0, true},
        {"a smash is returned up to c x 10", 0, 1, kShotSmash, 20, 2.0, false},
        {"above c x 10 the smash is missed", 0, 1, kShotSmash, 21, 2.0, true},
        {"draws count modulo 100", 0, 1, kShotSmash, 121, 2.0, true},
        {"round 3 level 3: special up to 60", 3, 4, kShotSpecial, 60, 2.0, false},
        {"round 3 level 3: special from 61 missed", 3, 4, kShotSpecial, 61, 2.0, true},
        {"round 3 level 3: smash up to 80", 3, 4, kShotSmash, 80, 2.0, false},
        {"a drive is never missed by the draw", 0, 1, kShotDrive, 99, 2.6, false},
        {"a lob is never missed by the draw", 0, 1, kShotLob, 99, 1.5, false},
        {"beyond 2.6 deep every ball is missed", 0, 1, kShotDrive, 0, 2.61, true},
        {"by depth whatever the sign", 0, 1, kShotNormal, 100, -2.7, true},
        {"a returned special is still missed deep", 5, 4, kShotSpecial, 200, 2.7, true},
    };
    for (const Case& c : cases) {
        m_state->round = c.round;
        m_ball.shotKind = c.kind;
        m_ball.position = vec(0, 1.0, c.z);
        scriptNextDraw(c.r);
        const RandomState before = m_state->random;
        EXPECT_EQ(m_opponent.missesReturn(c.levelPlusOne), c.misses) << c.what;
        // The draw is taken even for a drive or a lob, whose result does not depend on it. A hit
        // therefore uses its draws in the same order whatever comes in.
        EXPECT_EQ(drawsSince(before), 1) << c.what;
    }
}

TEST_F(CpuOpponentTest, LevelComesFromTheDifficultyOrTheTestConfigurationAsASignedByte) {
    struct Case {
        const char* what;
        double testConfiguration;
        std::int32_t difficulty;
        double aiLevel;
        std::int32_t level;
    };
    // With the test configuration off, difficulty picks between ai_easy_level 0 and ai_hard_level
    // 3. With it on, ai_level counts instead, cut to a whole number and then to a signed byte: 200
    // - 256 = -56. Callers can therefore meet a negative level.
    const Case cases[] = {
        {"easy", 0.0, 0, 1, 0},
        {"hard", 0.0, 1, 1, 3},
        {"test configuration on", 1.0, 1, 2, 2},
        {"the switch is on only above 0.1", 0.1, 0, 2, 0},
        {"a test level wraps as a byte", 1.0, 0, 200, -56},
        {"its integer part", 1.0, 0, 4.9, 4},
    };
    m_opponent.init(m_state, &m_ball, 0);
    for (const Case& c : cases) {
        // init ran before this, so the changed values only show if level reads the constants at
        // each call.
        writeConstants({{"UseTestConfiguration", c.testConfiguration}, {"ai_level", c.aiLevel}});
        m_state->difficulty = c.difficulty;
        EXPECT_EQ(m_opponent.level(), c.level) << c.what;
    }
}

TEST_F(CpuOpponentTest, TargetsSpreadFromMinusPointFourToPointThreeNine) {
    m_opponent.init(m_state, &m_ball, 0);
    struct Case {
        std::uint32_t draw;
        std::int32_t xRaw;
    };
    // (n x 65536) / 100 truncated, less 26214 (0.4).
    const Case cases[] = {{0, -26214}, {40, 0}, {79, 51773 - 26214}, {80, -26214}, {161, 655 - 26214}};
    // The draw is reduced modulo 80, so 161 acts as 1: 655.36 is cut to 655, less 26214. The
    // largest, 79, gives 51773 - 26214 = 25559, just under 0.39.
    for (const Case& c : cases) {
        scriptNextDraw(c.draw);
        const Vec3 t = m_opponent.chooseTarget();
        EXPECT_EQ(t.x.raw, c.xRaw) << c.draw;
        EXPECT_EQ(t.y, constant("table_bound_hei"));
        EXPECT_EQ(t.z, whole(-1));
    }
}

TEST_F(CpuOpponentTest, SwingIsChosenByTheBallsSideDistanceAndHeight) {
    m_opponent.init(m_state, &m_ball, 0);
    m_opponent.base.position.x = fx(0.2);
    struct Case {
        const char* what;
        double ballX, ballY;
        std::int32_t swing;
    };
    // The overhead swing comes first and needs both a height above 1.2 and less than 0.5 sideways.
    // After that the side distance picks the swing: under 0.6 the near one, from 0.6 the lunge.
    // From the opponent's 0.2, a ball at 0.8 is exactly 0.6 away, and a ball straight ahead counts
    // as +x.
    const Case cases[] = {
        {"high and close: overhead", 0.5, 1.3, kAnimSwingHigh},
        {"high and close on -x: overhead", -0.2, 1.21, kAnimSwingHigh},
        {"close but at 1.2: the side's swing", 0.5, 1.2, kAnimSwingNearPlusX},
        {"high but 0.5 away: the side's swing", 0.7, 1.5, kAnimSwingNearPlusX},
        {"near on -x", -0.3, 1.0, kAnimSwingNearMinusX},
        {"just inside 0.6 on -x", -0.39, 1.0, kAnimSwingNearMinusX},
        {"0.6 away on -x: lunge", -0.4, 1.0, kAnimSwingFarMinusX},
        {"near on +x", 0.7, 0.9, kAnimSwingNearPlusX},
        {"0.6 away on +x: lunge", 0.8, 1.0, kAnimSwingFarPlusX},
        {"straight at it, low", 0.2, 0.9, kAnimSwingNearPlusX},
    };
    for (const Case& c : cases) {
        m_ball.position = vec(c.ballX, c.ballY, 2.0);
        m_opponent.chooseSwing();
        EXPECT_EQ(m_opponent.base.animator.state(), c.swing) << c.what;
        EXPECT_EQ(m_opponent.base.animator.time(), Fixed{}) << c.what;
    }
}

TEST_F(CpuOpponentTest, ShotChoiceByHeightDrawLevelAndRound) {
    struct Case {
        const char* what;
        std::int32_t swing;
        double y;
        std::int32_t r2, level, round;
        double speed;
        std::int32_t kind;
        bool voice;
    };
    const double high = 1.3;
    // A lunge is settled before the height. Otherwise the bands are above 1.3, above 1.1 and the
    // rest, with limits from b, which fits 5 x (round + level + 1): level 3 in round 5 gives 45,
    // and 2b - 10 = 80. A special has speed 0 here because specialShot sets its own. At level -3,
    // b is -10, so r2 = 0 fails the smash limit but is below b + 40 = 30 and gives a drive.
    const Case cases[] = {
        // level 1, round 0: b = 10, 2b - 10 = 10
        {"lunge lobs even high", kAnimSwingFarMinusX, 1.5, 0, 1, 0, -3.0, kShotLob, false},
        {"the other lunge too", kAnimSwingFarPlusX, 0.9, 99, 1, 0, -3.0, kShotLob, false},
        {"high, r2 below 2b - 10: special", kAnimSwingHigh, 1.31, 9, 1, 0, 0.0, kShotSpecial, false},
        {"high, r2 at 2b - 10: smash, no voice", kAnimSwingHigh, 1.31, 10, 1, 0, -10.0, kShotSmash, false},
        {"at com_high_hei itself: the middle band", kAnimSwingHigh, 1.3, 9, 1, 0, -10.0, kShotSmash, true},
        {"middle, r2 below b: smash with voice", kAnimSwingNearPlusX, 1.2, 9, 1, 0, -10.0, kShotSmash, true},
        {"middle, r2 at b: drive", kAnimSwingNearPlusX, 1.2, 10, 1, 0, -6.0, kShotDrive, false},
        {"middle, r2 below b + 40: drive", kAnimSwingNearPlusX, 1.11, 49, 1, 0, -6.0, kShotDrive, false},
        {"middle, r2 at b + 40: high lob", kAnimSwingNearMinusX, 1.2, 50, 1, 0, -4.0, kShotLob, false},
        {"low, r2 below 2b - 10: drive", kAnimSwingNearPlusX, 1.1, 9, 1, 0, -6.0, kShotDrive, false},
        {"low, r2 at 2b - 10: lob", kAnimSwingNearPlusX, 0.9, 10, 1, 0, -3.0, kShotLob, false},
        // level 0, round 0: b = 5, 2b - 10 = 0: no special, no low drive
        {"round 0 easy: high is never special", kAnimSwingHigh, 1.5, 0, 0, 0, -10.0, kShotSmash, false},
        {"round 0 easy: low is always the lob", kAnimSwingNearPlusX, 0.9, 0, 0, 0, -3.0, kShotLob, false},
        {"round 0 easy: middle smash below 5", kAnimSwingNearPlusX, 1.2, 4, 0, 0, -10.0, kShotSmash, true},
        {"round 0 easy: middle drive from 5", kAnimSwingNearPlusX, 1.2, 5, 0, 0, -6.0, kShotDrive, false},
        // level 3, round 5: b = 45, 2b - 10 = 80
        {"round 5 hard: special below 80", kAnimSwingHigh, 1.4, 79, 3, 5, 0.0, kShotSpecial, false},
        {"round 5 hard: smash from 80", kAnimSwingHigh, 1.4, 80, 3, 5, -10.0, kShotSmash, false},
        {"round 5 hard: low drive below 80", kAnimSwingNearPlusX, 0.8, 79, 3, 5, -6.0, kShotDrive, false},
        {"round 5 hard: middle smash below 45", kAnimSwingNearPlusX, 1.2, 44, 3, 5, -10.0, kShotSmash, true},
        {"round 5 hard: middle high lob from 85", kAnimSwingNearPlusX, 1.2, 85, 3, 5, -4.0, kShotLob, false},
        // a negative level (a wrapped byte) makes b negative
        {"negative b: no smash in the middle", kAnimSwingNearPlusX, 1.2, 0, -3, 0, -6.0, kShotDrive, false},
    };
    for (const Case& c : cases) {
        const CpuOpponent::Shot shot = CpuOpponent::chooseShot(c.swing, fx(c.y), fx(high), c.r2, c.level, c.round);
        EXPECT_EQ(shot.kind, c.kind) << c.what;
        EXPECT_EQ(shot.speed, fx(c.speed)) << c.what;
        EXPECT_EQ(shot.withVoice, c.voice) << c.what;
    }
}

// A hit draws the miss decision, the target and r2, in that order, and launches the chosen
// shot at that target; the smash voice takes one more draw.
TEST_F(CpuOpponentTest, HitLaunchesTheChosenShotAtTheDrawnTarget) {
    struct Case {
        const char* what;
        double y;
        std::uint32_t r2;
        double speed;
        std::int32_t kind;
        int draws;
    };
    // level 0 at easy, round 2: b = 15, 2b - 10 = 20.
    const Case cases[] = {
        {"low drive", 0.9, 7, -6.0, kShotDrive, 3},
        {"low lob", 0.9, 20, -3.0, kShotLob, 3},
        {"smash with its voice", 1.2, 14, -10.0, kShotSmash, 4},
        {"high lob", 1.2, 55, -4.0, kShotLob, 3},
    };
    m_state->round = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_opponent.init(m_state, &m_ball, 4);
        putBallBouncedOnFarHalf(m_ball, vec(0.1, c.y, 2.2), vec(0.2, -1.0, 3.0));
        const std::uint32_t targetDraw = 23;
        // The first draw is made 0 modulo 100 so that no incoming kind is missed, and the depth of
        // 2.2 stays inside 2.6. The second fixes the target and the third the shot; only after
        // those may the smash take its voice draw.
        scriptDraws(3, [&](const std::vector<std::uint32_t>& d) {
            return d[0] % 100 == 0 && d[1] % 80 == targetDraw && d[2] % 100 == c.r2;
        });
        const RandomState before = m_state->random;
        ASSERT_TRUE(m_opponent.hit());
        // 23 x 65536 / 100 is 15073 in whole numbers, and less 26214 it leaves -11141, about
        // -0.17. The integer arithmetic repeats the truncation in chooseTarget.
        const Vec3 target{Fixed::fromRaw(23 * 65536 / 100 - 26214), constant("table_bound_hei"), whole(-1)};
        EXPECT_EQ(m_ball.velocity, solveShot(m_state, fx(c.speed), vec(0.1, c.y, 2.2), target, false));
        EXPECT_EQ(m_ball.velocity.z, fx(c.speed));
        EXPECT_EQ(m_ball.shotKind, c.kind);
        EXPECT_EQ(m_ball.lastHitter, 1);
        EXPECT_EQ(m_ball.nextBounce, 1) << "a rally hit";
        EXPECT_EQ(m_ball.bounces[0], 0);
        EXPECT_EQ(m_opponent.swingTrail.colour, CpuOpponent::kSwingTrailColour);
        EXPECT_EQ(drawsSince(before), c.draws);
    }
}

// The draw of 50 is over the smash limit of 20, so hit returns false before it draws a target or
// r2. One draw in all, an unchanged velocity and the hidden trail colour together show that it
// stopped there.
TEST_F(CpuOpponentTest, AMissedHitLeavesTheBallAndTheTrailAlone) {
    m_opponent.init(m_state, &m_ball, 0);
    putBallBouncedOnFarHalf(m_ball, vec(0.1, 1.0, 2.2), vec(0.2, -1.0, 3.0));
    m_ball.shotKind = kShotSmash;
    const Vec3 velocity = m_ball.velocity;
    scriptNextDraw(50);   // above c x 10 = 20
    const RandomState before = m_state->random;
    EXPECT_FALSE(m_opponent.hit());
    EXPECT_EQ(m_ball.velocity, velocity);
    EXPECT_EQ(m_ball.lastHitter, 0);
    EXPECT_EQ(m_opponent.swingTrail.colour, CpuOpponent::kHiddenTrailColour);
    EXPECT_EQ(drawsSince(before), 1);
}

// ---- specials ----

TEST_F(CpuOpponentTest, EachCharactersSpecialFliesByItsModeWithItsBallValues) {
    struct Case {
        std::int32_t character;
        std::int32_t mode, skill;
        int draws;   // after the target's
    };
    // Character 3 takes two draws after the target, the first for its speed and the second for its
    // copies. Characters 0 and 5 take one for specialCount, and the others take none.
    const Case cases[] = {
        {0, kSpecialLowBounce, 0, 1}, {1, kSpecialReverse, 3, 0}, {2, kSpecialStraight, 4, 0},
        {3, kSpecialScatter, 5, 2},   {4, kSpecialTwin, 2, 0},    {5, kSpecialPhantom, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        // The opponent is initialised as character 2 in every case, so the kind of special must
        // come from the argument to specialShot and not from the figure.
        m_opponent.init(m_state, &m_ball, 2);
        putBallBouncedOnFarHalf(m_ball, vec(-0.2, 1.4, 2.1), vec(0.0, 1.0, 4.0));
        // 77 marks the fields a mode should leave alone; none of the draws below can produce it,
        // as they are taken modulo 5 or 50.
        m_ball.specialCount = 77;
        m_ball.copiesAbove = 77;
        m_ball.copiesBelow = 77;
        m_ball.scatterTimer = whole(9);
        m_ball.earlyPresses = 3;
        // Draws that tell the orders apart: the speed's bit and the copies differ.
        scriptDraws(3, [](const std::vector<std::uint32_t>& d) {
            // An odd d[1] gives character 3 its faster speed, 5. The unequal remainders make a
            // swap of d[1] and d[2] visible, and a nonzero d[2] modulo 5 keeps copiesAbove from
            // being 0.
            return (d[1] & 1u) == 1u && d[1] % 5 != d[2] % 5 && d[2] % 5 != 0 && d[1] % 50 != d[2] % 50;
        });
        const std::vector<std::uint32_t> d = peekDraws(3);
        const RandomState before = m_state->random;
        m_opponent.specialShot(c.character, false);

        const Vec3 target{Fixed::fromInt(static_cast<std::int32_t>(d[0] % 80)) / whole(100) - fx(0.4),
                          constant("table_bound_hei"), whole(-1)};
        const double speeds[] = {7.0, 10.0, 13.0, 5.0, 10.0, 11.0};
        const Fixed speed = fx(speeds[c.character]);
        EXPECT_EQ(m_ball.velocity, solveShot(m_state, -speed, vec(-0.2, 1.4, 2.1), target, false));
        EXPECT_EQ(m_ball.velocity.z, -speed);
        EXPECT_EQ(m_ball.shotKind, kShotSpecial);
        EXPECT_EQ(m_ball.specialMode, c.mode);
        EXPECT_EQ(m_ball.skill, c.skill);
        EXPECT_EQ(m_ball.scatterTimer, Fixed{});
        EXPECT_EQ(m_ball.earlyPresses, 0);
        EXPECT_EQ(m_ball.lastHitter, 1);
        EXPECT_EQ(drawsSince(before), 1 + c.draws) << "no voice when not asked";
        // The count stays for the modes that do not use it.
        std::int32_t wantCount = 77, wantAbove = 77, wantBelow = 77;
        if (c.character == 0) wantCount = static_cast<std::int32_t>(d[1] % 5);
        // Character 3 splits five copies: with d[2] modulo 5 equal to 2 there are 2 above and 3
        // below, and specialCount repeats the number above.
        if (c.character == 3) {
            wantCount = wantAbove = static_cast<std::int32_t>(d[2] % 5);
            wantBelow = 5 - wantAbove;
        }
        if (c.character == 5) wantCount = static_cast<std::int32_t>(d[1] % 50);
        EXPECT_EQ(m_ball.specialCount, wantCount);
        EXPECT_EQ(m_ball.copiesAbove, wantAbove);
        EXPECT_EQ(m_ball.copiesBelow, wantBelow);
    }
}

TEST_F(CpuOpponentTest, BunnyGirlsSpecialIsSlowerOnAnEvenDraw) {
    m_opponent.init(m_state, &m_ball, 3);
    putBallBouncedOnFarHalf(m_ball, vec(0.0, 1.4, 2.1), vec(0.0, 1.0, 4.0));
    // Only the lowest bit of the draw after the target counts: even gives 3, odd the 5 seen in the
    // test before.
    scriptDraws(2, [](const std::vector<std::uint32_t>& d) { return (d[1] & 1u) == 0u; });
    m_opponent.specialShot(3, false);
    EXPECT_EQ(m_ball.velocity.z, whole(-3));
}

// Round 3 at hard (b = 35): a high ball brings the special of the round's opponent, after the
// miss draw, the target, r2 and a second target; its voice is the figure's own.
TEST_F(CpuOpponentTest, AHighBallAtALateRoundBringsTheRoundOpponentsSpecial) {
    m_state->difficulty = 1;
    m_state->round = 3;
    m_state->roundOpponent[3] = 5;
    m_opponent.init(m_state, &m_ball, 5);
    putBallBouncedOnFarHalf(m_ball, vec(0.3, 1.45, 2.3), vec(0.0, 1.0, 4.0));
    // With b = 35 the special's limit is 2b - 10 = 60, so d[2] has to stay below it, and d[0] at
    // most 20 avoids a miss. specialShot draws its own target, d[3], which is kept different from
    // d[1] so that aiming at the first one would fail.
    scriptDraws(5, [](const std::vector<std::uint32_t>& d) {
        return d[0] % 100 <= 20 && d[2] % 100 < 60 && d[1] % 80 != d[3] % 80 && d[4] % 50 != d[1] % 50;
    });
    const std::vector<std::uint32_t> d = peekDraws(5);
    const RandomState before = m_state->random;
    ASSERT_TRUE(m_opponent.hit());
    EXPECT_EQ(m_ball.shotKind, kShotSpecial);
    EXPECT_EQ(m_ball.specialMode, kSpecialPhantom);
    EXPECT_EQ(m_ball.specialCount, static_cast<std::int32_t>(d[4] % 50));
    const Vec3 second{Fixed::fromInt(static_cast<std::int32_t>(d[3] % 80)) / whole(100) - fx(0.4),
                      constant("table_bound_hei"), whole(-1)};
    EXPECT_EQ(m_ball.velocity, solveShot(m_state, whole(-11), vec(0.3, 1.45, 2.3), second, false));
    EXPECT_EQ(drawsSince(before), 6) << "five, and the special voice";
    EXPECT_EQ(m_opponent.swingTrail.colour, CpuOpponent::kSwingTrailColour);
}

// ---- moving ----

TEST_F(CpuOpponentTest, MoveFollowsATenthOfTheGapHalvedNearTheNetAndCapped) {
    loadSampleMotions();
    struct Case {
        const char* what;
        double x, ballX, ballZ;
        std::int32_t dxRaw;
        std::int32_t walk;
    };
    // 0.1 is raw 6553; 0.2 is raw 13107; 0.06 reads back as raw 3932.
    const Case cases[] = {
        {"a tenth of the gap", 0.0, 0.2, 2.8, 1310, kAnimWalkB},
        {"halved near the net", 0.0, 0.2, 1.0, 655, kAnimWalkB},
        {"halved on the far side's near zone too", 0.0, 0.2, -2.49, 655, kAnimWalkB},
        {"toward -x, floored", 0.0, -0.2, 2.8, -1311, kAnimWalkA},
        {"toward -x halved, floored", 0.0, -0.2, 1.0, -656, kAnimWalkA},
        {"capped at ai_fastest_step", 0.0, 1.5, 2.8, 3932, kAnimWalkB},
        {"capped on -x", 0.5, -1.5, 2.5, -3932, kAnimWalkA},
        {"level with the ball", 0.3, 0.3, 2.8, 0, kAnimWalkA},
    };
    // The gap of 0.2 is raw 13107; times 6553 and shifted down it is 1310, and halving gives 655.
    // Products round toward minus infinity, so the mirrored cases give -1311 and -656 instead of
    // the same sizes. The cap applies to the result: a tenth of 1.5 is 0.15, held at 0.06.
    for (const Case& c : cases) {
        m_opponent.init(m_state, &m_ball, 0);
        m_ball.position = vec(c.ballX, 1.0, c.ballZ);
        m_opponent.base.position = vec(c.x, 0.4, 0.7);
        m_opponent.move();
        EXPECT_EQ(m_opponent.base.position.x.raw, fx(c.x).raw + c.dxRaw) << c.what;
        // The figure starts at height 0.4 and depth 0.7 so that these checks see move put it back
        // on the floor and at ai_pos_z in the same call.
        EXPECT_EQ(m_opponent.base.position.y, Fixed{}) << c.what;
        EXPECT_EQ(m_opponent.base.position.z, whole(2)) << c.what;
        EXPECT_EQ(m_opponent.base.animator.state(), c.walk) << c.what;
        const std::int32_t magnitude = c.dxRaw < 0 ? -c.dxRaw : c.dxRaw;
        // The walk animation advances by 32 times the distance moved, with a floor of 327 raw,
        // about 0.005, on that distance. A step of 0.06 therefore advances it by 1.92, still under
        // the limit of 2.0, and standing level with the ball by about 0.16.
        const std::int32_t walkRaw = 32 * (magnitude < 327 ? 327 : magnitude);
        EXPECT_EQ(m_opponent.base.animator.time().raw, walkRaw) << c.what;
    }
}

TEST_F(CpuOpponentTest, MoveKeepsAWalkRunningAndCapsItsSpeed) {
    loadSampleMotions();
    writeConstants({{"ani_default_step", 3.0}, {"move_ani_upper_limit", 1.5}});
    m_opponent.init(m_state, &m_ball, 0);
    m_ball.position = vec(1.0, 1.0, 2.8);
    // kAnimWalkB is already the walk that a ball on +x asks for, so it must go on from time 5. The
    // step of 0.06 would advance it by 1.92, and the limit of 1.5 brings the total to 6.5.
    m_opponent.base.animator.setState(kAnimWalkB, 0);
    m_opponent.base.animator.addTime(whole(5));
    m_opponent.move();
    EXPECT_EQ(m_opponent.base.animator.state(), kAnimWalkB);
    EXPECT_EQ(m_opponent.base.animator.time(), whole(5) + constant("move_ani_upper_limit"));
}

TEST_F(CpuOpponentTest, MoveLoopsAFinishedWalk) {
    loadSampleMotions();
    m_opponent.init(m_state, &m_ball, 0);
    m_ball.position = vec(1.0, 1.0, 2.8);
    m_opponent.base.animator.setState(kAnimWalkB, 0);
    m_opponent.base.animator.addTime(whole(17));
    m_opponent.move();   // 17 + 1.9: past 18, the end of 20 frames
    EXPECT_EQ(m_opponent.base.animator.state(), kAnimWalkB);
    // The loop restarts at 0 and drops the overshoot.
    EXPECT_EQ(m_opponent.base.animator.time(), Fixed{});
}

TEST_F(CpuOpponentTest, MoveStaysOnTheCourtsWidthAndThenIdles) {
    loadSampleMotions();
    struct Case {
        const char* what;
        double x, ballX;
        double wantX;
    };
    // From 1.99 the capped step of 0.06 leads to 2.05, which is set back to 2.0. Reaching the side
    // also replaces the walk by idle, which has then advanced by one default step in the same
    // call.
    const Case cases[] = {{"past +2.0", 1.99, 3.0, 2.0}, {"past -2.0", -1.98, -3.0, -2.0}};
    for (const Case& c : cases) {
        m_opponent.init(m_state, &m_ball, 0);
        m_ball.position = vec(c.ballX, 1.0, 2.8);
        m_opponent.base.position.x = fx(c.x);
        m_opponent.move();
        EXPECT_EQ(m_opponent.base.position.x, fx(c.wantX)) << c.what;
        EXPECT_EQ(m_opponent.base.animator.state(), kAnimIdle) << c.what;
        EXPECT_EQ(m_opponent.base.animator.time(), constant("ani_default_step")) << c.what << ": advanced once";
    }
}

TEST_F(CpuOpponentTest, MoveStopsForADeadOrGivenUpBall) {
    loadSampleMotions();
    struct Case {
        const char* what;
        bool dead, missed;
        std::int32_t before;
        Fixed wantTime;
    };
    // A call that has to leave the walk switches to idle and stops at time 0; only when the
    // opponent was idle already does the animation advance. The position must stay whole,
    // including the height and depth that a normal move would overwrite.
    const Case cases[] = {
        {"dead ball, walking", true, false, kAnimWalkA, Fixed{}},
        {"given up, walking", false, true, kAnimWalkB, Fixed{}},
        {"given up, already idle: the idle advances", false, true, kAnimIdle, whole(1)},
    };
    for (const Case& c : cases) {
        m_opponent.init(m_state, &m_ball, 0);
        m_ball.position = vec(1.5, 1.0, 2.8);
        m_ball.setDead(c.dead);
        m_opponent.missed = c.missed;
        m_opponent.base.animator.setState(c.before, 0);
        m_opponent.base.position = vec(0.2, 0.3, 2.2);
        m_opponent.move();
        EXPECT_EQ(m_opponent.base.position, vec(0.2, 0.3, 2.2)) << c.what;
        EXPECT_EQ(m_opponent.base.animator.state(), kAnimIdle) << c.what;
        EXPECT_EQ(m_opponent.base.animator.time(), c.wantTime) << c.what;
    }
}

// ---- the rally step ----

TEST_F(CpuOpponentTest, ALungeMovesTheFigureWhenItEndsAndTheMoveClampsIt) {
    struct Case {
        const char* what;
        std::int32_t swing;
        double x;
        bool ballDead, missed;
        double wantX;
    };
    // A finished lunge shifts x by -1.68 or +1.46. From -0.5 that gives -2.18, and the move that
    // follows in the same tick brings it to -2.0. With the ball dead or given up, move leaves the
    // position alone, so the figure stays outside the side limit.
    const Case cases[] = {
        {"-x lunge", kAnimSwingFarMinusX, 0.3, true, false, 0.3 - 1.68},
        {"+x lunge", kAnimSwingFarPlusX, -0.3, true, false, -0.3 + 1.46},
        {"-x lunge past the side, clamped", kAnimSwingFarMinusX, -0.5, false, false, -2.0},
        {"past the side but the ball is dead: left there", kAnimSwingFarMinusX, -0.5, true, false, -0.5 - 1.68},
        {"past the side, the ball given up: left there", kAnimSwingFarPlusX, 1.0, false, true, 1.0 + 1.46},
        {"+x lunge past the side, clamped", kAnimSwingFarPlusX, 1.0, false, false, 2.0},
    };
    for (const Case& c : cases) {
        m_opponent.init(m_state, &m_ball, 0);   // no animations: every swing has ended
        m_opponent.setState(2);
        // The ball lies far out on the side the figure starts from, so in the clamped cases
        // following it cannot pull the figure back inside and hide the clamp.
        m_ball.position = vec(c.x < 0 ? -3.0 : 3.0, 1.0, 2.8);
        m_ball.velocity = vec(0, 0, -1.0);
        m_ball.setInPlay(true, 0);
        m_ball.setDead(c.ballDead);
        m_opponent.missed = c.missed;
        m_opponent.base.position.x = fx(c.x);
        m_opponent.base.animator.setState(c.swing, 0);
        m_opponent.tick();
        const double got = toDouble(m_opponent.base.position.x);
        EXPECT_NEAR(got, c.wantX, 0.0001) << c.what;
    }
}

TEST_F(CpuOpponentTest, ASwingRunsAtTheHitSpeedUntilItEnds) {
    loadSampleMotions();
    writeConstants({{"hit_ani_speed", 1.5}});
    m_opponent.init(m_state, &m_ball, 0);
    m_opponent.setState(2);
    m_ball.position = vec(0, 1.0, -1.0);
    m_ball.velocity = vec(0, 0, -1.0);
    m_opponent.base.animator.setState(kAnimSwingNearPlusX, 0);
    m_opponent.tick();
    EXPECT_EQ(m_opponent.base.animator.time(), constant("hit_ani_speed"));
    EXPECT_EQ(m_opponent.base.position.x, Fixed{}) << "no move while swinging";
}

TEST_F(CpuOpponentTest, TheRallyStepReachesADerivedOpponentsOperations) {
    loadSampleMotions();
    // State changes and updates go through a base reference, so the counts show that the base's
    // own steps reach the overrides by virtual dispatch.
    CpuOpponent& opponent = m_counting;
    m_counting.init(m_state, &m_ball, 0);
    opponent.setState(2);

    // Idle with the ball going straight: no move; sideways: a move.
    m_ball.position = vec(0, 1.0, -1.0);
    m_ball.velocity = vec(0, 0, -2.0);
    opponent.update();
    EXPECT_EQ(m_counting.moves, 0);
    m_ball.velocity = vec(0.5, 0, -2.0);
    opponent.update();
    EXPECT_EQ(m_counting.moves, 1);
    EXPECT_EQ(m_counting.swingChoices, 0);
    EXPECT_EQ(m_counting.hits, 0);

    // Bounced on the far half, going away, in the zone: a swing is chosen and the ball hit.
    putBallBouncedOnFarHalf(m_ball, vec(0.1, 1.0, 2.2), vec(0.2, 1.0, 3.0));
    opponent.update();
    EXPECT_EQ(m_counting.swingChoices, 1);
    EXPECT_EQ(m_counting.hits, 1);
    EXPECT_FALSE(m_counting.missed);

    // A hit that says it missed gives the ball up: no swing and no hit on it any more.
    m_counting.hitReturns = false;
    opponent.update();
    EXPECT_EQ(m_counting.hits, 2);
    EXPECT_TRUE(m_counting.missed);
    opponent.update();
    EXPECT_EQ(m_counting.hits, 2);
    // The update that missed still chose a swing, which makes 2; the one after it added neither a
    // choice nor a hit.
    EXPECT_EQ(m_counting.swingChoices, 2);

    // The next rally state forgets it.
    opponent.setState(2);
    EXPECT_FALSE(m_counting.missed);
}

TEST_F(CpuOpponentTest, TheServeStepReachesADerivedOpponentsServe) {
    CpuOpponent& opponent = m_counting;
    m_counting.init(m_state, &m_ball, 0);
    writeConstants({{"com_serve_wait", 3}});
    loadMotion(kAnimServe, 40);
    opponent.setState(1);
    // With a wait of 3 the release falls on step 3 + 20 = 23. Steps count from 0, so these 23
    // calls cover 0 to 22 and the next one serves.
    for (int step = 0; step < 23; ++step) opponent.update();
    EXPECT_EQ(m_counting.serves, 0);
    opponent.update();
    EXPECT_EQ(m_counting.serves, 1);
    EXPECT_TRUE(m_ball.inPlay) << "the base placed and released the ball";
}

TEST_F(CpuOpponentTest, RallyHitsOnlyAfterOneBounceOnItsHalf) {
    struct Case {
        const char* what;
        std::int32_t first, second;
        bool hits;
    };
    // A hit needs bounces[1] to be 1, the far half, and bounces[2] to be still 0. A second bounce,
    // or a first one on the near half, -1, rules it out.
    const Case cases[] = {
        {"one far bounce", 1, 0, true},
        {"no bounce yet", 0, 0, false},
        {"bounced on the near half", -1, 0, false},
        {"bounced twice", 1, 1, false},
    };
    for (const Case& c : cases) {
        m_counting.init(m_state, &m_ball, 0);
        m_counting.setState(2);
        // init does not know the counters of the derived class, so a hit from the case before has
        // to be cleared by hand.
        m_counting.hits = 0;
        putBallBouncedOnFarHalf(m_ball, vec(0.1, 1.0, 2.2), vec(0.2, 1.0, 3.0));
        m_ball.bounces[1] = c.first;
        m_ball.bounces[2] = c.second;
        m_counting.tick();
        EXPECT_EQ(m_counting.hits, c.hits ? 1 : 0) << c.what;
    }
}

// A decided miss idles the opponent for the rest of the rally.
TEST_F(CpuOpponentTest, AGivenUpBallIdlesTheOpponent) {
    loadSampleMotions();
    m_opponent.init(m_state, &m_ball, 0);
    m_opponent.setState(2);
    putBallBouncedOnFarHalf(m_ball, vec(0.1, 1.0, 2.7), vec(0.9, 1.0, 3.0));   // beyond 2.6: missed
    m_opponent.update();
    EXPECT_TRUE(m_opponent.missed);
    const Fixed x = m_opponent.base.position.x;
    // The swing plays out; then the opponent stays idle where it is.
    for (int step = 0; step < 30; ++step) {
        // The ball drifts 0.1 aside at each step, so an opponent still following would change x.
        // It was only 0.1 away when the swing was chosen, which gives a near swing, and so no
        // lunge shifts the figure at the end.
        m_ball.position.x = m_ball.position.x + fx(0.1);
        m_opponent.update();
    }
    EXPECT_EQ(m_opponent.base.position.x, x);
    EXPECT_EQ(m_opponent.base.animator.state(), kAnimIdle);
}

// ---- events ----

TEST_F(CpuOpponentTest, EventsPickTheirAnimationInARandomVariantWithoutAVoice) {
    struct Case {
        std::int32_t kind;
        std::int32_t animation;
    };
    // The kind numbers are not the row numbers of loadEventRow: kind 2 is a scored point, which
    // uses row 2, but kind 4 is a won match in row 0.
    const Case cases[] = {{2, kAnimScored}, {3, kAnimConceded}, {4, kAnimWonMatch}, {5, kAnimLostMatch}};
    for (const Case& c : cases) {
        m_opponent.init(m_state, &m_ball, 1);
        m_opponent.base.position.x = fx(1.2);
        m_opponent.eventEnded = true;
        scriptNextDraw(17);   // variant 5
        const RandomState before = m_state->random;
        m_opponent.startEvent(c.kind);
        EXPECT_EQ(m_opponent.base.state, 3) << c.kind;
        EXPECT_EQ(m_opponent.eventKind, c.kind);
        EXPECT_FALSE(m_opponent.eventEnded);
        EXPECT_EQ(m_opponent.stepCount, 0);
        EXPECT_EQ(m_opponent.base.position.x, Fixed{});
        EXPECT_EQ(m_opponent.base.animator.state(), c.animation);
        EXPECT_EQ(m_opponent.base.animator.variant(), 5);
        EXPECT_EQ(drawsSince(before), 1) << "the variant only: no voice";
    }
}

TEST_F(CpuOpponentTest, AnEventEndsAfterEventFrameStepsAndHoldsItsLastFrame) {
    loadEventRow(2, 48);
    writeConstants({{"event_frame", 60}});
    m_opponent.init(m_state, &m_ball, 1);
    m_ball.setInPlay(true, 0);
    m_ball.setDead(true);
    m_opponent.startEvent(2);
    // The end comes only once the step count has passed event_frame: after 61 updates the event
    // still runs, and the 62nd ends it. The same update clears the ball's dead flag.
    for (int step = 0; step < 61; ++step) m_opponent.update();
    EXPECT_FALSE(m_opponent.eventEnded);
    EXPECT_TRUE(m_ball.dead);
    m_opponent.update();
    EXPECT_TRUE(m_opponent.eventEnded);
    EXPECT_FALSE(m_ball.dead);
    // 48 frames end once past 46: held from then on.
    EXPECT_EQ(m_opponent.base.animator.time(), whole(47));
}

TEST_F(CpuOpponentTest, TheOpponentIsNotDrawnDuringEvents) {
    loadFigure(2, true);
    loadSampleMotions();
    m_opponent.init(m_state, &m_ball, 2);
    // The player's view down the table.
    Camera view;
    view.setProjection(fx(0.75), whole(1), whole(50), 320, 240);
    view.setLookAt(vec(0, 1.4, -3.0), vec(0, 0.8, 1.0), vec(0, 1, 0));
    m_opponent.setState(2);
    for (int frame = 0; frame < 2; ++frame) {   // two trail points: a strip of four vertices
        // Each update adds a trail point from the render before it, so render has to come first in
        // the loop.
        m_opponent.render(&view);
        m_opponent.update();
    }
    m_device.clearEvents();
    m_opponent.render(&view);
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 2) << "the figure and the trail";
    m_device.clearEvents();
    m_opponent.startEvent(3);
    m_opponent.render(&view);
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 0);
}

// ---- the racket's trail ----

TEST_F(CpuOpponentTest, TheTrailFollowsTheRacketOfTheLastRender) {
    loadFigure(2, true);
    m_opponent.init(m_state, &m_ball, 2);
    EXPECT_EQ(m_opponent.swingTrail.capacity(), 30);
    EXPECT_EQ(m_opponent.swingTrail.width().raw, 5570);
    EXPECT_EQ(m_opponent.swingTrail.colour, CpuOpponent::kHiddenTrailColour);
    ASSERT_NE(m_opponent.swingPoint, nullptr);
    m_opponent.setState(2);
    m_opponent.base.position = vec(0.5, 0.0, 2.0);
    m_opponent.render(&m_opponent.base.camera);
    // update takes the racket's place from the last render, not from base.position: 0.5 + 0.25 =
    // 0.75 and 2.0 - 0.5 = 1.5. A point computed from the new position would lie at x 1.75.
    m_opponent.base.position = vec(1.5, 0.0, 2.0);   // not drawn there yet
    m_opponent.update();
    ASSERT_EQ(m_opponent.swingTrail.count(), 1);
    const Vec3 p = m_opponent.swingTrail.point(0);
    EXPECT_NEAR(toDouble(p.x), 0.75, 0.001);
    EXPECT_NEAR(toDouble(p.y), 1.0, 0.001);
    EXPECT_NEAR(toDouble(p.z), 1.5, 0.001);
}

TEST_F(CpuOpponentTest, AFigureWithoutItsRacketNodeLeavesNoTrail) {
    struct Case {
        const char* what;
        bool loaded, withRacket;
    };
    const Case cases[] = {{"no swing node", true, false}, {"figure not loaded", false, false}};
    for (const Case& c : cases) {
        // The figures belong to the shared assets and outlast init, so the one the first case
        // loaded is removed before the second case asks for none.
        m_state->assets.characterModels[1].unload();
        if (c.loaded) loadFigure(1, c.withRacket);
        m_opponent.init(m_state, &m_ball, 1);
        EXPECT_EQ(m_opponent.swingPoint, nullptr) << c.what;
        m_opponent.setState(2);
        for (int frame = 0; frame < 5; ++frame) {
            m_opponent.render(&m_opponent.base.camera);
            m_opponent.update();
        }
        EXPECT_EQ(m_opponent.swingTrail.count(), 0) << c.what;
    }
}

// ---- hostile set-ups ----

TEST_F(CpuOpponentTest, WithoutConstantsFiguresOrAnimationsAMatchStillRuns) {
    writeConstants({}, {"com_serve_wait", "ai_hit_near", "ai_hit_far", "ai_fastest_step", "serve_vel",
                        "event_frame", "ani_default_step", "move_ani_upper_limit", "hit_ani_speed",
                        "table_bound_hei", "com_high_hei", "ai_pos_z", "ai_easy_level"});
    m_opponent.init(m_state, &m_ball, 9);   // no such character: no model
    EXPECT_EQ(m_opponent.base.model, nullptr);
    // With no wait and no serve animation the first update serves and goes on to the rally, and
    // with no event_frame the event further down ends within three updates.
    m_opponent.setState(1);
    m_opponent.update();
    EXPECT_TRUE(m_ball.inPlay) << "served at once";
    EXPECT_EQ(m_opponent.base.state, 2);
    // The ball is put back at depth 2.5 with one far bounce before every update, so the rally step
    // keeps meeting a ball in the hit zone while the values are missing.
    for (int step = 0; step < 100; ++step) {
        m_ball.position = vec(0.01 * step, 1.0, 2.5);
        m_ball.velocity = vec(0.1, 0, 1.0);
        m_ball.bounces[1] = 1;
        m_opponent.render(&m_opponent.base.camera);
        m_opponent.update();
    }
    m_opponent.startEvent(4);
    for (int step = 0; step < 3; ++step) m_opponent.update();
    EXPECT_TRUE(m_opponent.eventEnded) << "an event of 0 steps";
}

TEST_F(CpuOpponentTest, BeforeInitNothingHappens) {
    EXPECT_FALSE(m_opponent.loaded);
    EXPECT_EQ(m_opponent.base.state, 4);
    m_opponent.setState(1);
    m_opponent.startEvent(2);
    m_opponent.update();
    m_opponent.render(nullptr);
    // State 4 is what an opponent has before init, and setState and startEvent must not move it
    // from there.
    EXPECT_EQ(m_opponent.base.state, 4);
    // Two calls in a row, and the fixture's destructor makes a third: destroy has to be
    // repeatable.
    m_opponent.destroy();
    m_opponent.destroy();
}

TEST_F(CpuOpponentTest, InitStandsAtTheStartDepthIdle) {
    loadSampleMotions();
    m_opponent.init(m_state, &m_ball, 3);
    EXPECT_TRUE(m_opponent.loaded);
    EXPECT_EQ(m_opponent.base.side, 1);
    EXPECT_EQ(m_opponent.base.character, 3);
    EXPECT_EQ(m_opponent.base.model, &m_state->assets.characterModels[3]);
    EXPECT_EQ(m_opponent.base.position, (Vec3{Fixed{}, Fixed{}, constant("ai_pos_z")}));
    EXPECT_EQ(m_opponent.base.animator.state(), kAnimIdle);
    EXPECT_EQ(m_opponent.base.animator.speed(), constant("ani_default_step"));
    EXPECT_EQ(m_opponent.base.state, 4) << "init leaves the state to the match";
}

}  // namespace
