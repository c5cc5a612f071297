/*
 * The tests here drive a MatchPlayer through its start, serve, rally and event states and check
 * what each one does to the ball, the player, the sounds and the figure. Time passes only through
 * tick(), while key presses act at once between ticks, so most expected values are exact step
 * counts. The player works on the fixture's ball and on the game state with its constants, random
 * draws, sounds and models. No test steps the ball itself; they place it by hand where a case
 * needs it. A character choice or a newly loaded model calls for start() again, because init() is
 * what binds them to the player.
 */
#include "game/match/MatchPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/math/FixedMath.h"
#include "framework/scene3d/TransformNode.h"
#include "game/match/CharacterBase.h"
#include "testing/NxaWriter.h"
#include "tests/game/match/PlayerTestSupport.h"

namespace {

// A root, a dynamic transform "hips" under it and a flat square under that, so an event
// animation moves something that draws.
NxfData figureModel() {
    // Parent and child numbers are positions in data.nodes: root is 0, hips 1 and plane 2. The
    // push order therefore has to match the links, or the plane would no longer hang under hips.
    NxfData data;
    data.nodes.push_back(rootNode({1}));
    NxfNodeData hips;
    hips.name = "hips";
    hips.typeId = NxfId::kTransform;
    hips.parent = 0;
    hips.children = {2};
    data.nodes.push_back(hips);
    NxfNodeData plane = nxfPlaneMesh("plane", 0.3f, 0.0f);
    plane.parent = 1;
    data.nodes.push_back(plane);
    return data;
}

// frames keys moving "hips" to x = frame.
std::string slideAnimation(std::uint16_t frames) {
    // Each frame adds one x, y, z triple after the default values are cleared, so 10 frames give
    // keys at x = 0 to 9 and the animated x reads directly as the frame number.
    NxaData data;
    data.frameCount = frames;
    data.flags = 1;
    NxaChannelData c;
    c.name = "hips";
    c.position.values.clear();
    for (std::uint16_t f = 0; f < frames; ++f) c.position.values.insert(c.position.values.end(), {float(f), 0.0f, 0.0f});
    data.channels.push_back(c);
    return nxaBytes(data);
}

// Adds to the shared player fixture a player that is already initialised as character 0, plus
// helpers that count steps. A test that needs another character or model calls start() again on
// the same object.
class MatchPlayerTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start(0);
    }
    // The player of character, initialised as the match screen does.
    void start(std::int32_t character) {
        // The character must be in the game state before init(), which picks the model from it.
        // The reset() between them keeps the previous run's state out of the new one.
        m_state->playerCharacter = character;
        m_player.reset();
        m_player.init(m_state, &m_ball, 0);
    }
    void ticks(std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) m_player.tick();
    }
    // Press and release happen with no tick between them, so the held flag is down again before
    // the next step. A tapped side key can move the lane but does not turn the aim or steer a
    // shot.
    void tap(ControlCode code) {
        m_player.controlDown(code);
        m_player.controlUp(code);
    }
    // Ticks in the serve state until the serve leaves; returns how many it took (0 when it
    // did not within limit).
    std::int32_t ticksToServe(std::int32_t limit) {
        // Counting starts at 1, which leaves 0 free to mean failure. The served flag must be clear
        // on entry, otherwise the first tick would be reported as the serve.
        for (std::int32_t n = 1; n <= limit; ++n) {
            m_player.tick();
            if (m_player.served) return n;
        }
        return 0;
    }
    // Reads the pose from the character model in the shared assets, where the animator writes it,
    // not from the player. The node is not checked for null, so a model with "hips" has to be
    // loaded first.
    double hipsX() const {
        const auto* hips = static_cast<const TransformNode*>(m_state->assets.characterModels[m_player.character].node("hips"));
        return toDouble(hips->animated.position.x);
    }
    // Looks the constant up at the moment of the call, so an expectation follows whatever
    // writeConstants() has put in the table.
    Fixed value(const char* name) const { return m_state->constantsIndex->lookupValue(name); }

    MatchPlayer m_player;
};

// Covers three players: one never given a game state, whose tick and keys must leave it in the
// start state, one with a valid character, and one whose character number has no model.
TEST_F(MatchPlayerTest, ANewPlayerWaitsAndInitTakesTheChosenCharacter) {
    MatchPlayer fresh;
    EXPECT_EQ(fresh.state, MatchPlayer::kStateStart);
    EXPECT_EQ(fresh.eventKind, MatchPlayer::kEventNone);
    fresh.tick();
    fresh.controlDown(kAttack);   // no game state yet: nothing to compare keys with
    EXPECT_EQ(fresh.state, MatchPlayer::kStateStart);

    start(3);
    EXPECT_EQ(m_player.character, 3);
    EXPECT_EQ(m_player.model, &m_state->assets.characterModels[3]);
    EXPECT_EQ(m_player.animator.model(), m_player.model);
    EXPECT_EQ(m_player.animator.state(), kAnimIdle);
    EXPECT_EQ(m_player.animator.speed(), value("ani_default_step"));
    EXPECT_EQ(m_player.position, (Vec3{Fixed{}, Fixed{}, value("pos_z")}));
    EXPECT_EQ(m_player.state, MatchPlayer::kStateStart);
    EXPECT_EQ(m_player.tossCount, 0);

    start(9);
    EXPECT_EQ(m_player.model, nullptr) << "no such character: no model";
    // An event is the state in which render() draws the figure, so this really takes the path that
    // would use the null model.
    m_player.startEvent(MatchPlayer::kEventScored);
    m_player.tick();
    m_player.render(&m_player.camera);
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 0);
}

TEST_F(MatchPlayerTest, EachStateSetsWhatItOwns) {
    // Everything the serve is expected to reset is first set to something else, so that a reset
    // left out of setState() shows up as a failure.
    m_player.position.x = fx(0.5);
    m_player.laneX = fx(0.5);
    m_player.served = true;
    m_player.leftHeld = m_player.rightHeld = true;
    m_player.tossCount = 7;
    m_player.aim = -4;
    m_player.stepCount = 30;
    m_ball.markHit(1, false);
    m_ball.setDead(true);
    m_ball.velocity = vec(1, 2, 3);

    m_player.setState(MatchPlayer::kStateServe);
    EXPECT_EQ(m_ball.position, vec(0, 5.0, -0.5));
    EXPECT_EQ(m_ball.velocity, Vec3{});
    EXPECT_FALSE(m_ball.inPlay);
    EXPECT_FALSE(m_ball.collides);
    EXPECT_EQ(m_ball.nextBounce, 0) << "cleared for a serve";
    EXPECT_FALSE(m_ball.dead);
    EXPECT_EQ(m_ball.hitCount, 0);
    EXPECT_EQ(m_player.position.x, Fixed{});
    EXPECT_EQ(m_player.laneX, Fixed{});
    EXPECT_FALSE(m_player.served);
    EXPECT_FALSE(m_player.leftHeld || m_player.rightHeld);
    EXPECT_EQ(m_player.tossCount, 0);
    EXPECT_EQ(m_player.aim, 0);
    EXPECT_EQ(m_player.stepCount, 0);

    // Entering the rally drops the net touch left from the serve and restarts the step count,
    // which the follow camera's sway also reads.
    m_ball.netTouched = true;
    m_player.stepCount = 5;
    m_player.setState(MatchPlayer::kStateRally);
    EXPECT_FALSE(m_ball.netTouched);
    EXPECT_EQ(m_player.stepCount, 0);
    EXPECT_EQ(m_player.state, MatchPlayer::kStateRally);

    m_player.eventEnded = true;
    m_player.setState(MatchPlayer::kStateEvent);
    EXPECT_FALSE(m_player.eventEnded);
}

// The step check is strict: 21 ticks leave stepCount at 21, which is past 20, while 20 ticks are
// not enough. The centre is the open range between -0.5 and 0.5, so a player exactly on either
// edge is refused.
TEST_F(MatchPlayerTest, AKeyTossNeedsTwentyStepsTheCentreAndNoTossYet) {
    struct Case {
        const char* what;
        std::int32_t stepsBefore;
        double x;
        ControlCode key;
        bool tossedBefore;
        bool tosses;
    };
    const Case cases[] = {
        {"after 21 steps at the centre", 21, 0, kAttack, false, true},
        {"after 20 steps", 20, 0, kAttack, false, false},
        {"just inside the centre", 21, 0.5 - 1 / 65536.0, kAttack, false, true},
        {"at 0.5", 21, 0.5, kAttack, false, false},
        {"at -0.5", 21, -0.5, kAttack, false, false},
        {"the defence key", 21, 0, kDefend, false, false},
        {"a second toss", 21, 0, kAttack, true, false},
    };
    for (const Case& c : cases) {
        m_player.setState(MatchPlayer::kStateServe);
        // Set after setState(), because entering the serve puts the player back at x = 0.
        m_player.position.x = fx(c.x);
        ticks(c.stepsBefore);
        if (c.tossedBefore) tap(kAttack);
        // A refused press must leave the count as it was: 0 in most rows, but 1 in the row where
        // the ball has already been tossed.
        const std::int32_t tossCount = m_player.tossCount;
        m_state->sound.stopAll();
        tap(c.key);
        EXPECT_EQ(m_player.tossCount, c.tosses ? 1 : tossCount) << c.what;
        if (!c.tosses) {
            // The ball is in play after a refusal only if the earlier toss put it there, so a
            // refused key neither starts nor cancels a toss.
            EXPECT_EQ(m_ball.inPlay, c.tossedBefore) << c.what;
            continue;
        }
        EXPECT_EQ(m_ball.position, (Vec3{fx(c.x), fx(0.9), value("man_hit_near")})) << c.what;
        EXPECT_TRUE(m_ball.inPlay && m_ball.collides) << c.what;
        // Up at 9.8 x 10 x 0.033333: back at the toss height after 20 steps.
        EXPECT_EQ(m_ball.velocity.x, Fixed{});
        EXPECT_EQ(m_ball.velocity.z, Fixed{});
        EXPECT_NEAR(toDouble(m_ball.velocity.y), 9.8 * 10 * 0.033333, 1e-3) << c.what;
        EXPECT_EQ(m_ball.shotKind, kShotDrive);
        EXPECT_TRUE(playing("hit")) << c.what;
        EXPECT_EQ(m_ball.hitCount, 1);
        EXPECT_EQ(m_ball.nextBounce, 0) << "a serve's hit";
    }
}

// The player stays put and holds the right key while the ball is up, and the serve must leave at
// int(2 x frames - 1). A toss of 7.7 frames gives 14.4, cut to 14, the same step as 7.5 frames.
TEST_F(MatchPlayerTest, TheServeLeavesOneStepBeforeTheTossComesBackTowardTheAimedX) {
    struct Case {
        double skyFrames;
        std::int32_t serveAt;   // tossCount at the serve: int(2 x frames - 1.0)
    };
    for (const Case c : {Case{10, 19}, Case{7.5, 14}, Case{7.7, 14}, Case{1, 1}}) {
        // The player was initialised before this write and still follows the new value, so the
        // toss length is read during play and not kept from init().
        writeConstants({}, {{"ServiceSkyFrame", c.skyFrames}});
        m_player.setState(MatchPlayer::kStateServe);
        ticks(21);
        tap(kAttack);
        ASSERT_EQ(m_player.tossCount, 1);
        m_player.controlDown(kRight);   // the aim turns while the ball is up
        EXPECT_EQ(ticksToServe(100), c.serveAt) << c.skyFrames;
        // The aim turns one degree a step up to 10, and the turn comes before the serve in the
        // same tick: with a toss of 1 frame the serve leaves on the first tick and already has an
        // aim of 1.
        const std::int32_t aim = c.serveAt < 10 ? c.serveAt : 10;
        EXPECT_EQ(m_player.aim, aim) << c.skyFrames;
        EXPECT_EQ(m_player.tossCount, 1) << "cleared at the serve, then counted on";
        // From (0, 0.9, -1.2) to (2.2 tan(aim degrees), 0.76, 1.0) at 4.0 along z, bouncing first.
        EXPECT_EQ(m_ball.position, (Vec3{Fixed{}, fx(0.9), value("man_hit_near")}));
        EXPECT_EQ(m_ball.velocity.z, value("serve_vel"));
        // The distance along z is 1.0 - (-1.2) = 2.2, so at 4.0 the flight lasts 0.55, and the
        // sideways speed times 0.55 is the x offset at the target.
        const double flight = 2.2 / 4.0;
        EXPECT_NEAR(toDouble(m_ball.velocity.x) * flight, 2.2 * std::tan(aim * 3.1415 / 180.0), 2e-3) << c.skyFrames;
        // The target's x is rebuilt from the ball's own sideways speed, since this check is about
        // the height part: the upward speed must be the one that bounces once before reaching 0.76
        // at z = 1.
        const Vec3 bounced = solveShot(m_state, value("serve_vel"), m_ball.position,
                                       {m_ball.velocity.x.mul(fx(0.55)), fx(0.76), whole(1)}, true);
        EXPECT_NEAR(toDouble(m_ball.velocity.y), toDouble(bounced.y), 1e-3);
        EXPECT_EQ(m_ball.nextBounce, 0);
        EXPECT_EQ(m_ball.hitCount, 2) << "the toss and the serve";

        const std::int32_t aimAtServe = m_player.aim;
        // The right key is still held here. The row that serves with an aim of 1 is the telling
        // one, as the others are at the limit of 10 and could not turn further anyway.
        ticks(3);
        EXPECT_EQ(m_player.aim, aimAtServe) << "a served ball is not aimed any more";
        EXPECT_EQ(m_player.state, MatchPlayer::kStateServe) << "until it crosses the net";
        // The net stands at z = 0, so a ball just beyond it ends the serve on the next tick. The
        // net touch is set to show that the change to the rally clears it.
        m_ball.position.z = fx(0.01);
        m_ball.netTouched = true;
        m_player.tick();
        EXPECT_EQ(m_player.state, MatchPlayer::kStateRally);
        EXPECT_FALSE(m_ball.netTouched);
        m_player.controlUp(kRight);
    }
}

TEST_F(MatchPlayerTest, TheAimIsTheServeDirectionInDegrees) {
    // An aim of -10 degrees on the sample values: 2.2 tan(-0.17453) = -0.38792 across.
    m_player.setState(MatchPlayer::kStateServe);
    // Held from the first step, the key has 21 + 19 ticks to turn the aim, far more than the 10 it
    // needs to reach the limit on the left.
    m_player.controlDown(kLeft);
    ticks(21);
    tap(kAttack);
    ASSERT_EQ(ticksToServe(30), 19);
    EXPECT_EQ(m_player.aim, -10);
    EXPECT_NEAR(toDouble(m_ball.velocity.x) * 0.55, -0.38792, 2e-3);
}

// When the player waits too long the toss happens by itself, inside a tick and from wherever the
// player stands. That tick goes on to count a step, so tossCount is 2 after it, where a key toss
// between ticks leaves 1; hence 18 more ticks instead of 19.
TEST_F(MatchPlayerTest, AnAutomaticTossServesOneStepSoonerThanAKeyToss) {
    m_player.setState(MatchPlayer::kStateServe);
    m_player.position.x = fx(1.5);   // far from the centre: a key toss would be refused
    // Ticks see stepCount before it is raised, so these see 0 to 150 and the next one sees 151,
    // the first value past the limit.
    ticks(151);
    EXPECT_EQ(m_player.tossCount, 0) << "not before the limit is passed";
    m_player.tick();
    ASSERT_EQ(m_player.tossCount, 2) << "tossed, and its first step counted";
    EXPECT_EQ(m_ball.position.x, fx(1.5));
    EXPECT_EQ(ticksToServe(30), 18) << "the toss's own step counted as the first";

    m_player.setState(MatchPlayer::kStateServe);
    ticks(21);
    tap(kAttack);
    EXPECT_EQ(ticksToServe(30), 19);

    // Without the constant the limit counts as 0. The first tick compares 0 with 0 and waits, and
    // the second compares 1 with 0 and tosses.
    writeConstants({"ServiceTimeLimit"});
    m_player.setState(MatchPlayer::kStateServe);
    m_player.tick();
    EXPECT_EQ(m_player.tossCount, 0) << "stepCount 0 is not past a missing limit";
    m_player.tick();
    EXPECT_EQ(m_player.tossCount, 2);
}

// The aim moves one degree for each step a side key is held, stops at 10 either way, and stays at
// 0 when both keys are down because they cancel out. It turns before any toss as well.
TEST_F(MatchPlayerTest, TheAimStaysWithinTheRangeAndBothKeysHoldIt) {
    struct Case {
        const char* what;
        bool left, right;
        std::int32_t steps, aim;
    };
    const Case cases[] = {
        {"right", false, true, 4, 4},
        {"right, clamped", false, true, 15, 10},
        {"left, clamped", true, false, 15, -10},
        {"both", true, true, 15, 0},
    };
    for (const Case& c : cases) {
        m_player.setState(MatchPlayer::kStateServe);
        if (c.left) m_player.controlDown(kLeft);
        if (c.right) m_player.controlDown(kRight);
        ticks(c.steps);
        EXPECT_EQ(m_player.aim, c.aim) << c.what;
        m_player.controlUp(kLeft);
        m_player.controlUp(kRight);
    }
}

// A side key during the serve changes laneX at once but leaves position.x alone. The key toss
// still works with the lane at 0.5, since the centre check looks at where the player stands and
// not at the chosen lane.
TEST_F(MatchPlayerTest, ServeKeysMoveTheLaneButThePlayerWalksOnlyOnceTheServeHasLeft) {
    m_player.setState(MatchPlayer::kStateServe);
    tap(kRight);
    EXPECT_EQ(m_player.laneX, fx(0.5));
    ticks(21);
    EXPECT_EQ(m_player.position.x, Fixed{});
    tap(kAttack);
    ASSERT_EQ(ticksToServe(30), 19);
    ticks(3);
    // Three ticks give exactly three walking steps, so the tick in which the serve left did not
    // walk.
    EXPECT_EQ(m_player.position.x, value("nc_x_step").mulInt(3)) << "walking after the serve";
    m_player.setState(MatchPlayer::kStateServe);
    EXPECT_EQ(m_player.laneX, Fixed{});
    EXPECT_EQ(m_player.position.x, Fixed{});
}

// A side key moves the lane by 0.5 within -0.5 to 0.5. It moves by two lanes only from the far
// lane and only when the coming ball will pass beyond 0.5 on that side: 0.6 takes the lane from
// -0.5 to 0.5, while exactly 0.5 takes it to 0.
TEST_F(MatchPlayerTest, LaneKeysStepOnceOrTwiceWithoutWaitingForTheWalk) {
    struct Case {
        const char* what;
        double lane, x;
        ControlCode key;
        double ballX, ballVz;
        double laneAfter;
    };
    // The ball at z -1.0 coming at 5.0 (or leaving) crosses z -2.0 where it is now.
    const Case cases[] = {
        {"right from the left lane, no ball coming", -0.5, -0.5, kRight, 0.6, 5.0, 0},
        {"right from the left lane, a wide ball", -0.5, -0.5, kRight, 0.6, -5.0, 0.5},
        {"right from the left lane, a ball at 0.5", -0.5, -0.5, kRight, 0.5, -5.0, 0},
        {"right from the middle", 0, 0, kRight, 0, -5.0, 0.5},
        {"right in the right lane", 0.5, 0.5, kRight, 0.6, -5.0, 0.5},
        {"left from the right lane, a wide ball", 0.5, 0.5, kLeft, -0.6, -5.0, -0.5},
        {"left from the right lane, a ball at -0.5", 0.5, 0.5, kLeft, -0.5, -5.0, 0},
        {"left while still walking right", 0.5, -0.3, kLeft, 0, -5.0, 0},
        {"a shot key", 0, 0, kDefend, 0.6, -5.0, 0},
    };
    for (const Case& c : cases) {
        m_player.setState(MatchPlayer::kStateRally);
        m_player.laneX = fx(c.lane);
        m_player.position.x = fx(c.x);
        m_ball.position = vec(c.ballX, 1.5, -1.0);
        // With no sideways speed the ball's x at the player's depth is simply ballX; the sign of
        // ballVz decides whether it is coming, negative being toward the player.
        m_ball.velocity = vec(0, 0, c.ballVz);
        m_ball.bounces[1] = 0;   // not returnable: the shot key does nothing
        tap(c.key);
        EXPECT_EQ(m_player.laneX, fx(c.laneAfter)) << c.what;
    }
    // The character base's lane change waits for the walk; this one does not.
    m_player.laneX = fx(0.5);
    m_player.position.x = fx(-0.3);
    m_player.aimSideways(kLeft);
    EXPECT_EQ(m_player.laneX, fx(0.5));
}

// A return starts a window of 4 steps in which the side keys shift the shot's target instead of
// the lane. The shot is solved again for the moved target, and once the window has run out the
// same keys change lanes again.
TEST_F(MatchPlayerTest, AReturnOpensTheSteeringWindowWhichHoldsTheLanes) {
    m_player.setState(MatchPlayer::kStateRally);
    incoming(vec(0.1, 1.0, -2.0), vec(0, 0, -5.0));
    m_player.controlDown(kAttack);
    EXPECT_EQ(m_ball.hitCount, 1);
    EXPECT_EQ(m_ball.velocity.z, whole(3));
    EXPECT_EQ(m_player.steerCount, 4);
    EXPECT_EQ(m_player.target.x, Fixed{});

    m_player.controlDown(kRight);
    EXPECT_EQ(m_player.laneX, Fixed{}) << "no lane step while steering";
    ticks(2);
    // A held key shifts the target by 0.1 a step. In fixed point that is 6553.6 cut to 6553, so
    // the sum is compared in raw units.
    EXPECT_EQ(m_player.target.x.raw, 2 * 6553);
    m_player.controlUp(kRight);
    // The key is up for these two steps, so the target keeps its x while the window counts down
    // from 2 to 0.
    ticks(2);
    EXPECT_EQ(m_player.steerCount, 0);
    EXPECT_EQ(m_ball.velocity, solveShot(m_state, whole(3), m_ball.position, m_player.target, false));
    tap(kRight);
    EXPECT_EQ(m_player.laneX, fx(0.5));

    // Shot keys outside the rally return nothing.
    for (const std::int32_t s : {MatchPlayer::kStateServe, MatchPlayer::kStateEvent}) {
        m_player.setState(s);
        incoming(vec(0.1, 1.0, -2.0), vec(0, 0, -5.0));
        // Entering the serve takes the ball out of play, so this is set to make sure the state
        // itself is what refuses the press. The defence key is used because the attack key also
        // tosses in the serve.
        m_ball.inPlay = true;
        const std::int32_t hits = m_ball.hitCount;
        m_player.controlDown(kDefend);
        EXPECT_EQ(m_ball.hitCount, hits) << s;
        EXPECT_EQ(m_ball.velocity.z, whole(-5)) << s;
    }
}

// While bounces[1] is 0 the phantom cannot be returned yet, and a press of either shot key is
// counted on the ball. Two such presses are forgiven; a third makes the later, otherwise good
// press do nothing.
TEST_F(MatchPlayerTest, PressesAtAPhantomBeforeItBouncesCountAndPastTheLimitLoseIt) {
    struct Case {
        std::int32_t earlyPresses;
        bool returned;
    };
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        m_player.setState(MatchPlayer::kStateRally);
        incoming(vec(0.1, 1.0, -2.0), vec(0, 0, -5.0), kShotSpecial);
        m_ball.specialMode = kSpecialPhantom;
        m_ball.earlyPresses = 0;
        m_ball.bounces[1] = 0;
        for (std::int32_t i = 0; i < c.earlyPresses; ++i) tap(i % 2 == 0 ? kAttack : kDefend);
        EXPECT_EQ(m_ball.earlyPresses, c.earlyPresses);
        // This makes the ball returnable, so only the number of early presses decides whether the
        // last press hits.
        m_ball.bounces[1] = -1;
        tap(kDefend);
        EXPECT_EQ(m_ball.hitCount, c.returned ? 1 : 0) << c.earlyPresses;
        // Hits add up on the shared ball, so the count goes back to 0 for the next case to compare
        // against.
        m_ball.hitCount = 0;
    }
    // A press that misses the window is not an early one.
    m_player.steerCount = 0;
    // At x = 1.5 the ball is out of the player's reach, so the press neither returns it nor adds
    // to the early presses.
    incoming(vec(1.5, 1.0, -2.0), vec(0, 0, -5.0), kShotSpecial);
    m_ball.specialMode = kSpecialPhantom;
    m_ball.earlyPresses = 0;
    tap(kDefend);
    EXPECT_EQ(m_ball.earlyPresses, 0);
    EXPECT_EQ(m_player.steerCount, 0);
}

// An attack on a high lob becomes the character's special, with its own speed, mode and skill.
// Where chance is involved the draws are scripted: the phantom's count is 487 mod 50 = 37, and the
// scatter splits five copies by a draw mod 5, so 38 gives 3 above and 2 below, and 55 gives 0 and
// 5.
TEST_F(MatchPlayerTest, EachCharacterHasItsOwnSpecialShot) {
    struct Case {
        std::int32_t character;
        std::uint32_t firstDraw, secondDraw;   // the second only for the scatter's copies
        double speed;
        std::int32_t mode, skill;
        std::int32_t count, above, below;      // -1: left as it was
    };
    const Case cases[] = {
        {0, 0, 0, 7.0, kSpecialLowBounce, 0, 4, -1, -1},
        {1, 0, 0, 10.0, kSpecialReverse, 3, -1, -1, -1},
        {2, 0, 0, 13.0, kSpecialStraight, 4, -1, -1, -1},
        {3, 0x2468, 5 * 7 + 3, 3.0, kSpecialScatter, 5, 3, 3, 2},
        {3, 0x1357, 5 * 11, 5.0, kSpecialScatter, 5, 0, 0, 5},
        {4, 0, 0, 10.0, kSpecialTwin, 2, -1, -1, -1},
        {5, 50 * 9 + 37, 0, 11.0, kSpecialPhantom, 1, 37, -1, -1},
    };
    for (const Case& c : cases) {
        start(c.character);
        addVoices(c.character);
        m_state->sound.stopAll();
        m_player.setState(MatchPlayer::kStateRally);
        incoming(vec(0.1, 1.6, -2.0), vec(0, 0, -5.0), kShotLob);
        // Starting at -1 tells a field the special sets to 0 from one it does not touch. The timer
        // and early presses start above 0 because each special has to clear them.
        m_ball.specialCount = m_ball.copiesAbove = m_ball.copiesBelow = -1;
        m_ball.scatterTimer = whole(5);
        m_ball.earlyPresses = 2;
        m_ball.hitCount = 0;
        m_state->random = drawsGiving(c.firstDraw, [&](std::uint32_t d) { return d % 5 == c.secondDraw % 5; });
        m_player.controlDown(kAttack);

        EXPECT_EQ(m_ball.shotKind, kShotSpecial) << c.character;
        EXPECT_EQ(m_ball.specialMode, c.mode) << c.character;
        EXPECT_EQ(m_ball.skill, c.skill) << c.character;
        EXPECT_EQ(m_ball.velocity.z, fx(c.speed)) << c.character;
        EXPECT_EQ(m_ball.specialCount, c.count) << c.character;
        EXPECT_EQ(m_ball.copiesAbove, c.above) << c.character;
        EXPECT_EQ(m_ball.copiesBelow, c.below) << c.character;
        EXPECT_EQ(m_ball.scatterTimer, Fixed{}) << c.character;
        EXPECT_EQ(m_ball.earlyPresses, 0) << c.character;
        EXPECT_EQ(m_ball.hitCount, 1) << c.character;
        EXPECT_EQ(m_ball.lastHitter, 0) << c.character;
        EXPECT_EQ(m_player.steerCount, 4) << c.character;
        // Special or not, the ball flies on a solved path to the player's target, without a bounce
        // on the way.
        EXPECT_EQ(m_ball.velocity, solveShot(m_state, fx(c.speed), m_ball.position, m_player.target, false));
        EXPECT_EQ(voicesPlaying(c.character, 5), 1) << c.character;
        // Together with the check before it, this shows that the special's line is the one voice
        // playing.
        EXPECT_EQ(voicesPlaying(c.character), 1) << c.character;
        m_state->sound.unloadVoices();
    }
}

// startEvent() takes the animation variant from the first draw mod 6, then uses whether the second
// draw is odd to choose between two voice categories: 1 or 2 for a point or match won, 3 or 4 for
// a point lost. A lost match is silent and takes no second draw.
TEST_F(MatchPlayerTest, EventsPickAVariantAndACheerOrSighByTheNextDraw) {
    constexpr std::int32_t kCharacter = 5;   // every category has a line
    start(kCharacter);
    addVoices(kCharacter);
    struct Case {
        std::int32_t kind;
        bool odd;
        std::int32_t animation, category;   // category 0: silent
    };
    const Case cases[] = {
        {MatchPlayer::kEventScored, true, kAnimScored, 1},
        {MatchPlayer::kEventScored, false, kAnimScored, 2},
        {MatchPlayer::kEventConceded, true, kAnimConceded, 3},
        {MatchPlayer::kEventConceded, false, kAnimConceded, 4},
        {MatchPlayer::kEventWonMatch, true, kAnimWonMatch, 1},
        {MatchPlayer::kEventWonMatch, false, kAnimWonMatch, 2},
        {MatchPlayer::kEventLostMatch, true, kAnimLostMatch, 0},
    };
    std::int32_t variant = 0;
    for (const Case& c : cases) {
        // The variant changes from case to case, running 1 to 5, then 0 and 1, so each of the six
        // is expected at least once.
        variant = (variant + 1) % 6;
        m_state->sound.stopAll();
        m_player.setState(MatchPlayer::kStateRally);
        m_player.position.x = fx(0.5);
        const RandomState scripted =
            drawsGiving(6u * 1000u + static_cast<std::uint32_t>(variant), [&](std::uint32_t d) { return (d % 2 == 1) == c.odd; });
        m_state->random = scripted;
        m_player.startEvent(c.kind);

        EXPECT_EQ(m_player.state, MatchPlayer::kStateEvent);
        EXPECT_EQ(m_player.eventKind, c.kind);
        EXPECT_EQ(m_player.position.x, Fixed{});
        EXPECT_EQ(m_player.animator.state(), c.animation) << c.kind;
        EXPECT_EQ(m_player.animator.variant(), variant) << c.kind;
        if (c.category == 0) {
            EXPECT_EQ(voicesPlaying(kCharacter), 0);
            // Stepping a copy of the scripted generator once and comparing both state words shows
            // that nothing beyond the variant was drawn.
            RandomState once = scripted;
            once.next();
            EXPECT_EQ(m_state->random.s0, once.s0) << "one draw only, for the variant";
            EXPECT_EQ(m_state->random.s1, once.s1);
        } else {
            EXPECT_EQ(voicesPlaying(kCharacter, c.category), 1) << c.kind << (c.odd ? " odd" : " even");
            EXPECT_EQ(voicesPlaying(kCharacter), 1) << c.kind;
        }
    }
}

// An event ends on the first tick whose step is past its length: with a length of 10, eleven ticks
// cover steps 0 to 10 and the twelfth ends it. That same tick sets eventEnded and revives the dead
// ball. A lost match does neither, however long it runs.
TEST_F(MatchPlayerTest, EventsEndAfterTheirLengthExceptALostMatch) {
    writeConstants({}, {{"scene_score", 10}, {"scene_lose_score", 20}, {"scene_win", 30}});
    struct Case {
        std::int32_t kind, length;
    };
    for (const Case c : {Case{MatchPlayer::kEventScored, 10}, Case{MatchPlayer::kEventConceded, 20},
                         Case{MatchPlayer::kEventWonMatch, 30}}) {
        m_player.startEvent(c.kind);
        m_ball.setDead(true);
        ticks(c.length + 1);   // steps 0 .. length
        EXPECT_FALSE(m_player.eventEnded) << c.kind;
        EXPECT_TRUE(m_ball.dead);
        m_player.tick();
        EXPECT_TRUE(m_player.eventEnded) << c.kind;
        EXPECT_FALSE(m_ball.dead) << c.kind;
    }
    m_player.startEvent(MatchPlayer::kEventLostMatch);
    m_ball.setDead(true);
    ticks(2000);
    EXPECT_FALSE(m_player.eventEnded);
    EXPECT_TRUE(m_ball.dead);
    EXPECT_EQ(m_player.state, MatchPlayer::kStateEvent);
}

TEST_F(MatchPlayerTest, AFinishedEventAnimationHoldsItsLastFrame) {
    loadModel(m_state->assets.characterModels[0], "ch.nxf", figureModel());
    // startEvent() draws the variant at random, so all six slots of the scored animation get the
    // same slide and the result does not depend on the draw.
    for (std::int32_t v = 0; v < 6; ++v) {
        const std::string file = "gp" + std::to_string(v) + ".nxa";
        ASSERT_TRUE(m_data.write(file, slideAnimation(10)));
        ASSERT_TRUE(m_state->assets.characterAnimations[2 * 6 + v].load(file.c_str()));
    }
    // The fixture had already started the player before the figure existed, so init() runs again
    // with the model in place.
    start(0);
    m_player.startEvent(MatchPlayer::kEventScored);
    ticks(5);
    EXPECT_EQ(m_player.animator.time(), whole(5)) << "a frame a step";
    // 25 steps would run well beyond the ten frames. The animator stops advancing at 9, and hips
    // at x = 9 shows that the last key's pose stays instead of wrapping to the start.
    ticks(20);
    EXPECT_EQ(m_player.animator.time(), whole(9)) << "stops once past frame 8";
    EXPECT_NEAR(hipsX(), 9.0, 1e-3);
    // Drawing must not move the animation on or reset the pose, so hips is read once more
    // afterwards.
    m_player.render(&m_player.camera);
    EXPECT_NEAR(hipsX(), 9.0, 1e-3);
}

TEST_F(MatchPlayerTest, TheEventPoseFacesTheCameraAtItsPlaceAndOnlyEventsDraw) {
    loadModel(m_state->assets.characterModels[0], "ch.nxf", figureModel());
    start(0);
    const auto* root = static_cast<const TransformNode*>(m_state->assets.characterModels[0].node("root"));
    // The match screen's event camera looks back at the player from the far side.
    Camera camera;
    camera.setProjection(fx(0.75), whole(1), whole(50), 320, 240);
    camera.setLookAt(vec(0, 1.2, 1.0), vec(0, 0.5, -2.3), vec(0, 1, 0));

    m_player.setState(MatchPlayer::kStateRally);
    m_player.render(&camera);
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 0) << "the player's view is its own";

    struct Case {
        std::int32_t kind;
        double z;
    };
    for (const Case c : {Case{MatchPlayer::kEventConceded, -2.2}, Case{MatchPlayer::kEventScored, -2.5},
                         Case{MatchPlayer::kEventWonMatch, -2.5}, Case{MatchPlayer::kEventLostMatch, -2.5}}) {
        // Clears the recorded draws, so the count that follows belongs to this event alone.
        m_device.clearEvents();
        m_player.startEvent(c.kind);
        m_player.render(&camera);
        EXPECT_GE(m_device.count(RecordingDevice3D::Kind::Draw), 1) << c.kind;
        // Half a turn about y: x and z point back; then placed.
        const double want[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0.1, c.z, 1};
        // The translation sits in elements 12 to 14. The rotation is compared with a small
        // tolerance for fixed-point sine and cosine, but the root's world matrix must equal this
        // one exactly, as must the placed height and depth.
        const Matrix4 m = m_player.eventPoseMatrix();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(toDouble(m.m[i]), want[i], 1e-4) << c.kind << " element " << i;
            EXPECT_EQ(root->world.m[i], m.m[i]) << c.kind << " element " << i;
        }
        EXPECT_EQ(m.m[13], fx(0.1));
        EXPECT_EQ(m.m[14], fx(c.z));
    }
}

// updateCamera() takes the sway from the steps spent in the current state, so seven ticks into the
// rally it must match followCamera(7). The eye is copied out first because later camera calls
// could write to the same object.
TEST_F(MatchPlayerTest, TheFollowCameraSwaysWithTheStateSteps) {
    m_player.setState(MatchPlayer::kStateRally);
    ticks(7);
    const Vec3 eye = m_player.updateCamera()->eye;
    EXPECT_EQ(eye, m_player.followCamera(7)->eye);
    EXPECT_NE(eye, m_player.followCamera(8)->eye);
    EXPECT_NE(m_device.count(RecordingDevice3D::Kind::Matrix), 0) << "loaded into the device";
}

TEST_F(MatchPlayerTest, NoConstantsNoFigureAndNoAnimationsStillPlayThrough) {
    // The table keeps its heading but no entries, so each lookup finds nothing. The test then
    // walks through serve, rally and events to show that missing values and assets do not stop
    // play.
    ASSERT_TRUE(m_data.write("game_consts.txt", "game_consts\n"));
    ASSERT_TRUE(m_state->constants.load());
    m_state->playerCharacter = 4;   // its model and every animation unloaded
    m_player.reset();
    m_player.init(m_state, &m_ball, 0);
    m_player.setState(MatchPlayer::kStateServe);
    for (std::int32_t step = 0; step < 60; ++step) {
        m_player.controlDown(step % 2 == 0 ? kAttack : kRight);
        m_player.tick();
        m_player.updateCamera();
    }
    m_player.setState(MatchPlayer::kStateRally);
    // Both shot keys are pressed on different incoming kinds. Nothing is checked about the shots;
    // the loop only has to get through without constants to solve them with.
    for (const std::int32_t kind : {kShotNormal, kShotSmash, kShotSpecial}) {
        incoming(vec(0, 1.6, -2.0), vec(0, 0, -5.0), kind);
        m_player.controlDown(kAttack);
        m_player.controlDown(kDefend);
        m_player.tick();
    }
    // Relies on the event kinds being consecutive numbers from scored to lost match. With a length
    // of 0 the first tick sees step 0 and goes on, and the second sees step 1 and ends the event.
    for (std::int32_t kind = MatchPlayer::kEventScored; kind <= MatchPlayer::kEventLostMatch; ++kind) {
        m_player.startEvent(kind);
        m_player.tick();
        m_player.tick();
        m_player.render(&m_player.camera);
        EXPECT_EQ(m_player.eventEnded, kind != MatchPlayer::kEventLostMatch) << "lengths of 0 steps";
    }
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 0);
}

}  // namespace
