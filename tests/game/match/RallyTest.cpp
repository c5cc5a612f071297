// Whole rallies on the build's sample data: the player's controller driven by the shot bot or by
// keys, the computer opponent, the ball and the venue stepped as the match steps them, each run
// from a seeded random state and checked by its log. A sample constant, animation or court that
// is off shows here as a serve that never comes, a return into the net or a dead rally.

#include "testing/RallyHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/CharacterBase.h"
#include "game/match/ReturnShot.h"
#include "game/state/GameState.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"

namespace {

using Kind = RallyEvent::Kind;

constexpr std::int32_t kNear = 0, kFar = 1;

class RallyTest : public EngineTest {
protected:
    void start(std::int32_t player, std::int32_t opponent, std::int32_t round = 0, std::int32_t difficulty = 0,
               std::uint32_t seed = 1) {
        RallyHarness::Options o;
        o.playerCharacter = player;
        o.opponentCharacter = opponent;
        o.round = round;
        o.difficulty = difficulty;
        o.seed = seed;
        ASSERT_TRUE(m_harness.start(o));
    }
    static ShotBot::Options botAt(ShotBot::Policy policy, double depth = 0.0) {
        ShotBot::Options b;
        b.policy = policy;
        b.atApex = depth == 0.0;
        if (depth != 0.0) b.depth = fx(depth);
        return b;
    }
    // The log, one line an event, for the failure messages.
    std::string dump() const {
        std::string s;
        const char* names[] = {"toss", "hit", "bounce", "dead"};
        for (const RallyEvent& e : m_harness.log()) {
            char line[160];
            std::snprintf(line, sizeof line, "%4d %-6s side %d kind %d mode %d speed %.3f at (%.2f %.2f %.2f)\n", e.step,
                          names[static_cast<int>(e.kind)], e.side, e.shotKind, e.mode, toDouble(e.speed),
                          toDouble(e.position.x), toDouble(e.position.y), toDouble(e.position.z));
            s += line;
        }
        return s;
    }
    // The hits of the log with what followed each: the next hit's index (or -1) and the table
    // contacts in between.
    struct Exchange {
        RallyEvent hit;
        std::vector<RallyEvent> bounces;
        const RallyEvent* answer = nullptr;   // the next hit
        bool endedRally = false;              // the ball died before another hit
    };
    std::vector<Exchange> exchanges() const {
        std::vector<Exchange> out;
        for (const RallyEvent& e : m_harness.log()) {
            if (e.kind == Kind::Hit) {
                if (!out.empty()) out.back().answer = &e;
                out.push_back({e, {}, nullptr, false});
            } else if (!out.empty() && out.back().answer == nullptr) {
                if (e.kind == Kind::Bounce) out.back().bounces.push_back(e);
                if (e.kind == Kind::Dead) out.back().endedRally = true;
            }
        }
        return out;
    }
    // A ball from the far side's racket at from, toward target at speed (along z, negative),
    // with the rally running: as the opponent's shot of that kind.
    void sendFromFar(Vec3 from, double speed, Vec3 target, std::int32_t kind) {
        m_harness.startRally();
        Ball& ball = m_harness.ball();
        ball.position = from;
        ball.setInPlay(true, 0);
        ball.setShotKind(kind, false);
        ball.setVelocity(solveShot(m_harness.state(), fx(speed), from, target, false));
        ball.markHit(kFar, false);
    }

    // Whether a line of the character's voice category sounds now.
    bool voicePlaying(std::int32_t character, std::int32_t category) const {
        const SoundManager& sound = m_harness.state()->sound;
        for (std::int32_t v = 0; v < sound.voiceCount(character, category); ++v) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d%c", SoundManager::characterName(character), category, 'a' + v);
            if (sound.voices().isPlaying(name)) return true;
        }
        return false;
    }

    RallyHarness m_harness;
};

Vec3 at(double x, double y, double z) { return {fx(x), fx(y), fx(z)}; }

TEST_F(RallyTest, TheOpponentsServeOpensARallyOfTenHitsOverTheNet) {
    start(0, 0);
    m_harness.useBot(botAt(ShotBot::Policy::Defence));
    m_harness.serveBy(kFar);
    for (std::int32_t i = 0; i < 700; ++i) m_harness.step();
    const std::vector<Exchange> x = exchanges();
    ASSERT_GE(x.size(), 11u) << dump();
    // The ball leaves the racket 65 steps into the serve state: 45 of waiting, 20 of the swing.
    EXPECT_EQ(x[0].hit.step, 65);
    EXPECT_EQ(x[0].hit.side, kFar);
    EXPECT_EQ(x[0].hit.shotKind, kShotDrive);
    EXPECT_EQ(x[0].hit.speed, fx(-4.0));
    ASSERT_EQ(x[0].bounces.size(), 2u) << dump();
    EXPECT_EQ(x[0].bounces[0].side, kFar);
    EXPECT_EQ(x[0].bounces[1].side, kNear);
    // Every return clears the net and comes down once on the other half before it is hit back.
    for (std::size_t i = 1; i < x.size() - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(x[i].hit.side, i % 2 == 1 ? kNear : kFar);
        ASSERT_EQ(x[i].bounces.size(), 1u) << dump();
        EXPECT_NE(x[i].bounces[0].side, x[i].hit.side);
    }
    EXPECT_TRUE(m_harness.events(Kind::Dead).empty()) << dump();
}

}  // namespace

TEST_F(RallyTest, ThePlayerTossesOnTheKeyAndServesAimedRight) {
    start(1, 0);
    m_harness.serveBy(kNear);
    // The key tosses only once the player has settled after the last rally.
    for (int i = 0; i < 21; ++i) m_harness.step();
    m_harness.press(m_harness.key(kKeyRight));
    for (int i = 0; i < 5; ++i) m_harness.step();
    m_harness.release(m_harness.key(kKeyRight));
    EXPECT_EQ(m_harness.player().aim, 5);
    m_harness.press(m_harness.key(kKeyButton1));
    m_harness.release(m_harness.key(kKeyButton1));
    for (int i = 0; i < 60; ++i) m_harness.step();

    const std::vector<RallyEvent> tosses = m_harness.events(Kind::Toss);
    const std::vector<Exchange> x = exchanges();
    ASSERT_EQ(tosses.size(), 1u) << dump();
    ASSERT_GE(x.size(), 1u) << dump();
    EXPECT_EQ(tosses[0].step, 26);
    // The ball comes back down to the racket and is struck on the 19th step after the key.
    EXPECT_EQ(x[0].hit.step - tosses[0].step + 1, 19) << dump();
    EXPECT_EQ(x[0].hit.side, kNear);
    EXPECT_EQ(x[0].hit.shotKind, kShotDrive);
    EXPECT_EQ(x[0].hit.speed, fx(4.0));
    ASSERT_GE(x[0].bounces.size(), 2u) << dump();
    EXPECT_EQ(x[0].bounces[0].side, kNear);
    EXPECT_EQ(x[0].bounces[1].side, kFar);
    // Five degrees to the right put it a good 0.1 right of the middle on the far half.
    EXPECT_GT(x[0].bounces[1].position.x, fx(0.1));
    EXPECT_EQ(m_harness.player().state, MatchPlayer::kStateRally);
}

TEST_F(RallyTest, AttackLobsAtThreeAndSmashesHighBallsWithTheVoice) {
    std::int32_t lobs = 0, smashes = 0, smashesMissed = 0;
    std::int32_t farSpeedsOutside = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        start(2, 0, 0, 0, seed);
        m_harness.useBot(botAt(ShotBot::Policy::Attack));
        m_harness.serveBy(kFar);
        std::size_t seen = 0;
        for (int i = 0; i < 900 && m_harness.events(Kind::Dead).empty(); ++i) {
            m_harness.step();
            const std::vector<RallyEvent> hits = m_harness.events(Kind::Hit);
            for (; seen < hits.size(); ++seen) {
                const RallyEvent& h = hits[seen];
                if (h.side != kNear || h.shotKind != kShotSmash) continue;
                EXPECT_TRUE(voicePlaying(2, 6)) << "the smash voice at step " << h.step;
            }
        }
        for (const Exchange& x : exchanges()) {
            const RallyEvent& h = x.hit;
            if (h.side == kFar) {
                // The opponent answers between a 3.0 lob and a 10.0 smash.
                if (h.speed > fx(-3.0) || h.speed < fx(-10.0)) ++farSpeedsOutside;
                continue;
            }
            if (h.position.y <= fx(1.2)) {
                EXPECT_EQ(h.shotKind, kShotLob) << dump();
                EXPECT_EQ(h.speed, fx(3.0)) << dump();
                ++lobs;
            } else if (h.position.y <= fx(1.5)) {
                EXPECT_EQ(h.shotKind, kShotSmash) << dump();
                EXPECT_EQ(h.speed, fx(10.0)) << dump();
                ++smashes;
                if (x.endedRally) ++smashesMissed;
            }
        }
    }
    EXPECT_EQ(farSpeedsOutside, 0);
    EXPECT_GE(lobs, 12);
    EXPECT_GE(smashes, 6);
    // In the first round the opponent lets most smashes go.
    EXPECT_GT(smashesMissed * 3, smashes * 2) << smashesMissed << " of " << smashes;
}

TEST_F(RallyTest, DefenceAnswersItsSmashLowAndHigh) {
    std::int32_t low = 0, high = 0;
    for (const double depth : {-1.6, -1.8, -2.0}) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);
            start(0, 0, 3, 1, seed);
            m_harness.useBot(botAt(ShotBot::Policy::DefendSmashesAndSpecials, depth));
            m_harness.serveBy(kFar);
            m_harness.runUntilDead(900);
            for (const Exchange& x : exchanges()) {
                if (x.hit.side != kFar || x.hit.shotKind != kShotSmash || x.answer == nullptr) continue;
                const RallyEvent& a = *x.answer;
                if (a.position.y <= fx(1.0)) {
                    EXPECT_EQ(a.shotKind, kShotLob) << dump();
                    EXPECT_EQ(a.speed, fx(3.5)) << dump();
                    ++low;
                } else {
                    EXPECT_EQ(a.shotKind, kShotDrive) << dump();
                    EXPECT_EQ(a.speed, fx(6.0)) << dump();
                    ++high;
                }
            }
        }
    }
    EXPECT_GE(low, 3);
    EXPECT_GE(high, 3);
}

TEST_F(RallyTest, TheOpponentsSpecialInRoundThreeOnHardIsDefended) {
    std::int32_t specials = 0;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        // Round 3's opponent of the ladder is BunnyGirl: her Scatter.
        start(0, 3, 3, 1, seed);
        m_harness.useBot(botAt(ShotBot::Policy::DefendSmashesAndSpecials, -2.0));
        m_harness.serveBy(kFar);
        m_harness.runUntilDead(900);
        for (const Exchange& x : exchanges()) {
            if (x.hit.side != kFar || x.hit.shotKind != kShotSpecial) continue;
            ++specials;
            EXPECT_EQ(x.hit.mode, kSpecialScatter) << dump();
            EXPECT_GT(x.hit.position.y, fx(1.3)) << "only balls above its high mark become specials";
            ASSERT_NE(x.answer, nullptr) << dump();
            EXPECT_EQ(x.answer->side, kNear);
            EXPECT_TRUE(x.answer->shotKind == kShotLob || x.answer->shotKind == kShotDrive) << dump();
        }
    }
    EXPECT_GE(specials, 2);
}

TEST_F(RallyTest, EachCharactersSpecialTakesAHighLobAndFliesByItsMode) {
    // How the special's first bounce on the far half goes.
    enum class Flight { Plain, Low, Reverse, Scatter, Hover };
    struct Case {
        std::int32_t character;
        std::int32_t mode;
        double speed;   // 0: BunnyGirl's 3.0 or 5.0
        Flight flight;
    };
    const Case cases[] = {
        {0, kSpecialLowBounce, 7.0, Flight::Low},      {1, kSpecialReverse, 10.0, Flight::Reverse},
        {2, kSpecialStraight, 13.0, Flight::Plain},    {3, kSpecialScatter, 0.0, Flight::Scatter},
        {4, kSpecialTwin, 10.0, Flight::Plain},        {5, kSpecialPhantom, 11.0, Flight::Hover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        start(c.character, 0);
        m_harness.useBot(botAt(ShotBot::Policy::Attack));
        // The opponent's lob from above its high mark (a lunge lobs whatever the height).
        sendFromFar(at(0.1, 1.35, 1.3), -3.0, at(0.1, 0.78, -1.0), kShotLob);
        Fixed highest;
        Vec3 before, after;   // the velocity round the special's first bounce
        bool bounced = false;
        std::int32_t hovers = 0, hoversAsked = -1;
        for (int i = 0; i < 150 && m_harness.events(Kind::Dead).empty(); ++i) {
            const Vec3 was = m_harness.ball().position;
            const Vec3 v = m_harness.ball().velocity;
            const std::size_t logged = m_harness.log().size();
            m_harness.step();
            const Ball& ball = m_harness.ball();
            if (ball.lastHitter == kFar && ball.bounces[1] < 0 && FixedMath::abs(ball.position.z) > fx(1.1) &&
                ball.position.y > highest)
                highest = ball.position.y;
            if (ball.lastHitter != kNear || ball.shotKind != kShotSpecial) continue;
            if (hoversAsked < 0) hoversAsked = ball.specialCount;
            if (ball.position == was) ++hovers;
            for (std::size_t e = logged; e < m_harness.log().size() && !bounced; ++e) {
                if (m_harness.log()[e].kind != Kind::Bounce) continue;
                bounced = true;
                before = v;
                after = ball.velocity;
            }
        }
        // It rises past 1.5 where the player takes it: high enough for the special.
        EXPECT_GT(highest, fx(1.5));
        const std::vector<Exchange> x = exchanges();
        ASSERT_GE(x.size(), 2u) << dump();
        const RallyEvent& s = x[1].hit;
        EXPECT_EQ(s.side, kNear);
        EXPECT_EQ(s.shotKind, kShotSpecial) << dump();
        EXPECT_EQ(s.mode, c.mode) << dump();
        if (c.speed > 0.0) {
            EXPECT_EQ(s.speed, fx(c.speed)) << dump();
        } else {
            EXPECT_TRUE(s.speed == fx(3.0) || s.speed == fx(5.0)) << dump();
        }
        ASSERT_FALSE(x[1].bounces.empty()) << dump();
        EXPECT_EQ(x[1].bounces[0].side, kFar) << dump();
        ASSERT_TRUE(bounced);
        // A plain bounce keeps 0.85 of the vertical speed (a step of gravity either side).
        const double lift = toDouble(after.y) / -toDouble(before.y);
        switch (c.flight) {
        case Flight::Plain: EXPECT_NEAR(lift, 0.85, 0.08); break;
        case Flight::Low: EXPECT_NEAR(lift, 0.85 * 0.4, 0.06); break;
        case Flight::Reverse:
            EXPECT_NEAR(lift, 0.85 * 0.7, 0.07);
            // Sideways the other way, slowed as every bounce slows it.
            EXPECT_NE(before.x, Fixed{});
            EXPECT_NEAR(toDouble(after.x), -0.85 * toDouble(before.x), 0.01);
            break;
        case Flight::Scatter:
            EXPECT_NEAR(lift, 0.85 * 0.9, 0.08);
            EXPECT_NEAR(std::hypot(toDouble(after.x), toDouble(after.z)), 11.5, 0.05);
            break;
        case Flight::Hover:
            EXPECT_NEAR(lift, 0.85, 0.08);
            EXPECT_EQ(hovers, hoversAsked);
            EXPECT_GT(hoversAsked, 0) << "this seed should hover a while";
            break;
        }
    }
}

TEST_F(RallyTest, TheSideThatLetsTheBallGoLosesThePoint) {
    struct Case {
        const char* what;
        ShotBot::Policy policy;
        std::int32_t winner;
        std::int32_t lastHitter;
    };
    const Case cases[] = {
        {"the player never swings", ShotBot::Policy::Never, kFar, kFar},
        {"the opponent lets a smash go", ShotBot::Policy::Attack, kNear, kNear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(0, 0);
        m_harness.useBot(botAt(c.policy));
        m_harness.serveBy(kFar);
        std::int32_t inWindow = 0;   // steps the served ball spends where the player could take it
        for (int i = 0; i < 900 && m_harness.events(Kind::Dead).empty(); ++i) {
            m_harness.step();
            Ball& ball = m_harness.ball();
            if (ball.hitCount == 1 && ShotBot::returnable(ball) &&
                inHitWindow(m_harness.state(), ball, m_harness.player().position.x))
                ++inWindow;
        }
        if (c.policy == ShotBot::Policy::Never) {
            EXPECT_GE(inWindow, 12);
            EXPECT_LE(inWindow, 18);
        }
        ASSERT_FALSE(m_harness.events(Kind::Dead).empty()) << dump();
        const std::vector<RallyEvent> dead = m_harness.events(Kind::Dead);
        const std::vector<RallyEvent> hits = m_harness.events(Kind::Hit);
        ASSERT_EQ(dead.size(), 1u);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(dead[0].side, c.winner) << dump();
        EXPECT_EQ(hits.back().side, c.lastHitter) << dump();
    }
}

TEST_F(RallyTest, EarlyPressesPastTheLimitLoseAPhantom) {
    struct Case {
        std::int32_t earlyPresses;
        bool returned;
    };
    // "special_fire_key_limit" is 2.
    const Case cases[] = {{0, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlyPresses);
        start(0, 5);
        ShotBot::Options bot = botAt(ShotBot::Policy::DefendSmashesAndSpecials);
        bot.earlyPresses = c.earlyPresses;
        m_harness.useBot(bot);
        sendFromFar(at(0.0, 1.2, 1.3), -6.0, at(0.0, 0.78, -1.0), kShotSpecial);
        m_harness.ball().specialCount = 1;
        m_harness.ball().startSpecialShot(kSpecialPhantom, 1);
        m_harness.runUntilDead(200);
        const std::vector<Exchange> x = exchanges();
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(x.size() >= 2, c.returned) << dump();
        if (c.returned) {
            EXPECT_EQ(x[1].hit.side, kNear);
        }
        if (!c.returned) {
            ASSERT_FALSE(m_harness.events(Kind::Dead).empty()) << dump();
            EXPECT_EQ(m_harness.events(Kind::Dead)[0].side, kFar);
        }
    }
}
