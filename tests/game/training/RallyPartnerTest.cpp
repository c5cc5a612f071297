#include "game/training/RallyPartner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "game/match/CharacterAnimator.h"
#include "game/match/CharacterBase.h"
#include "tests/game/match/MatchTestSupport.h"
#include "testing/NxaWriter.h"
#include "testing/RandomDraws.h"

namespace {

constexpr std::uint32_t kRandomMask = 0x51549515u;

// The sample data's values of what the partner and the ball read.
void writeSampleConstants(ScopedDataFolder& data) {
    GameConstantsWriter w;
    w.group("partner")
        .value("step_time", 0.033333)
        .value("gravity", -9.8)
        .value("ScoreHeight", 0.4)
        .value("repulsion_const", 0.85)
        .value("fov", 0.75)
        .value("tgt_y", 0.8)
        .value("tgt_z", 1.0)
        .value("ai_fastest_step", 0.06)
        .value("move_ani_upper_limit", 2.0)
        .value("hit_ani_speed", 1.0)
        .value("ani_default_step", 1.0)
        .value("ai_hit_near", 1.2)
        .value("ai_hit_far", 2.8)
        .value("ai_pos_z", 2.0)
        .value("table_bound_hei", 0.78)
        .value("com_serve_wait", 45)
        .end();
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(data.write("game_consts.txt", w.text()));
}

class RallyPartnerTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        writeSampleConstants(m_data);
        m_state->constants.load();
        m_ball.init(m_state);
    }
    ~RallyPartnerTest() override { m_partner.destroy(); }

    Fixed constant(const char* name) const { return m_state->constantsIndex->lookupValue(name); }

    // Character c's figure: a plane, and with a material that material with one layer.
    void loadFigure(std::int32_t c, bool withMaterial) {
        NxfData data = markerModel(0.2f);
        if (withMaterial) {
            NxfMaterialData material;
            material.name = "costume";
            material.layers = {"costume.ifl"};
            data.materials.push_back(material);
        }
        loadModel(m_state->assets.characterModels[c], "ch0" + std::to_string(c) + "_a.nxf", data);
    }

    // The game's generator starts from a state whose first draws satisfy wanted.
    void scriptDraws(int count, const std::function<bool(const std::vector<std::uint32_t>&)>& wanted) {
        ASSERT_TRUE(findRandomState(count, wanted, m_state->random)) << "no generator state gives those draws";
    }
    std::vector<std::uint32_t> peekDraws(int count) const { return ::peekDraws(m_state->random, count); }
    int drawsSince(RandomState before) const { return drawsBetween(before, m_state->random); }
    // The landing point chooseTarget makes of a draw.
    Vec3 targetOf(std::uint32_t draw) const {
        return Vec3{Fixed::fromInt(static_cast<std::int32_t>(draw % 80)) / whole(100) - fx(0.4),
                    constant("table_bound_hei"), whole(-1)};
    }

    Ball m_ball;
    RallyPartner m_partner;
};

// ---- the feed ----

TEST_F(RallyPartnerTest, TheFeedIsAPlainDriveAtTheDrawnTargetTakenLikeAReturn) {
    m_partner.init(m_state, &m_ball, 3);
    m_ball.position = vec(0.0, 0.9, 1.2);
    m_ball.setAppearance(5);
    m_state->random.s1 = 23u ^ kRandomMask;   // the next draw is 23
    const RandomState before = m_state->random;
    m_partner.serve();
    const Vec3 want = solveShot(m_state, whole(-5), vec(0.0, 0.9, 1.2), targetOf(23), false);
    EXPECT_NE(want.y.raw, 0);
    EXPECT_EQ(m_ball.velocity, want);
    EXPECT_EQ(m_ball.appearance, 0);
    EXPECT_EQ(m_ball.shotKind, kShotDrive);
    EXPECT_TRUE(playing("hit"));
    EXPECT_EQ(m_ball.lastHitter, 1);
    EXPECT_EQ(m_ball.nextBounce, 1) << "not a serve: the first bounce counts on the player's half";
    EXPECT_EQ(m_ball.hitCount, 1);
    EXPECT_EQ(drawsSince(before), 1);
}

TEST_F(RallyPartnerTest, TheServeStepSendsThePartnersFeed) {
    m_partner.init(m_state, &m_ball, 4);
    m_partner.setState(1);
    for (int step = 0; step < 200 && !m_ball.inPlay; ++step) m_partner.update();
    ASSERT_TRUE(m_ball.inPlay);
    EXPECT_EQ(m_ball.velocity.z, whole(-5));
    EXPECT_EQ(m_ball.nextBounce, 1);
    EXPECT_EQ(m_partner.base.state, 2) << "no serve animation loaded: the rally follows at once";
}

// ---- standing and swinging ----

TEST_F(RallyPartnerTest, ThePartnerStandsStillAndOnlyTurnsIdle) {
    loadMotion(kAnimIdle, 30);
    loadMotion(kAnimSwingNearPlusX, 20);
    loadMotion(kAnimWalkA, 20);
    m_partner.init(m_state, &m_ball, 3);
    m_partner.setState(2);
    // A ball far to the side, short of the partner's reach: the opponent would walk after it.
    putBallBouncedOnFarHalf(m_ball, vec(1.5, 1.0, 0.5), vec(1.0, 0.0, 2.0));
    m_partner.base.animator.setState(kAnimWalkA, 0);
    for (int step = 0; step < 40; ++step) m_partner.update();
    EXPECT_EQ(m_partner.base.position, vec(0.0, 0.0, 2.0));
    EXPECT_EQ(m_partner.base.animator.state(), kAnimIdle);

    // A finished swing goes back to idle and leaves the place as it is.
    m_partner.base.animator.setState(kAnimSwingNearPlusX, 0);
    m_partner.move();
    EXPECT_EQ(m_partner.base.animator.state(), kAnimIdle);
    EXPECT_EQ(m_partner.base.position, vec(0.0, 0.0, 2.0));
}

// The partner's reach is 0.5 where the opponent's is 0.6, and beyond it swings 7 and 8, not the
// lunges that move the opponent.
TEST_F(RallyPartnerTest, SwingIsChosenByTheBallsSideDistanceAndHeight) {
    struct Case {
        double partnerX, ballX, ballY;
        std::int32_t swing;
    };
    const Case cases[] = {
        {0.0, 0.3, 1.5, kAnimSwingHigh},          {0.0, -0.49, 1.3, kAnimSwingHigh},
        {0.0, 0.5, 1.5, kAnimSwingPartnerB},      {0.0, -0.5, 1.5, kAnimSwingPartnerA},
        {0.0, 0.3, 1.2, kAnimSwingNearPlusX},     {0.0, -0.3, 1.2, kAnimSwingNearMinusX},
        {0.0, 0.49, 1.0, kAnimSwingNearPlusX},    {0.0, 0.55, 1.0, kAnimSwingPartnerB},
        {0.0, -0.55, 1.0, kAnimSwingPartnerA},    {0.0, -1.5, 0.9, kAnimSwingPartnerA},
        {0.4, 0.4, 1.0, kAnimSwingNearPlusX},     {0.4, 0.2, 1.0, kAnimSwingNearMinusX},
        {-1.0, 0.0, 0.9, kAnimSwingPartnerB},
    };
    m_partner.init(m_state, &m_ball, 3);
    for (const Case& c : cases) {
        m_partner.base.position.x = fx(c.partnerX);
        m_ball.position = vec(c.ballX, c.ballY, 2.2);
        m_partner.chooseSwing();
        EXPECT_EQ(m_partner.base.animator.state(), c.swing) << c.partnerX << " " << c.ballX << " " << c.ballY;
        EXPECT_EQ(m_partner.base.animator.variant(), 0);
    }
}

// ---- returns ----

TEST_F(RallyPartnerTest, SpecialIndexAvoidsTheTwinForLowBalls) {
    struct Case {
        std::uint32_t draw;
        double height;
        std::int32_t index;
    };
    const Case cases[] = {
        {4, 1.0, 5},  {9, 0.5, 5},  {14, 1.09, 5}, {3, 1.0, 3},  {5, 1.0, 0},  {0xFFFFFFFFu, 1.0, 0},
        {4, 1.1, 4},  {10, 1.1, 4}, {5, 1.3, 5},   {11, 2.0, 5}, {6, 1.3, 0},  {0xFFFFFFFFu, 1.3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RallyPartner::specialIndex(c.draw, fx(c.height)), c.index) << c.draw << " at " << c.height;
}

// One row per level, rare (r & 3 = 0) or not, the ball's height and the special draw: the
// partner always returns, drawing r, s and the target, and at the top level a rare return is
// the special s aimed at a target of its own.
TEST_F(RallyPartnerTest, HitPlaysTheLevelsShotAtTheDrawnTarget) {
    struct Case {
        const char* what;
        std::int32_t level;
        std::uint32_t r;    // r & 3 of the first draw
        double y;
        std::uint32_t s;    // the second draw, modulo 5 below 1.1, else modulo 6
        double speed;
        std::int32_t kind;
        std::int32_t mode;  // the special's, for kind special
        int draws;
    };
    const Case cases[] = {
        {"level 1, rare: still a drive", 0, 0, 0.9, 2, -6.0, kShotDrive, 0, 3},
        {"level 1, high ball", 0, 3, 1.4, 4, -6.0, kShotDrive, 0, 3},
        {"level 2, rare: a smash", 1, 0, 0.9, 1, -9.0, kShotSmash, 0, 3},
        {"level 2, ordinary: a drive", 1, 1, 1.4, 0, -6.0, kShotDrive, 0, 3},
        {"level 3, ordinary: a smash", 2, 2, 0.9, 3, -9.0, kShotSmash, 0, 3},
        {"level 3, ordinary with a special draw", 2, 3, 1.4, 4, -9.0, kShotSmash, 0, 3},
        {"level 3, rare low: 4 becomes Japanese", 2, 0, 0.9, 4, -11.0, kShotSpecial, kSpecialPhantom, 5},
        {"level 3, rare low: Cowgirl", 2, 0, 1.0, 1, -10.0, kShotSpecial, kSpecialReverse, 4},
        {"level 3, rare at 1.1: Brazilian", 2, 0, 1.1, 4, -10.0, kShotSpecial, kSpecialTwin, 4},
        {"level 3, rare high: Japanese", 2, 0, 1.4, 5, -11.0, kShotSpecial, kSpecialPhantom, 5},
        {"level 3, rare high: Foxy", 2, 0, 1.4, 2, -13.0, kShotSpecial, kSpecialStraight, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_partner.init(m_state, &m_ball, RallyPartner::kFirstCharacter + c.level);
        m_partner.partnerLevel = static_cast<std::int8_t>(c.level);
        putBallBouncedOnFarHalf(m_ball, vec(0.1, c.y, 2.2), vec(0.2, -1.0, 3.0));
        const std::uint32_t sModulus = c.y < 1.1 ? 5u : 6u;
        scriptDraws(4, [&](const std::vector<std::uint32_t>& d) {
            // Targets of the third and fourth draws far apart, so the special's own shows.
            return (d[0] & 3u) == c.r && d[1] % sModulus == c.s && d[2] % 80 < 20 && d[3] % 80 > 60;
        });
        const std::vector<std::uint32_t> d = peekDraws(4);
        const RandomState before = m_state->random;
        const std::int32_t hits = m_ball.hitCount;
        EXPECT_TRUE(m_partner.hit());
        const Vec3 target = targetOf(c.kind == kShotSpecial ? d[3] : d[2]);
        EXPECT_EQ(m_ball.velocity, solveShot(m_state, fx(c.speed), vec(0.1, c.y, 2.2), target, false));
        EXPECT_EQ(m_ball.velocity.z, fx(c.speed));
        EXPECT_EQ(m_ball.shotKind, c.kind);
        if (c.kind == kShotSpecial) {
            EXPECT_EQ(m_ball.specialMode, c.mode);
        }
        EXPECT_EQ(m_ball.lastHitter, 1);
        EXPECT_EQ(m_ball.nextBounce, 1) << "a rally hit";
        EXPECT_EQ(m_ball.hitCount, hits + 1);
        EXPECT_EQ(drawsSince(before), c.draws) << "no voice";
    }
}

TEST_F(RallyPartnerTest, ALevelOutsideTheThreePlaysTheFirstLevelsDrive) {
    for (const std::int32_t level : {-1, 3, 127}) {
        for (const bool rare : {false, true}) {
            const CpuOpponent::Shot shot = RallyPartner::chooseReturn(level, rare);
            EXPECT_EQ(shot.kind, kShotDrive) << level;
            EXPECT_EQ(shot.speed, whole(-6)) << level;
            EXPECT_FALSE(shot.withVoice);
        }
    }
}

// The opponent gives up an incoming smash on a high draw and any ball beyond depth 2.6; the
// partner, driven by the same rally step, takes them all.
TEST_F(RallyPartnerTest, TheRallyStepNeverMissesThroughThePartner) {
    struct Case {
        const char* what;
        double z;
        std::int32_t incoming;
    };
    const Case cases[] = {
        {"deep behind the table", 2.7, kShotDrive},
        {"an incoming smash", 2.2, kShotSmash},
        {"an incoming special", 2.4, kShotSpecial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_partner.startLevel(m_state, &m_ball, 1);
        putBallBouncedOnFarHalf(m_ball, vec(0.0, 1.0, c.z), vec(0.0, -0.5, 3.0));
        m_ball.shotKind = c.incoming;
        m_state->random.s1 = 99u ^ kRandomMask;   // the opponent's miss draw: a miss against a smash
        m_partner.update();
        EXPECT_FALSE(m_partner.missed);
        EXPECT_EQ(m_ball.lastHitter, 1);
        EXPECT_LT(m_ball.velocity.z.raw, 0);
    }
}

// ---- the level's partner ----

TEST_F(RallyPartnerTest, EachLevelBringsItsPartnerReadyToRally) {
    for (std::int32_t c = 3; c <= 5; ++c) loadFigure(c, true);
    loadMotion(kAnimIdle, 30);
    m_ball.setDead(true);
    EXPECT_FALSE(m_partner.loaded);
    // Again and again, as a player going through the levels does: each start replaces the last.
    const std::int32_t levels[] = {0, 1, 2, 2, 0, 1};
    for (const std::int32_t level : levels) {
        SCOPED_TRACE(level);
        m_partner.base.position.x = fx(0.7);
        m_partner.startLevel(m_state, &m_ball, level);
        EXPECT_TRUE(m_partner.loaded);
        EXPECT_EQ(m_partner.partnerLevel, level);
        EXPECT_EQ(m_partner.base.character, 3 + level);
        EXPECT_EQ(m_partner.base.model, &m_state->assets.characterModels[3 + level]);
        EXPECT_EQ(m_partner.base.state, 2);
        EXPECT_EQ(m_partner.stepCount, 0) << "the rally step counts nothing";
        EXPECT_EQ(m_partner.base.position, vec(0.0, 0.0, 2.0));
        EXPECT_EQ(m_partner.base.animator.state(), kAnimIdle);
        EXPECT_EQ(m_partner.swingTrail.capacity(), CpuOpponent::kTrailPoints);
        EXPECT_TRUE(m_ball.dead) << "the run's dead ball stays dead until the feed";
    }
}

// ---- costumes ----

// Each partner figure as the data may leave it: loaded with its costume layer, loaded without
// any material, or not loaded at all. The alternate flag sets the second frame where there is a
// layer and passes over the rest; the player's figures keep theirs.
TEST_F(RallyPartnerTest, CostumesDressThePartnersThatHaveALayerAndSkipTheRest) {
    loadFigure(0, true);
    loadFigure(3, true);
    loadFigure(4, false);
    // Character 5 is not loaded: no material table at all.
    TextureList* player = m_state->assets.characterModels[0].material(0)->layer(0);
    TextureList* partner = m_state->assets.characterModels[3].material(0)->layer(0);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(partner, nullptr);
    ASSERT_EQ(m_state->assets.characterModels[4].material(0), nullptr);
    ASSERT_EQ(m_state->assets.characterModels[5].material(0), nullptr);
    player->setFrame(7);

    struct Step {
        bool alternate;
        std::uint8_t frame;
    };
    const Step steps[] = {{true, 1}, {true, 1}, {false, 0}, {true, 1}};
    for (const Step& s : steps) {
        m_state->alternateCostume = s.alternate;
        dressRallyPartners(m_state);
        EXPECT_EQ(partner->currentFrame(), s.frame) << s.alternate;
        EXPECT_EQ(player->currentFrame(), 7);
    }
    dressRallyPartners(nullptr);
}

}  // namespace
