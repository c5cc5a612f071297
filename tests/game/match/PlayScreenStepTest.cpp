/*
 * Checks one ball step of the play screen at a time on a small court of collision nodes, where the
 * table, the net and a wall can each be hit alone. A court is written as a scene, loaded into the
 * state's venue model and given to the screen as a venue. The tests then place the ball, call
 * stepBall and compare the result with a free flight or a rebound worked out in the same
 * fixed-point arithmetic, mostly to the last bit. The screen holds a single ball, so a new serve
 * overwrites the previous one, and anything still needed from it has to be copied first.
 */
#include "game/match/PlayScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/math/FixedMath.h"
#include "framework/math/Vec2.h"
#include "game/match/Venue.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

// The step tells table and net from other surfaces by node name, so the names can be varied.
// Without withNet the third node stays in the scene but under another name and out of reach.
struct SceneNames {
    std::string table = "bound_table";
    std::string net = "bound_net";
    bool withNet = true;
};

// A court of collision nodes only: the table top (top face at 0.76, 2.1 wide, 2.74 long),
// the net (0.76 to 0.9125 high, 2.4 wide, 2 cm thick) as a box mesh, and a wall of another
// name beyond the table's side (x 1.5 to 1.7).
NxfData courtScene(const SceneNames& names) {
    NxfData data;
    // The child indices follow the order of the pushes below: 1 the table, 2 the wall, 3 the net.
    data.nodes.push_back(rootNode({1, 2, 3}));
    const float tableCentre[3] = {0.0f, 0.75f, 0.0f};
    const float tableSize[3] = {2.1f, 0.02f, 2.74f};
    data.nodes.push_back(collisionBox(names.table, tableCentre, tableSize));
    const float wallCentre[3] = {1.6f, 1.0f, 0.0f};
    const float wallSize[3] = {0.2f, 2.0f, 4.0f};
    data.nodes.push_back(collisionBox("wall", wallCentre, wallSize));
    const float netMin[3] = {-1.2f, 0.76f, -0.01f};
    const float netMax[3] = {1.2f, 0.9125f, 0.01f};
    NxfNodeData net = nxfBoxMesh(names.withNet ? names.net : "far_away", netMin, netMax);
    net.parent = 0;
    net.collisionMode = 2;   // its world box
    net.visible = 0;
    if (!names.withNet)
        for (float& p : net.positions) p += 40.0f;   // out of every flight of the tests
    // The collision mode uses the box, so moving the vertices alone would leave the net standing
    // in the way. Both corners, box[0..2] and box[3..5], shift by the same 40.
    if (!names.withNet) {
        for (int i = 0; i < 3; ++i) {
            net.box[i] += 40.0f;
            net.box[i + 3] += 40.0f;
        }
    }
    data.nodes.push_back(net);
    return data;
}

class PlayScreenStepTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        useCourt(SceneNames{});
    }
    // Releases the ball and deletes the venue while the game state still lives; the base fixture's
    // destructor deletes the state later.
    void TearDown() override { m_screen.leave(); }

    // Replaces the court. The old venue goes first, before the model it was entered on is loaded
    // again. The new one belongs to the screen once set, and leave deletes it.
    void useCourt(const SceneNames& names) {
        m_screen.leave();
        loadModel(m_state->assets.venueModels[0], "west.nxf", courtScene(names));
        Venue* venue = createVenue(0);
        ASSERT_NE(venue, nullptr);
        venue->enter(m_state);
        m_screen.enter(m_state);
        m_screen.setVenue(venue);
    }
    // A rally ball hit by the near side, in play at from with velocity v.
    Ball& serveFrom(Vec3 from, Vec3 v) {
        Ball& ball = m_screen.ball();
        ball.setUp(m_state);
        ball.setInPlay(true, 0);
        ball.markHit(0, false);
        ball.position = from;
        ball.velocity = v;
        // The effects last 30 seconds, so without stopAll a bounce from an earlier case would
        // still count as playing. The timer is cleared so that each serve counts its steps from
        // zero.
        ball.scatterTimer = Fixed{};
        m_state->sound.stopAll();
        return ball;
    }
    struct Flight {
        Vec3 position, velocity;
    };
    // What one step of free flight makes of (from, v).
    Flight freeFlight(Vec3 from, Vec3 v) {
        // A ball of its own, so the prediction leaves the screen's ball alone. Callers compare for
        // equality, so move and gravity must run in the step's order.
        Ball flight;
        flight.setUp(m_state);
        flight.position = from;
        flight.velocity = v;
        flight.move();
        flight.applyGravity();
        return {flight.position, flight.velocity};
    }
    // The vertical speed a falling ball leaves the top with, worked out from where the step
    // put it: sqrt(vy^2 - 2 g (O.y - Q.y)) x repulsion.
    static Fixed tableRebound(Fixed incomingVy, Fixed fromY, Fixed contactY) {
        // g is negative, so a fall adds speed. From 0.78 at -1.0 to a contact at 0.761, w is 1 +
        // 19.6 x 0.019, about 1.373; its root 1.172 times 0.85 gives about 0.996. The order of the
        // products matters, as each one rounds.
        const Fixed g = Fixed::fromRaw(kGravityRaw);
        const Fixed w = incomingVy * incomingVy - whole(2) * g * (fromY - contactY);
        return FixedMath::sqrt(w) * kRepulsion;   // reflected up from -sqrt(w)
    }

    StepScreen m_screen;
};

// One step of this fall ends below 0.75, under the top, and stays well clear of the net, so the
// first step is a table contact.
const Vec3 kFallFrom = vec(0.3, 0.78, 0.5);
const Vec3 kFall = vec(0.5, -1.0, 2.0);
constexpr Fixed kTop = fx(0.76);

TEST_F(PlayScreenStepTest, ABallThatDoesNotCollideStaysWhereItIs) {
    Ball& ball = serveFrom(kFallFrom, kFall);
    ball.collides = false;
    m_screen.stepBall();
    EXPECT_EQ(ball.position, kFallFrom);
    EXPECT_EQ(ball.velocity, kFall);
}

TEST_F(PlayScreenStepTest, AMissOnlyMovesAndFallsAndAScatterTimerStillGrows) {
    const Vec3 from = vec(0.0, 1.5, -0.5);
    const Vec3 v = vec(0.1, 0.5, 3.0);
    Ball& ball = serveFrom(from, v);
    ball.shotKind = kShotSpecial;
    ball.specialMode = kSpecialScatter;
    m_screen.stepBall();
    const Flight expected = freeFlight(from, v);
    EXPECT_EQ(ball.position, expected.position);
    EXPECT_EQ(ball.velocity, expected.velocity);
    // The second step is only for the timer, which grows by one a step even with no contact.
    m_screen.stepBall();
    EXPECT_EQ(ball.scatterTimer, whole(2));
    EXPECT_EQ(ball.bounces[1], 0);
    EXPECT_FALSE(playing("bound"));
}

TEST_F(PlayScreenStepTest, AFallOntoTheTableReboundsFromTheHeightFallenAndIsRecorded) {
    struct Case {
        const char* what;
        Vec3 from;
        std::int32_t recorded;
    };
    const Case cases[] = {
        {"far half", kFallFrom, 1},
        {"near half", vec(-0.3, 0.78, -0.5), -1},
    };
    for (const Case& c : cases) {
        Ball& ball = serveFrom(c.from, kFall);
        m_screen.stepBall();
        const Vec3 q = ball.position;
        EXPECT_EQ(q.y, kTop + Fixed::fromRaw(65)) << c.what << ": 0.001 off the top";
        EXPECT_EQ(ball.velocity.y, tableRebound(kFall.y, c.from.y, q.y)) << c.what;
        EXPECT_EQ(ball.velocity.x, kFall.x * kRepulsion) << c.what;
        EXPECT_EQ(ball.velocity.z, kFall.z * kRepulsion) << c.what;
        EXPECT_EQ(ball.bounces[1], c.recorded) << c.what;
        EXPECT_EQ(ball.spotScale, kFixedOne) << c.what;
        // The spot is placed as the contact is recorded, before the bounce moves the ball.
        const Fixed fallenTo = freeFlight(c.from, kFall).position.y;
        // 3276 raw is just under 0.05. It is taken off the uncorrected end of the flight, not off
        // the height q the bounce leaves the ball at.
        EXPECT_EQ(ball.spotPosition.y, fallenTo - Fixed::fromRaw(3276)) << c.what;
        EXPECT_TRUE(playing("bound")) << c.what;
    }
}

TEST_F(PlayScreenStepTest, AContactOnTheNetLineCountsAsTheNearHalf) {
    SceneNames names;
    // The start at z 0 and height 0.78 lies inside the net's box, so the net has to go for the
    // table to be the surface hit.
    names.withNet = false;
    useCourt(names);
    Ball& ball = serveFrom(vec(0.3, 0.78, 0.0), vec(0.0, -1.0, 0.0));
    m_screen.stepBall();
    EXPECT_EQ(ball.bounces[1], -1);
}

TEST_F(PlayScreenStepTest, ABallRisingIntoTheUndersideIsRecordedAndPassesThrough) {
    const Vec3 from = vec(0.3, 0.70, 0.5);
    const Vec3 v = vec(0.0, 3.0, 0.2);
    Ball& ball = serveFrom(from, v);
    m_screen.stepBall();
    const Flight expected = freeFlight(from, v);
    EXPECT_EQ(ball.position, expected.position);
    EXPECT_EQ(ball.velocity, expected.velocity);
    EXPECT_EQ(ball.bounces[1], 1);
    EXPECT_TRUE(playing("bound")) << "|vy| is at least 0.2 and the net untouched";
}

TEST_F(PlayScreenStepTest, APhantomHoversForItsCountThenBounces) {
    Ball& ball = serveFrom(kFallFrom, kFall);
    ball.shotKind = kShotSpecial;
    ball.specialMode = kSpecialPhantom;
    ball.specialCount = 3;
    // The fall would touch the table at once, so the hold begins with the first step. The count
    // goes 2, 1, 0, and only the fourth step bounces and records.
    for (int step = 1; step <= 3; ++step) {
        m_screen.stepBall();
        EXPECT_EQ(ball.position, kFallFrom) << step;
        EXPECT_EQ(ball.velocity, kFall) << step;
        EXPECT_EQ(ball.specialCount, 3 - step);
        EXPECT_EQ(ball.bounces[1], 0) << step;
    }
    m_screen.stepBall();
    EXPECT_GT(ball.velocity.y, Fixed{});
    EXPECT_EQ(ball.bounces[1], 1);
}

// A ball rising through the underside keeps its velocity, so the special's factor shows on a
// vy of exactly 2.0.
TEST_F(PlayScreenStepTest, LowBounceScalesTheVerticalSpeedByItsTenthsButNotBelowFourTenths) {
    struct Case {
        std::int32_t count;
        std::int32_t vyRaw;
    };
    // The factor is the count in tenths, at least 4: 2.0 is 131072 raw, so counts 0 and 4 give
    // 52428, 7 gives 91750 and 10 leaves it whole.
    const Case cases[] = {{0, 52428}, {4, 52428}, {7, 91750}, {10, 131072}};
    // About -0.327. Taking it off the starting speed makes the step's own gravity bring vy to
    // exactly 2.0.
    const Fixed gravityStep = Fixed::fromRaw(kGravityRaw) * Fixed::fromRaw(kStepRaw);
    for (const Case& c : cases) {
        Ball& ball = serveFrom(vec(0.3, 0.70, 0.5), {Fixed{}, whole(2) - gravityStep, Fixed{}});
        ball.shotKind = kShotSpecial;
        ball.specialMode = kSpecialLowBounce;
        ball.specialCount = c.count;
        m_screen.stepBall();
        EXPECT_EQ(ball.velocity.y.raw, c.vyRaw) << c.count;
    }
}

TEST_F(PlayScreenStepTest, SpecialsChangeTheReboundAndASlowOneIsSilent) {
    const Vec3 slow = vec(0.5, -0.3, 2.0);
    const Vec3 slowFrom = vec(0.3, 0.77, 0.5);
    Ball& plain = serveFrom(slowFrom, slow);
    m_screen.stepBall();
    // Copied by value, because the serves below reuse the ball that plain refers to.
    const Vec3 rebound = plain.velocity;
    EXPECT_TRUE(playing("bound")) << "the plain rebound is above 0.2";

    struct Case {
        std::int32_t mode;
        Vec3 want;
        bool sounds;
    };
    // Scatter keeps the horizontal direction but sets its speed: (0.425, 1.7) becomes about
    // (0.243, 0.970), then (2.79, 11.16) at 11.5. The second component of flat is z.
    Vec2 flat{rebound.x, rebound.z};
    flat.normalize();
    const Fixed scatterSpeed = fx(11.5);
    // The raw factors are 0.4, 0.7 and 0.9. The plain rebound is about 0.44, so the low bounce
    // leaves about 0.18, under the 0.2 a sound needs, while the reverse still has about 0.31.
    const Case cases[] = {
        {kSpecialLowBounce, {rebound.x, rebound.y * Fixed::fromRaw(26214), rebound.z}, false},
        {kSpecialReverse, {-rebound.x, rebound.y * Fixed::fromRaw(45875), rebound.z}, true},
        {kSpecialScatter, {flat.x * scatterSpeed, rebound.y * Fixed::fromRaw(58982), flat.y * scatterSpeed}, true},
        {kSpecialTwin, rebound, true},
    };
    for (const Case& c : cases) {
        Ball& ball = serveFrom(slowFrom, slow);
        ball.shotKind = kShotSpecial;
        ball.specialMode = c.mode;
        m_screen.stepBall();
        EXPECT_EQ(ball.velocity, c.want) << c.mode;
        EXPECT_EQ(playing("bound"), c.sounds) << c.mode;
        EXPECT_EQ(ball.scatterTimer, c.mode == kSpecialScatter ? kFixedOne : Fixed{}) << c.mode;
    }
}

TEST_F(PlayScreenStepTest, TheNetHalvesTheBounceSilentlyAndMarksTheRally) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 v;
        bool fellToContact;   // inside the net the contact is the start: nothing fallen
    };
    const Case cases[] = {
        {"toward the far side", vec(0.0, 0.85, -0.05), vec(0.0, 0.0, 3.0), true},
        {"toward the near side", vec(0.0, 0.85, 0.05), vec(0.0, 0.0, -3.0), true},
        {"starting inside the net", vec(0.0, 0.85, -0.005), vec(0.0, 0.0, 3.0), false},
    };
    for (const Case& c : cases) {
        Ball& ball = serveFrom(c.from, c.v);
        m_screen.stepBall();
        EXPECT_TRUE(ball.netTouched) << c.what;
        // For 3.0 this is -1.275: reversed, slowed by 0.85, then halved.
        EXPECT_EQ(ball.velocity.z, (-c.v.z * kRepulsion) * fx(0.5)) << c.what;
        if (c.fellToContact)
            EXPECT_LT(ball.velocity.y, Fixed{}) << c.what << ": the net always sends the ball down";
        else
            EXPECT_EQ(ball.velocity.y, Fixed{}) << c.what;
        EXPECT_EQ(ball.bounces[1], 0) << c.what;
        EXPECT_FALSE(playing("bound")) << c.what;
    }
    // The mark lasts the rally: a later table bounce is silent.
    Ball& ball = serveFrom(kFallFrom, kFall);
    // Set by hand, since this fall never meets the net. The same fall is heard when the mark is
    // unset, so the silence comes from the mark alone.
    ball.netTouched = true;
    m_screen.stepBall();
    EXPECT_EQ(ball.bounces[1], 1);
    EXPECT_FALSE(playing("bound"));
}

TEST_F(PlayScreenStepTest, AnotherNodeBouncesFlatRecordsNothingAndARiseLeavesNoSpeed) {
    // Into the wall's side at 30 m/s: it reaches the wall long before it falls 0.001, so the
    // contact lies above where it started and vy^2 - 2 g (O.y - Q.y) is not positive.
    const Vec3 from = vec(1.45, 1.2, 0.3);
    // The start is already past the table's edge at x 1.05, so the wall is the only surface in
    // reach.
    Ball& ball = serveFrom(from, vec(30.0, -0.01, 0.0));
    m_screen.stepBall();
    EXPECT_EQ(ball.velocity.y, Fixed{});
    EXPECT_EQ(ball.velocity.x, whole(30) * kRepulsion) << "the wall's side is taken as a floor";
    EXPECT_NEAR(ball.position.x.raw, fx(1.5).raw, 1) << "at the wall's face";
    EXPECT_EQ(ball.bounces[1], 0);
    // A recorded table contact would have set the scale to one.
    EXPECT_EQ(ball.spotScale, whole(2));
}

TEST_F(PlayScreenStepTest, NodeNamesMatchWhateverTheirCase) {
    SceneNames names;
    names.table = "BOUND_Table";
    names.net = "Bound_NET";
    useCourt(names);
    Ball& ball = serveFrom(kFallFrom, kFall);
    m_screen.stepBall();
    EXPECT_EQ(ball.bounces[1], 1);
    Ball& netBall = serveFrom(vec(0.0, 0.85, -0.05), vec(0.0, 0.0, 3.0));
    m_screen.stepBall();
    EXPECT_TRUE(netBall.netTouched);
}

TEST_F(PlayScreenStepTest, WithoutAVenueOrItsCollisionNodesTheBallFallsAndDies) {
    // leave clears the venue pointer, and entering again without setVenue leaves the screen with
    // none.
    m_screen.leave();   // no venue
    m_screen.enter(m_state);
    Ball& ball = serveFrom(kFallFrom, kFall);
    m_screen.stepBall();
    EXPECT_EQ(ball.position, freeFlight(kFallFrom, kFall).position);

    // A venue whose scene failed to load.
    m_state->assets.venueModels[0].unload();
    Venue* venue = createVenue(0);
    ASSERT_NE(venue, nullptr);
    venue->enter(m_state);
    m_screen.setVenue(venue);
    // The result is not needed: ball already refers to the screen's ball, which is reset here.
    serveFrom(kFallFrom, kFall);
    int steps = 0;
    // The fall from 0.78 to the score height of 0.4 takes about six steps; the limit of 100 ends
    // the loop if the ball never dies.
    while (!ball.isDead() && steps < 100) {
        m_screen.stepBall();
        ++steps;
    }
    EXPECT_TRUE(ball.isDead());
    EXPECT_LT(ball.position.y, fx(0.4));
    EXPECT_EQ(ball.bounces[1], 0);
}

}  // namespace
