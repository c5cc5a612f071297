/*
 * Checks how the near player's return is decided and flown: whether the ball can be taken at all,
 * whether it passes within reach, which shot answers it, where that shot is aimed, and how held
 * keys bend it afterwards. Each test puts the fixture's shared m_ball into a known state with
 * incoming(), calls one function, and compares the result with a table of cases. The first tests
 * take the window, the aim and the choice of shot one at a time; later ones run returnShot, which
 * combines them and writes the velocity and target that steerStep then changes. Many rows sit
 * exactly on a threshold or one raw unit beside it, so they fix which side of each comparison is
 * inclusive.
 */
#include "game/match/ReturnShot.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/match/CharacterBase.h"
#include "tests/game/match/PlayerTestSupport.h"

namespace {

// Fixed holds 65536 raw units to 1.0, and fx() drops the remainder: 1.2 becomes 78643, not
// 78643.2. Expectations near a limit are therefore written in raw units or built with plusRaw.
class ReturnShotTest : public PlayerTest {
protected:
    // Reads the same constants the game code looks up, so expectations built on it follow a change
    // to the test constants.
    Fixed value(const char* name) const { return m_state->constantsIndex->lookupValue(name); }
    // Gives the closest representable neighbour of a limit. On the near side z is negative, so -1
    // moves a depth away from the net and +1 moves it towards the net.
    static Fixed plusRaw(Fixed f, std::int32_t raw) { return Fixed::fromRaw(f.raw + raw); }
};

TEST_F(ReturnShotTest, TheHitWindowTakesTheCrossingAtTheHitDepthAndTheDistanceFromTheNet) {
    // hit_at -2.0, reach 0.5. A ball at z -1.5 coming at 5.0 crosses -2.0 after 0.1 s.
    struct Case {
        const char* what;
        double playerX, x, vx;
        Fixed z;
        bool taken;
    };
    // Reach is judged where the ball will cross, not where it is. From 0.65 at -2.0 it is at 0.45
    // after 0.1 s and is taken; from 0.3 at 4.0 it is at 0.7 and is not. The distance is relative
    // to the player: 0.9 against 0.5 is 0.4, inside, while 0.1 against -0.5 is 0.6, outside. Both
    // edges of the reach are inclusive, but the depth limits 1.1 and 3.0 are exclusive.
    const Case cases[] = {
        {"straight at the player", 0, 0, 0, fx(-1.5), true},
        {"crossing on the right edge of the reach", 0, 0.5, 0, fx(-1.5), true},
        {"crossing just past the right edge", 0, 0.5 + 1 / 65536.0, 0, fx(-1.5), false},
        {"crossing on the left edge", 0, -0.5, 0, fx(-1.5), true},
        {"crossing just past the left edge", 0, -0.5 - 1 / 65536.0, 0, fx(-1.5), false},
        {"out of reach now, drifting into it", 0, 0.65, -2.0, fx(-1.5), true},
        {"in reach now, drifting out of it", 0, 0.3, 4.0, fx(-1.5), false},
        {"measured from the player", 0.5, 0.9, 0, fx(-1.5), true},
        {"left of a player on the left", -0.5, 0.1, 0, fx(-1.5), false},
        {"1.1 from the net is too close", 0, 0, 0, fx(-1.1), false},
        {"just beyond 1.1", 0, 0, 0, plusRaw(fx(-1.1), -1), true},
        {"3.0 from the net is too far", 0, 0, 0, fx(-3.0), false},
        {"just inside 3.0", 0, 0, 0, plusRaw(fx(-3.0), 1), true},
    };
    for (const Case& c : cases) {
        incoming({fx(c.x), fx(1.0), c.z}, vec(c.vx, 0, -5.0));
        EXPECT_EQ(inHitWindow(m_state, m_ball, fx(c.playerX)), c.taken) << c.what;
    }
}

TEST_F(ReturnShotTest, ReturnsCloseToTheNetGoWideAwayFromTheBallOthersToTheHeldSide) {
    struct Case {
        const char* what;
        double x, z;
        bool left, right;
        std::int32_t aimRaw;
    };
    // Closer than 1.25 the keys are ignored: the first row holds right and still aims left. The
    // size of that aim is 2.1 - |z|, here 58982 raw or about 0.9, and a ball exactly in line goes
    // right. From 1.25 outwards a held key gives 0.1, which is 6553 raw.
    const Case cases[] = {
        // |z| 1.2 is raw 78643; 2.1 is 137625.
        {"close, ball right of the player: to the left", 0.1, -1.2, false, true, 78643 - 137625},
        {"close, ball in line: to the right", 0.0, -1.2, true, false, 137625 - 78643},
        {"close, ball left: to the right", -0.3, -1.2, false, false, 137625 - 78643},
        {"at 1.25 the keys aim", 0.1, -1.25, true, false, -6553},
        {"right held", 0.1, -2.0, false, true, 6553},
        {"both held: left wins", 0.1, -2.0, true, true, -6553},
        {"no key: straight", 0.1, -2.0, false, false, 0},
    };
    for (const Case& c : cases) {
        incoming(vec(c.x, 1.0, c.z), vec(0, 0, -5.0));
        const Vec3 aim = returnAim(m_state, m_ball, Fixed{}, c.left, c.right);
        EXPECT_EQ(aim.x.raw, c.aimRaw) << c.what;
        EXPECT_EQ(aim.y, value("table_bound_hei")) << c.what;
        EXPECT_EQ(aim.z, fx(0.8)) << c.what;
    }
}

TEST_F(ReturnShotTest, TheShotFollowsTheKeyTheIncomingKindAndTheHeight) {
    const Fixed smashHei = value("smash_smash_hei");
    const Fixed defenceHei = value("defenseHeight");
    const Fixed defenceSpeed = value("defenseSpeed");
    struct Case {
        const char* what;
        bool attack, specialAllowed;
        std::int32_t kind;
        Fixed y;
        bool hits, special;
        Fixed speed;
        std::int32_t shotKind;
        bool voice, wide;
    };
    // Every height limit is exclusive: a ball exactly at 1.5 is smashed, not made a special, and
    // one exactly at 1.2 becomes a lob. An attack never answers a special, whatever its height,
    // while a defence can. With specials disallowed, a ball above 1.5 falls through to the smash.
    // An incoming smash has its own rule, split at smash_smash_hei, and only its low branch aims
    // wide.
    const Case cases[] = {
        {"attack on a special", true, true, kShotSpecial, fx(2.0), false, false, {}, 0, false, false},
        {"attack on a special, low", true, true, kShotSpecial, fx(0.8), false, false, {}, 0, false, false},
        {"attack on a high smash", true, true, kShotSmash, plusRaw(smashHei, 1), true, false, whole(10), kShotSmash, true, false},
        {"attack on a smash at its height", true, true, kShotSmash, smashHei, true, false, whole(6), kShotDrive, false, true},
        {"attack on a low smash", true, true, kShotSmash, fx(0.9), true, false, whole(6), kShotDrive, false, true},
        {"attack above 1.5: special", true, true, kShotNormal, plusRaw(fx(1.5), 1), true, true, {}, kShotSpecial, false, false},
        {"attack at 1.5: smash", true, true, kShotLob, fx(1.5), true, false, whole(10), kShotSmash, true, false},
        {"attack above 1.2: smash", true, true, kShotDrive, plusRaw(fx(1.2), 1), true, false, whole(10), kShotSmash, true, false},
        {"attack at 1.2: lob", true, true, kShotDrive, fx(1.2), true, false, whole(3), kShotLob, false, false},
        {"attack on an unknown kind", true, true, 5, fx(1.0), false, false, {}, 0, false, false},
        {"no special: a high ball is smashed", true, false, kShotNormal, fx(2.0), true, false, whole(10), kShotSmash, true, false},
        {"no special: still no attack on one", true, false, kShotSpecial, fx(2.0), false, false, {}, 0, false, false},
        {"defence on a special at its height", false, true, kShotSpecial, defenceHei, true, false, defenceSpeed, kShotLob, false, false},
        {"defence above its height", false, true, kShotSmash, plusRaw(defenceHei, 1), true, false, whole(6), kShotDrive, false, false},
        {"defence low", false, true, kShotNormal, fx(0.5), true, false, defenceSpeed, kShotLob, false, false},
    };
    for (const Case& c : cases) {
        incoming({fx(0.2), c.y, fx(-2.0)}, vec(0, 0, -5.0), c.kind);
        ReturnOptions options;
        options.specialAllowed = c.specialAllowed;
        const ShotChoice s = chooseShot(m_state, m_ball, Fixed{}, c.attack, options);
        EXPECT_EQ(s.hits, c.hits) << c.what;
        // A choice that does not hit promises nothing about its other fields, so they are not
        // compared.
        if (!c.hits) continue;
        EXPECT_EQ(s.special, c.special) << c.what;
        EXPECT_EQ(s.kind, c.shotKind) << c.what;
        EXPECT_EQ(s.smashVoice, c.voice) << c.what;
        EXPECT_EQ(s.aimsWide, c.wide) << c.what;
        // A special carries no speed to check here, because returnShot does not launch it.
        if (!c.special) {
            EXPECT_EQ(s.speed, c.speed) << c.what;
        }
    }
}

TEST_F(ReturnShotTest, ALowSmashIsAnsweredWideAwayFromTheBall) {
    struct Case {
        double ballX, playerX, aimX;
    };
    // The side comes from the ball's place relative to the player, not to the table: 0.3 against 0
    // expects 0.9, but 0.3 against 0.5 is -0.2 and expects -0.9. A ball in line goes to 0.9. Note
    // that the sign is the reverse of the one returnAim gives close to the net, where a ball left
    // of the player is sent right.
    for (const Case c : {Case{-0.1, 0, -0.9}, Case{0, 0, 0.9}, Case{0.3, 0, 0.9}, Case{0.3, 0.5, -0.9}}) {
        incoming(vec(c.ballX, 0.9, -2.0), vec(0, 0, -5.0), kShotSmash);
        Vec3 target;
        // Right is held in every case, which would aim at 0.1 from this depth; the wide aim has to
        // override it.
        ASSERT_EQ(returnShot(m_state, m_ball, fx(c.playerX), true, false, true, target, {}), ReturnResult::Hit);
        EXPECT_EQ(target.x, fx(c.aimX)) << c.ballX << " against " << c.playerX;
        EXPECT_EQ(m_ball.velocity.z, whole(6));
    }
}

TEST_F(ReturnShotTest, AReturnFliesToItsTargetAsANearSideHitWithTheSmashVoiceOfTheGivenCharacter) {
    // Both characters have voices, so a smash voice started for character 2 instead of the one in
    // the options would be caught by the last check of the loop.
    addVoices(2);
    addVoices(4);
    struct Case {
        const char* what;
        bool attack;
        double y;
        std::int32_t kind;
        double speed;
        bool voice;
    };
    // The speeds are literals here, so the low defence row holds only while defenseSpeed in the
    // test constants is 3.5.
    const Case cases[] = {
        {"smash", true, 1.3, kShotSmash, 10.0, true},
        {"lob", true, 1.0, kShotLob, 3.0, false},
        {"defence", false, 1.0, kShotLob, 3.5, false},
        {"high defence", false, 1.4, kShotDrive, 6.0, false},
    };
    for (const Case& c : cases) {
        // Without this, the voice from the smash row could still be playing when the next rows
        // expect silence.
        m_state->sound.stopAll();
        incoming(vec(0.1, c.y, -2.0), vec(0.2, 0.5, -5.0));
        // Starts from the far side as last hitter, so that the 0 expected below proves the return
        // was marked.
        m_ball.lastHitter = 1;
        const std::int32_t hits = m_ball.hitCount;
        // Values no aim would produce, so a coordinate that returnShot failed to write would show.
        Vec3 target{fx(5.0), fx(5.0), fx(5.0)};
        ReturnOptions options;
        options.voiceCharacter = 4;
        ASSERT_EQ(returnShot(m_state, m_ball, Fixed{}, c.attack, true, false, target, options), ReturnResult::Hit)
            << c.what;
        EXPECT_EQ(target.x, fx(-0.1)) << c.what;
        EXPECT_EQ(m_ball.shotKind, c.kind) << c.what;
        EXPECT_EQ(m_ball.velocity.z, fx(c.speed)) << c.what;
        EXPECT_EQ(m_ball.hitCount, hits + 1) << c.what;
        EXPECT_EQ(m_ball.lastHitter, 0) << c.what;
        EXPECT_EQ(m_ball.nextBounce, 1) << c.what << ": a rally hit, not a serve";
        EXPECT_EQ(voicesPlaying(4, 6), c.voice ? 1 : 0) << c.what;
        EXPECT_EQ(voicesPlaying(2), 0) << c.what;

        // Flown as the play screen does, it comes down on the target.
        while (m_ball.position.z < target.z) {
            m_ball.move();
            m_ball.applyGravity();
        }
        // The loop stops up to one step beyond the target, so the ball is rewound to the target's
        // depth before x and y are compared. An overshoot of 0.1 at speed 10.0 is 0.01 s of
        // flight. The rewind is a straight line and ignores gravity within that step, hence the
        // tolerance.
        const double back = toDouble(m_ball.position.z - target.z) / toDouble(m_ball.velocity.z);
        EXPECT_NEAR(toDouble(m_ball.position.x) - back * toDouble(m_ball.velocity.x), toDouble(target.x), 0.01) << c.what;
        EXPECT_NEAR(toDouble(m_ball.position.y) - back * toDouble(m_ball.velocity.y), toDouble(target.y), 0.01) << c.what;
    }
}

TEST_F(ReturnShotTest, MissesLeaveTheBallFlyingAndReportTheSpecialWithoutLaunching) {
    Vec3 target{fx(0.3), fx(5.0), fx(5.0)};
    // At x 1.5 the ball is beyond the reach of 0.5, so no shot is chosen and only target.x is
    // touched.
    incoming(vec(1.5, 1.0, -2.0), vec(0, 0, -5.0));
    EXPECT_EQ(returnShot(m_state, m_ball, Fixed{}, true, false, false, target, {}), ReturnResult::Missed);
    EXPECT_EQ(target.x, Fixed{}) << "the aim starts from the middle even on a miss";
    EXPECT_EQ(target.y, fx(5.0));
    EXPECT_EQ(m_ball.velocity, vec(0, 0, -5.0));

    // This ball is within reach; the miss comes from attacking a special.
    incoming(vec(0.1, 1.0, -2.0), vec(0, 0, -5.0), kShotSpecial);
    EXPECT_EQ(returnShot(m_state, m_ball, Fixed{}, true, false, false, target, {}), ReturnResult::Missed);
    EXPECT_EQ(m_ball.velocity, vec(0, 0, -5.0));
    EXPECT_EQ(m_ball.hitCount, 0);

    // At 1.6 the ball is above the special limit. The target is fully aimed, with right held
    // giving 0.1, but velocity and hit count stay as they were, so the caller has to launch the
    // ball.
    incoming(vec(0.1, 1.6, -2.0), vec(0, 0, -5.0), kShotLob);
    EXPECT_EQ(returnShot(m_state, m_ball, Fixed{}, true, false, true, target, {}), ReturnResult::Special);
    const Vec3 aimed{fx(0.1), value("table_bound_hei"), fx(0.8)};
    EXPECT_EQ(target, aimed);
    EXPECT_EQ(m_ball.velocity, vec(0, 0, -5.0)) << "the character's special launches it";
    EXPECT_EQ(m_ball.hitCount, 0);
}

TEST_F(ReturnShotTest, OnlyABallThatBouncedOnceOnTheNearHalfAndComesOnCanBeTaken) {
    struct Case {
        const char* what;
        // Breaks one condition of an otherwise returnable ball, so each refusal has a single
        // cause.
        void (*spoil)(Ball&);
        bool returnable;
    };
    // Entries of bounces carry the sign of the half's z: 1 is the far half, -1 the near half and 0
    // no bounce. Entry 1 must show the near half and entry 2 must still be empty.
    const Case cases[] = {
        {"coming, bounced once", [](Ball&) {}, true},
        {"standing still along z", [](Ball& b) { b.velocity.z = Fixed{}; }, false},
        {"going away", [](Ball& b) { b.velocity.z = whole(1); }, false},
        {"over the net", [](Ball& b) { b.position.z = Fixed{}; }, false},
        {"out of play", [](Ball& b) { b.inPlay = false; }, false},
        {"not bounced yet", [](Ball& b) { b.bounces[1] = 0; }, false},
        {"bounced on the far half", [](Ball& b) { b.bounces[1] = 1; }, false},
        {"bounced twice", [](Ball& b) { b.bounces[2] = -1; }, false},
        {"dead", [](Ball& b) { b.dead = true; }, false},
        {"below the score height", [](Ball& b) { b.position.y = fx(0.3); }, false},
    };
    for (const Case& c : cases) {
        incoming(vec(0, 1.0, -2.0), vec(0, 0, -5.0));
        // The dead row sets this flag on the shared ball; clearing it keeps it from deciding the
        // row that follows.
        m_ball.setDead(false);
        c.spoil(m_ball);
        EXPECT_EQ(isReturnable(m_ball), c.returnable) << c.what;
        EXPECT_EQ(shotKeyMayReturn(m_state, m_ball, {}), c.returnable) << c.what;
    }
}

TEST_F(ReturnShotTest, EarlyPressesAtAPhantomCountAndPastTheLimitRefuseIt) {
    const auto phantom = [this](std::int32_t mode, std::int32_t presses, bool returnable) {
        incoming(vec(0, 1.0, -2.0), vec(0, 0, -5.0), kShotSpecial);
        m_ball.specialMode = mode;
        m_ball.earlyPresses = presses;
        // Removing the first bounce is what makes a press early.
        if (!returnable) m_ball.bounces[1] = 0;
    };
    ReturnOptions limited;
    ReturnOptions unlimited;
    unlimited.limitPhantomPresses = false;
    struct Case {
        const char* what;
        std::int32_t mode, presses;
        bool returnable, limit;
        bool mayReturn;
        std::int32_t pressesAfter;
    };
    // The limit in the test constants is 2: two early presses still allow the return and three
    // refuse it. A press is counted only while the ball cannot be returned yet, so the count stays
    // at 2 or 3 in the returnable rows.
    const Case cases[] = {
        {"early press counted", kSpecialPhantom, 0, false, true, false, 1},
        {"more early presses counted", kSpecialPhantom, 2, false, true, false, 3},
        {"presses up to the limit", kSpecialPhantom, 2, true, true, true, 2},
        {"past the limit", kSpecialPhantom, 3, true, true, false, 3},
        {"another special is not counted", kSpecialTwin, 0, false, true, false, 0},
        {"nor limited", kSpecialTwin, 9, true, true, true, 9},
        {"without the limit nothing counts", kSpecialPhantom, 0, false, false, false, 0},
        {"without the limit it is taken", kSpecialPhantom, 9, true, false, true, 9},
    };
    for (const Case& c : cases) {
        phantom(c.mode, c.presses, c.returnable);
        EXPECT_EQ(shotKeyMayReturn(m_state, m_ball, c.limit ? limited : unlimited), c.mayReturn) << c.what;
        EXPECT_EQ(m_ball.earlyPresses, c.pressesAfter) << c.what;
    }

    // Rewrites the constants without the limit, which then acts as 0. It has to come after the
    // table, whose rows need the limit of 2.
    writeConstants({"special_fire_key_limit"});
    phantom(kSpecialPhantom, 0, true);
    EXPECT_TRUE(shotKeyMayReturn(m_state, m_ball, limited)) << "a missing limit still allows no early press";
    phantom(kSpecialPhantom, 1, true);
    EXPECT_FALSE(shotKeyMayReturn(m_state, m_ball, limited)) << "a missing limit refuses any early press";
}

TEST_F(ReturnShotTest, SteeringMovesTheTargetWithTheKeysAndSolvesTheFlightAgainEachStep) {
    // 0.4 / 4.0 a step: raw 26214 / 4 truncates to 6553.
    struct Case {
        bool left, right;
        std::int32_t stepRaw;
    };
    for (const Case c : {Case{false, false, 0}, Case{true, false, -6553}, Case{false, true, 6553}, Case{true, true, -6553}}) {
        incoming(vec(0.1, 1.0, -2.0), vec(0, 0, -5.0));
        Vec3 target;
        // No key is held for the hit, so target.x starts at 0 and the steps below add up from
        // there.
        ASSERT_EQ(returnShot(m_state, m_ball, Fixed{}, true, false, false, target, {}), ReturnResult::Hit);
        std::int32_t steer = 4;
        for (std::int32_t step = 1; step <= 5; ++step) {
            m_ball.move();
            m_ball.applyGravity();
            m_ball.velocity.x = whole(1);   // a drift the steering must take out again
            const Vec3 flown = m_ball.velocity;
            steerStep(m_state, m_ball, steer, target, c.left, c.right);
            // Steering lasts four steps. The fifth must leave the counter at 0 and the target
            // where it was, at 4 * 6553 = 26212 raw when right is held.
            const std::int32_t steps = step < 4 ? step : 4;
            EXPECT_EQ(steer, 4 - steps);
            EXPECT_EQ(target.x.raw, c.stepRaw * steps) << c.left << c.right << " step " << step;
            if (step <= 4) {
                // The z speed is carried over and the other components are solved afresh from the
                // ball's present position to the moved target.
                EXPECT_EQ(m_ball.velocity, solveShot(m_state, flown.z, m_ball.position, target, false)) << step;
                EXPECT_NE(m_ball.velocity.x, flown.x) << "solved even without a key, step " << step;
            } else {
                EXPECT_EQ(m_ball.velocity, flown) << "the window is over";
            }
        }
    }
}

TEST_F(ReturnShotTest, SteeringABallWithoutZVelocityKeepsItsVelocity) {
    incoming(vec(0.1, 1.0, -1.5), vec(0.5, 2.0, 0));
    Vec3 target{Fixed{}, fx(0.78), fx(0.8)};
    std::int32_t steer = 4;
    // With no z speed the time to reach the target is undefined, so the velocity stays as it is.
    // The step still counts: steer drops to 3 and the target moves by 6553.
    steerStep(m_state, m_ball, steer, target, false, true);
    EXPECT_EQ(m_ball.velocity, vec(0.5, 2.0, 0));
    EXPECT_EQ(steer, 3);
    EXPECT_EQ(target.x.raw, 6553);

    // At the target's depth there is no flight to solve either.
    incoming(vec(0.1, 1.0, 0.8), vec(0.5, 2.0, 3.0));
    // Three steps are left from the call above, so steering is still active and it is the zero
    // distance in z that keeps the velocity.
    steerStep(m_state, m_ball, steer, target, false, false);
    EXPECT_EQ(m_ball.velocity, vec(0.5, 2.0, 3.0));
}

}  // namespace
