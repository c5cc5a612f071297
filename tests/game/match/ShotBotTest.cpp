/*
 * Runs ShotBot against a ball with a known flight and checks which keys it gives and when.
 * sendBall puts the ball on that flight as a new hit; fly then moves it one step, plays the table
 * bounce and asks the bot for its keys. The tests cover the walk to a lane, the single shot key at
 * the top of the bounce, extra early presses and a press at a set depth. The ball and the player
 * share m_state, whose constants and key codes are filled in before either is set up.
 */
#include "testing/ShotBot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/match/CharacterBase.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

constexpr ControlCode kLeft = 11, kRight = 12, kAttack = 13, kDefend = 14;

class ShotBotTest : public MatchTest {
protected:
    // Set in the constructor so that it already holds when MatchTest::SetUp runs; this fixture
    // writes its own constants.
    ShotBotTest() { m_writeConstants = false; }
    void SetUp() override {
        MatchTest::SetUp();
        GameConstantsWriter w;
        w.group("ball").value("step_time", 0.033333).value("gravity", -9.8).value("ScoreHeight", 0.4).end();
        w.group("player").value("nc_x_width", 0.5).value("nc_x_step", 0.05).value("hit_at", -2.0).end();
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(m_state->constants.load());
        m_state->keys[kKeyLeft] = kLeft;
        m_state->keys[kKeyRight] = kRight;
        m_state->keys[kKeyButton1] = kAttack;
        m_state->keys[kKeyButton2] = kDefend;
        m_ball.setUp(m_state);
        m_player.init(m_state, &m_ball, 0);
    }
    void TearDown() override { m_ball.release(); }

    // A far-side hit from (x, 1.0, 0.3) at (vx, 0, -4.0): it lands on the near half.
    void sendBall(double x, double vx, std::int32_t kind = kShotNormal) {
        m_ball.setInPlay(true, 0);
        // Each call counts as a new hit, which is how a bot that has answered one ball knows to
        // answer the next.
        m_ball.markHit(1, false);
        m_ball.shotKind = kind;
        m_ball.position = vec(x, 1.0, 0.3);
        m_ball.velocity = vec(vx, 0.0, -4.0);
    }
    // One step of flight with a table on the near half at 0.76; returns the bot's keys.
    std::vector<ShotBot::Key> fly(ShotBot& bot) {
        m_ball.move();
        m_ball.applyGravity();
        // The falling check keeps a ball that is still below 0.76 after the bounce from being
        // turned round again. The height is left as it is and just the vertical speed changes
        // sign, so the bounce loses no speed.
        if (m_ball.position.y < fx(0.76) && m_ball.velocity.y < Fixed{} && m_ball.position.z > fx(-1.37)) {
            m_ball.velocity.y = -m_ball.velocity.y;
            m_ball.recordBounce(m_ball.position.z > Fixed{}, false);
        }
        ShotBot::Key keys[ShotBot::kMaxKeys];
        const std::int32_t n = bot.step(*m_state, m_ball, m_player, keys);
        return {keys, keys + n};
    }

    Ball m_ball;
    CharacterBase m_player;
};

TEST_F(ShotBotTest, WalksToTheLaneWhereTheBallWillCross) {
    struct Case {
        // lane is where the character is heading and x is where it stands. They differ in the last
        // case: the ball at 0.6 calls for the right, but a character between lanes gets no key.
        double ballX, ballVx, lane, x;
        ControlCode expected;   // 0: no lane key
    };
    // From z 0.3 at -4.0 the ball takes 0.575 s to reach the hitting depth -2.0.
    const Case cases[] = {
        {0.0, 0.7, 0.0, 0.0, kRight},     // crosses at 0.40
        {0.0, 0.2, 0.0, 0.0, 0},          // 0.115: the middle lane
        {0.0, -0.6, 0.0, 0.0, kLeft},     // -0.345
        {0.0, -0.6, -0.5, -0.5, 0},       // already there
        {0.6, 0.0, -0.5, -0.5, kRight},
        {0.6, 0.0, 0.0, -0.3, 0},         // still walking: no key
    };
    for (const Case& c : cases) {
        sendBall(c.ballX, c.ballVx);
        m_player.laneX = fx(c.lane);
        m_player.position.x = fx(c.x);
        ShotBot bot;
        ShotBot::Key keys[ShotBot::kMaxKeys];
        // The ball stands still here: step is called without fly, so the second call below sees
        // the same crossing point.
        const std::int32_t n = bot.step(*m_state, m_ball, m_player, keys);
        if (c.expected == 0) {
            EXPECT_EQ(n, 0) << c.ballX << " " << c.ballVx;
        } else {
            ASSERT_EQ(n, 1) << c.ballX << " " << c.ballVx;
            EXPECT_EQ(keys[0].code, c.expected);
            EXPECT_TRUE(keys[0].down);
            // The controller takes the character to the outer lane at once for a wide ball.
            m_player.laneX = c.expected == kRight ? fx(0.5) : fx(-0.5);
            m_player.position.x = m_player.laneX;
            EXPECT_EQ(bot.step(*m_state, m_ball, m_player, keys), 1) << "released a step later";
            EXPECT_FALSE(keys[0].down);
        }
    }
}

TEST_F(ShotBotTest, PressesOnceAtTheTopOfTheBounceByItsPolicy) {
    struct Case {
        ShotBot::Policy policy;
        std::int32_t kind;
        ControlCode expected;
    };
    const Case cases[] = {
        {ShotBot::Policy::Attack, kShotSmash, kAttack},
        {ShotBot::Policy::Defence, kShotNormal, kDefend},
        {ShotBot::Policy::DefendSmashesAndSpecials, kShotSmash, kDefend},
        {ShotBot::Policy::DefendSmashesAndSpecials, kShotSpecial, kDefend},
        {ShotBot::Policy::DefendSmashesAndSpecials, kShotLob, kAttack},
        {ShotBot::Policy::Never, kShotNormal, 0},
    };
    for (const Case& c : cases) {
        sendBall(0.0, 0.0, c.kind);
        ShotBot::Options options;
        options.policy = c.policy;
        ShotBot bot(options);
        std::vector<ControlCode> downs;
        bool sawTop = false;
        // At 4.0 a second and 0.033333 s a step the ball covers about 0.133 of depth a step, so it
        // passes -3.0 after some 25 steps; 60 just bounds the loop.
        for (int step = 0; step < 60 && m_ball.position.z > fx(-3.0); ++step) {
            const Fixed vyBefore = m_ball.velocity.y;
            for (const ShotBot::Key& k : fly(bot)) {
                if (!k.down) continue;
                downs.push_back(k.code);
                EXPECT_TRUE(ShotBot::returnable(m_ball));
                // Gravity takes about 0.327 off the speed in a step (9.8 x 0.033333). A speed
                // above -0.33 before the step and not above zero after it therefore leaves the top
                // itself or the step right after.
                EXPECT_GT(vyBefore + fx(0.33), Fixed{}) << "pressed at the top, not long after";
                EXPECT_LE(m_ball.velocity.y, Fixed{});
                sawTop = true;
            }
        }
        if (c.expected == 0) {
            EXPECT_TRUE(downs.empty());
        } else {
            ASSERT_EQ(downs.size(), 1u) << "one shot key a ball";
            EXPECT_EQ(downs[0], c.expected);
            EXPECT_TRUE(sawTop);
        }
    }
}

TEST_F(ShotBotTest, MakesItsEarlyPressesBeforeTheBallCanBeReturned) {
    sendBall(0.0, 0.0, kShotSpecial);
    ShotBot::Options options;
    options.policy = ShotBot::Policy::Defence;
    options.earlyPresses = 3;
    ShotBot bot(options);
    int early = 0, inTime = 0;
    for (int step = 0; step < 60 && m_ball.position.z > fx(-3.0); ++step)
        for (const ShotBot::Key& k : fly(bot))
            if (k.down) ++(ShotBot::returnable(m_ball) ? inTime : early);
    EXPECT_EQ(early, 3);
    EXPECT_EQ(inTime, 1);

    // A ball hit again (a new hit count) is answered afresh.
    sendBall(0.0, 0.0, kShotNormal);
    int again = 0;
    for (int step = 0; step < 60 && m_ball.position.z > fx(-3.0); ++step)
        for (const ShotBot::Key& k : fly(bot)) again += k.down ? 1 : 0;
    // The same bot answers the second ball in full: three early presses and one in time.
    EXPECT_EQ(again, 4);
}

TEST_F(ShotBotTest, AtADepthInsteadOfTheTop) {
    sendBall(0.0, 0.0);
    ShotBot::Options options;
    options.atApex = false;
    // The first step past -2.4 ends no deeper than about -2.53, which is inside the -2.6 limit
    // below.
    options.depth = fx(-2.4);
    ShotBot bot(options);
    for (int step = 0; step < 60 && m_ball.position.z > fx(-3.0); ++step)
        for (const ShotBot::Key& k : fly(bot))
            if (k.down) {
                EXPECT_LE(m_ball.position.z, fx(-2.4));
                EXPECT_GT(m_ball.position.z, fx(-2.6)) << "the first step past it";
            }
    // Needed because the checks in the loop would pass unnoticed if no key came at all.
    EXPECT_EQ(bot.shotsPressed(), 1);
}

}  // namespace
