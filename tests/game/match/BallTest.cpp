/*
 * Checks the match ball by driving it through its public calls and comparing the fields, sounds
 * and draw calls that result. The fixture parks a fresh ball for each test, and a test that needs
 * contacts or drawing first puts it in play, because a parked ball ignores both. Numbers are 16.16
 * fixed point, so 65536 raw is 1.0, and many expectations are exact raw values that pin the
 * rounding as well as the formula. Bounces lead to the dead flag and the winner, while hits,
 * deaths and effect updates drive the trail and the impact spot.
 */
#include "game/match/Ball.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/math/FixedMath.h"
#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

using Kind = RecordingDevice3D::Kind;

class BallTest : public MatchTest {
protected:
    // The base fixture goes first, because the ball is set up from m_state.
    void SetUp() override {
        MatchTest::SetUp();
        m_ball.setUp(m_state);
    }
    void TearDown() override { m_ball.release(); }
    Ball m_ball;
};

// The raw position is (0, 1.4, -0.6) cut to 16.16: 1.4 x 65536 = 91750.4 gives 91750. A spotScale
// of 2.0 is the hidden state, since the spot is shown only while its scale is below that.
TEST_F(BallTest, SetUpParksTheBallStillAndHidesTheSpot) {
    EXPECT_EQ(m_ball.position, (Vec3{Fixed{}, Fixed::fromRaw(91750), Fixed::fromRaw(-39321)}));
    EXPECT_EQ(m_ball.velocity, Vec3{});
    EXPECT_FALSE(m_ball.inPlay);
    EXPECT_FALSE(m_ball.collides);
    EXPECT_FALSE(m_ball.dead);
    EXPECT_EQ(m_ball.nextBounce, 1);
    EXPECT_EQ(m_ball.shotKind, kShotDrive);
    EXPECT_EQ(m_ball.stepTime.raw, kStepRaw);
    EXPECT_EQ(m_ball.spotScale, whole(2));
    EXPECT_EQ(m_ball.trail.capacity(), 100);
    EXPECT_EQ(m_ball.trail.width(), Fixed::fromRaw(2621));
    EXPECT_EQ(m_ball.trail.colour, 0x00FFFFFFu);
    EXPECT_FALSE(playing("hit")) << "the set-up's drive is silent";
}

// Each row: a hit, table contacts in order (true: far half), then the ball's height when
// asked whether it is dead.
TEST_F(BallTest, BounceRecordDecidesTheDeadBallAndTheRallysWinner) {
    // In record, 1 stands for a contact on the far half, -1 for the near half and 0 for none.
    // Entry 0 is filled only after a serve; any other hit starts at entry 1, which is why
    // nextIndex reaches 2 after a single contact there.
    struct Case {
        const char* what;
        std::int32_t hitter;
        bool serve;
        bool net;
        std::vector<bool> contacts;
        double heightAfter;
        std::int32_t record[3];
        std::int32_t nextIndex;
        bool deadAfter;
        bool farWins;
    };
    // The last row traces the clamp: near, far, far fill the entries as -1, 1, 1, the index stays
    // at 2, and the fourth contact turns the last entry into -1. The two rows with one far bounce
    // differ only in height, 0.3 against 0.41, so ScoreHeight has to lie between them.
    const Case cases[] = {
        {"serve without a second bounce: the server loses", 0, true, false, {false}, 0.3, {-1, 0, 0}, 1, true, true},
        {"the far side's serve without a second bounce", 1, true, false, {true}, 0.3, {1, 0, 0}, 1, true, false},
        {"one far bounce, then below ScoreHeight: near wins", 0, false, false, {true}, 0.3, {0, 1, 0}, 2, true, false},
        {"one far bounce, still above ScoreHeight: alive", 0, false, false, {true}, 0.41, {0, 1, 0}, 2, false, false},
        {"two far bounces: dead at the second, near wins", 0, false, false, {true, true}, 1.0, {0, 1, 1}, 2, true, false},
        {"the far hitter's ball lands twice on the near half", 1, false, false, {false, false}, 1.0, {0, -1, -1}, 2, true, true},
        {"net and a far landing: near wins whatever follows", 0, false, true, {true, false}, 1.0, {0, 1, -1}, 2, true, false},
        {"a fourth contact overwrites the third entry", 0, true, false, {false, true, true, false}, 1.0, {-1, 1, -1}, 2, true, true},
    };
    for (const Case& c : cases) {
        m_ball.setUp(m_state);
        // Without this call the ball would not collide and recordBounce would drop every contact
        // in the row.
        m_ball.setInPlay(true, 0);
        m_ball.markHit(c.hitter, c.serve);
        m_ball.netTouched = c.net;
        for (const bool far : c.contacts) m_ball.recordBounce(far, false);
        // The height is written after the contacts, so it can only count when isDead is asked.
        m_ball.position.y = fx(c.heightAfter);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m_ball.bounces[i], c.record[i]) << c.what << ", entry " << i;
        EXPECT_EQ(m_ball.nextBounce, c.nextIndex) << c.what;
        // isDead has to be called before the flag is read: it also stores its answer in dead, as
        // the rows decided by height alone show.
        EXPECT_EQ(m_ball.isDead(), c.deadAfter) << c.what;
        EXPECT_EQ(m_ball.dead, c.deadAfter) << c.what;
        EXPECT_EQ(m_ball.decidePoint(), c.farWins) << c.what;
    }
}

// The ball is never put in play here, so the contact leaves the record, the index and the spot as
// set-up left them.
TEST_F(BallTest, ContactsCountOnlyWhileTheBallCollides) {
    m_ball.markHit(0, false);
    m_ball.recordBounce(true, true);
    EXPECT_EQ(m_ball.bounces[1], 0);
    EXPECT_EQ(m_ball.nextBounce, 1);
    EXPECT_EQ(m_ball.spotScale, whole(2));
}

// Each effects update adds one trail point. A hit empties the trail as well as recolouring it, so
// the new colour never covers points from the previous stroke.
TEST_F(BallTest, HitsAndDeathSetTheTrailColour) {
    m_ball.setInPlay(true, 0);
    m_ball.updateEffects();
    m_ball.updateEffects();
    ASSERT_EQ(m_ball.trail.count(), 2);
    m_ball.markHit(1, false);
    EXPECT_EQ(m_ball.trail.colour, 0x77FFFF00u);
    EXPECT_EQ(m_ball.trail.count(), 0);
    EXPECT_EQ(m_ball.hitCount, 1);
    EXPECT_EQ(m_ball.lastHitter, 1);

    m_ball.setDead(false);   // unchanged: the colour stays
    EXPECT_EQ(m_ball.trail.colour, 0x77FFFF00u);
    m_ball.setDead(true);
    EXPECT_EQ(m_ball.trail.colour, 0x00FFFFFFu);
    // A colour the ball would not choose itself reveals whether the repeated setDead(true) writes
    // anything. The later change back to false does write, so the reset follows a change in either
    // direction.
    m_ball.trail.colour = 0x12345678u;
    m_ball.setDead(true);
    EXPECT_EQ(m_ball.trail.colour, 0x12345678u);
    m_ball.setDead(false);
    EXPECT_EQ(m_ball.trail.colour, 0x00FFFFFFu);
}

TEST_F(BallTest, MoveUsesTheVelocityBeforeGravityAndFloorsEachProduct) {
    // The worked numbers below hold only for this gravity, so a different constant stops the test
    // here rather than failing each sum.
    ASSERT_EQ(m_state->constantsIndex->lookupValue("gravity").raw, kGravityRaw);
    // A raw step of 2184, about 1/30, gives 131072 x 2184 / 65536 = 4368 for x. The negative z
    // component checks the sign as well.
    m_ball.velocity = {whole(2), fx(1.5), whole(-3)};
    m_ball.move();
    // x: 2.0 x dt = 4368; y: 1.5 x dt = 3276, ((g x 0.5) x dt) x dt = -357 (floored twice,
    // where rounding toward zero would give -356); z: -3.0 x dt = -6552.
    EXPECT_EQ(m_ball.position.x.raw, 4368);
    EXPECT_EQ(m_ball.position.y.raw, 91750 + 3276 - 357);
    EXPECT_EQ(m_ball.position.z.raw, -39321 - 6552);
    EXPECT_EQ(m_ball.velocity.y, fx(1.5)) << "move leaves the velocity";
    // Gravity changes the velocity in a call of its own after the move. Swapping the two would
    // feed the new velocity into the position and count gravity's pull twice over.
    m_ball.applyGravity();
    EXPECT_EQ(m_ball.velocity.y.raw, 98304 - 21404);   // g x dt = -21403.2, floored
    EXPECT_EQ(m_ball.velocity.x, whole(2));
    EXPECT_EQ(m_ball.velocity.z, whole(-3));
}

// An update grows the spot only while its scale is below 2.0. The tenth leaves 131066, under
// 131072, so an eleventh step still goes through and ends at 137619; from there the spot is
// hidden.
TEST_F(BallTest, TheImpactSpotGrowsAndHidesAtTheEleventhUpdate) {
    m_ball.setInPlay(true, 0);
    m_ball.position = vec(0.2, 0.8, 0.5);
    m_ball.recordBounce(true, true);
    // The spot is placed 3276 raw, about 0.05, below the ball's position at the moment of contact.
    EXPECT_EQ(m_ball.spotPosition, (Vec3{fx(0.2), fx(0.8) - Fixed::fromRaw(3276), fx(0.5)}));
    EXPECT_EQ(m_ball.spotScale, kFixedOne);
    for (int step = 1; step <= 10; ++step) m_ball.updateEffects();
    // Ten steps of 6553 leave it at 131066, just short of 2.0.
    EXPECT_EQ(m_ball.spotScale.raw, 65536 + 10 * 6553);
    m_ball.updateEffects();
    EXPECT_EQ(m_ball.spotScale.raw, 65536 + 11 * 6553);
    m_ball.updateEffects();
    EXPECT_EQ(m_ball.spotScale.raw, 65536 + 11 * 6553) << "a hidden spot stops growing";
}

// The shadow takes one of two fixed heights, 51118 raw (about 0.78) over the table or 6553 (about
// 0.1) beyond it. The ball's own height of 1.0 plays no part.
TEST_F(BallTest, TheShadowLiesOnTheTopOnlyStrictlyInsideItsEdges) {
    struct Case {
        double x, z;
        bool onTable;
    };
    // 0.75 and 1.36 lie just inside, while 0.76 and 1.37 are the edges themselves and already
    // count as outside. Dividing the raw value by 65536.0 only spells the same fixed-point number
    // as a double.
    const Case cases[] = {
        {0.0, 0.0, true},   {0.75, 1.36, true}, {-0.75, -1.36, true}, {fx(0.76).raw / 65536.0, 0.0, false},
        {-0.76, 0.0, false}, {1.06, 0.0, false}, {0.0, 1.37, false},  {0.0, -1.37, false},
    };
    for (const Case& c : cases) {
        m_ball.position = {fx(c.x), fx(1.0), fx(c.z)};
        const Vec3 shadow = m_ball.shadowPosition();
        EXPECT_EQ(shadow.y, c.onTable ? Fixed::fromRaw(51118) : Fixed::fromRaw(6553)) << c.x << ", " << c.z;
        EXPECT_EQ(shadow.x, fx(c.x));
        EXPECT_EQ(shadow.z, fx(c.z));
    }
}

TEST_F(BallTest, AppearanceSetsTheModelsFrameAndSkipsAModelWithoutMaterial) {
    m_ball.setAppearance(2);   // no ball model loaded: nothing to set, nothing breaks
    EXPECT_EQ(m_ball.appearance, 2);

    NxfData model = markerModel(0.025f);
    NxfMaterialData material;
    material.name = "ball";
    material.layers = {"ball.ifl"};
    model.materials.push_back(material);
    loadModel(m_state->assets.ballModel, "ball.nxf", model);
    TextureList* layer = m_state->assets.ballModel.material(0)->layer(0);
    ASSERT_NE(layer, nullptr);
    struct Step {
        std::int32_t index;
        std::uint8_t frame;
    };
    // 3-8 leave the frame (a skill's particles follow instead); 9 is set unchecked.
    const Step steps[] = {{1, 1}, {5, 1}, {8, 1}, {0, 0}, {9, 9}, {2, 2}};
    for (const Step& s : steps) {
        m_ball.setAppearance(s.index);
        EXPECT_EQ(layer->currentFrame(), s.frame) << s.index;
    }
    // Frame 7 is set behind the ball's back, so a rewrite for the same appearance would show up as
    // 2.
    layer->setFrame(7);
    m_ball.setAppearance(2);   // unchanged: nothing written
    EXPECT_EQ(layer->currentFrame(), 7);
    // Appearance 6 leads to skill emitter 3, an offset of three. The shot kind outranks it: with
    // the appearance still at 6, a smash picks its own emitter and a special picks by skill.
    m_ball.setAppearance(6);
    EXPECT_EQ(m_ball.followingEmitter(), &m_ball.skillEmitters[3]);
    m_ball.shotKind = kShotSmash;
    EXPECT_EQ(m_ball.followingEmitter(), &m_ball.smashEmitter);
    m_ball.shotKind = kShotSpecial;
    m_ball.skill = 4;
    EXPECT_EQ(m_ball.followingEmitter(), &m_ball.skillEmitters[4]);
}

TEST_F(BallTest, ShotsPlayTheirSounds) {
    m_ball.setShotKind(kShotNormal, true);
    EXPECT_TRUE(playing("hit"));
    // Stopping all sounds keeps earlier ones out of the checks that follow.
    m_state->sound.stopAll();
    m_ball.setShotKind(kShotSmash, false);
    EXPECT_FALSE(playing("hit_smash"));
    // The kind is already smash, yet the sound plays, so it depends on the second argument and not
    // on a change of kind.
    m_ball.setShotKind(kShotSmash, true);
    EXPECT_TRUE(playing("hit_smash"));
    m_ball.earlyPresses = 3;
    m_ball.startSpecialShot(kSpecialTwin, 2);
    EXPECT_TRUE(playing("hit_skill02"));
    EXPECT_EQ(m_ball.earlyPresses, 0);
    EXPECT_EQ(m_ball.specialMode, kSpecialTwin);
}

// Draws go shadow, ball, the special's copies, particles, spot, trail; each model scaled by
// its factor about its origin and then placed, the translation unscaled.
TEST_F(BallTest, DrawsItsModelsInOrderScaledThenPlaced) {
    // The three models differ in half size, so the first vertex of a draw tells which model it
    // was.
    loadModel(m_state->assets.ballShadowModel, "ball_shadow.nxf", markerModel(0.5f));
    loadModel(m_state->assets.ballModel, "ball.nxf", markerModel(0.25f));
    loadModel(m_state->assets.ballHitModel, "fx_ball_hit02.nxf", markerModel(0.75f));

    m_ball.draw(nullptr);
    EXPECT_EQ(m_device.count(Kind::Draw), 0) << "a parked ball is not drawn";

    m_ball.setInPlay(true, 0);
    m_ball.position = vec(0.5, 1.0, 2.0);   // beyond the table's end: the shadow is on the floor
    m_ball.recordBounce(true, true);
    m_ball.shotKind = kShotSpecial;
    m_ball.specialMode = kSpecialTwin;
    // Three updates give the trail three points, two strip vertices each, and grow the spot by
    // three steps.
    for (int i = 0; i < 3; ++i) m_ball.updateEffects();
    m_device.clearEvents();
    m_ball.draw(nullptr);

    struct Expected {
        double half;   // which model
        Vec3 at;
        Fixed scale;
    };
    const Fixed s = Fixed::fromRaw(52428);
    // The twin's copy is the ball mirrored in x, from 0.5 to -0.5, at the same height and depth.
    const Expected expected[] = {
        {0.5, {fx(0.5), Fixed::fromRaw(6553), whole(2)}, s},
        {0.25, vec(0.5, 1.0, 2.0), s},
        {0.25, vec(-0.5, 1.0, 2.0), s},
        {0.75, m_ball.spotPosition, Fixed::fromRaw(65536 + 3 * 6553)},
    };
    const std::vector<const RecordingDevice3D::Event*> draws = m_device.ofKind(Kind::Draw);
    ASSERT_EQ(draws.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(FixedMath::abs(draws[i]->positions.at(0).x), fx(e.half)) << i;
        const Matrix4& w = draws[i]->world;
        EXPECT_EQ(w.m[0], e.scale) << i;
        EXPECT_EQ(w.m[5], e.scale) << i;
        EXPECT_EQ(w.m[10], e.scale) << i;
        EXPECT_EQ((Vec3{w.m[12], w.m[13], w.m[14]}), e.at) << i;
    }
    EXPECT_EQ(draws[4]->primitive, kPrimitiveTriangleStrip);
    EXPECT_EQ(draws[4]->count, 6) << "three trail points";
    // An identity world means the trail's vertices are already in world space.
    EXPECT_EQ(draws[4]->world, Matrix4::identity());

    // Scatter's copies stand ((t x k) x 0.8) x 0.01 above and below.
    m_ball.specialMode = kSpecialScatter;
    m_ball.copiesAbove = 2;
    m_ball.copiesBelow = 1;
    m_ball.scatterTimer = whole(10);
    m_device.clearEvents();
    m_ball.draw(nullptr);
    const std::vector<const RecordingDevice3D::Event*> scatter = m_device.ofKind(Kind::Draw);
    ASSERT_EQ(scatter.size(), 7u);   // shadow, ball, three copies, spot, trail
    const Fixed step = (whole(10) * s) * Fixed::fromRaw(655);
    // This offset cannot be taken as twice the first. Flooring gives 5239 raw for one step but
    // 10479 for two, where doubling would give 10478.
    const Fixed tenTwo = ((whole(10) * whole(2)) * s) * Fixed::fromRaw(655);
    EXPECT_EQ(scatter[2]->world.m[13], fx(1.0) + step);
    EXPECT_EQ(scatter[3]->world.m[13], fx(1.0) + tenTwo);
    EXPECT_EQ(scatter[4]->world.m[13], fx(1.0) - step);
}

TEST_F(BallTest, AbsentConstantsAndAssetsNeverBreakTheBall) {
    m_state->constants.unload();
    // A new ball is needed because the fixture's was set up while the constants were loaded.
    // Missing constants read as zero, so the step is zero and neither the velocity nor gravity
    // moves the ball.
    Ball ball;
    ball.setUp(m_state);
    EXPECT_EQ(ball.stepTime, Fixed{});
    ball.velocity = vec(1, 1, 1);
    ball.move();
    ball.applyGravity();
    EXPECT_EQ(ball.position, (Vec3{Fixed{}, Fixed::fromRaw(91750), Fixed::fromRaw(-39321)}));
    ball.setInPlay(true, 0);
    ball.markHit(0, false);
    ball.setShotKind(kShotSmash, true);
    ball.startSpecialShot(kSpecialScatter, 0);
    ball.updateEffects();
    ball.draw(nullptr);
    ball.position.y = fx(-0.1);
    EXPECT_TRUE(ball.isDead()) << "below an absent ScoreHeight of 0";
}

}  // namespace
