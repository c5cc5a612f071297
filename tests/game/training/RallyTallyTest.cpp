#include "game/training/RallyTally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

// Hit counts as a rally goes on, each with what the tally shows after it: two hits make a
// rally, the run's best follows, and the level's best rises (with its pop-up) only past it.
TEST(RallyTallyTest, RalliesBeyondTheBestRaiseItAndPopOncePerRally) {
    struct Step {
        std::int32_t hits;
        bool pops;
        std::int32_t shown, runBest, levelBest;
    };
    const std::vector<Step> steps = {
        {0, false, 0, 0, 10},    {1, false, 0, 0, 10},    {2, false, 1, 1, 10},    {20, false, 10, 10, 10},
        {21, false, 10, 10, 10}, {22, true, 11, 11, 11},  {23, false, 11, 11, 11}, {24, true, 12, 12, 12},
        {24, false, 12, 12, 12}, {25, false, 12, 12, 12},
    };
    RallyTally tally;
    std::int32_t best = 10;
    int pops = 0;
    for (const Step& s : steps) {
        const bool popped = tally.update(s.hits, best);
        pops += popped ? 1 : 0;
        EXPECT_EQ(popped, s.pops) << s.hits;
        EXPECT_EQ(tally.rallyShown, s.shown) << s.hits;
        EXPECT_EQ(tally.runBest, s.runBest) << s.hits;
        EXPECT_EQ(best, s.levelBest) << s.hits;
    }
    EXPECT_EQ(pops, 2);

    // The next run starts from nothing; the level's best stays where the last run left it.
    tally.reset();
    EXPECT_EQ(tally.rallyShown, 0);
    EXPECT_EQ(tally.runBest, 0);
    EXPECT_FALSE(tally.update(8, best));
    EXPECT_EQ(tally.runBest, 4);
    EXPECT_EQ(best, 12);
}

// A count that drops (the partner's feed resets the ball's hits) shows the new rally and keeps
// the run's best.
TEST(RallyTallyTest, ACountBackAtZeroKeepsTheRunsBest) {
    RallyTally tally;
    std::int32_t best = 0;
    EXPECT_TRUE(tally.update(6, best));
    EXPECT_FALSE(tally.update(0, best));
    EXPECT_EQ(tally.rallyShown, 0);
    EXPECT_EQ(tally.runBest, 3);
    EXPECT_EQ(best, 3);
}

TEST(RallyTallyTest, TheBallsLookChangesEveryTwentyHitsUpToTheEighth) {
    struct Case {
        std::int32_t hits;
        std::int32_t look;
    };
    const Case cases[] = {{0, 0},   {19, 0},  {20, 1},  {39, 1},  {40, 2}, {159, 7},
                          {160, 8}, {179, 8}, {180, -1}, {400, -1}, {-19, 0}, {-20, -1}};
    for (const Case& c : cases) EXPECT_EQ(rallyBallLook(c.hits), c.look) << c.hits;
}

class RallyBallLookTest : public MatchTest {};

// Through the ball: its model's costume frame follows 0-2, 3-8 hand over to the particles, and
// past 179 hits the ball keeps the eighth look.
TEST_F(RallyBallLookTest, TheBallTakesTheLookOfItsHitCount) {
    NxfData model = markerModel(0.025f);
    NxfMaterialData material;
    material.name = "ball";
    material.layers = {"ball.ifl"};
    model.materials.push_back(material);
    loadModel(m_state->assets.ballModel, "ball.nxf", model);
    TextureList* layer = m_state->assets.ballModel.material(0)->layer(0);
    ASSERT_NE(layer, nullptr);
    Ball ball;
    ball.init(m_state);
    struct Step {
        std::int32_t hits;
        std::int32_t appearance;
        std::uint8_t frame;
    };
    const Step steps[] = {{19, 0, 0}, {20, 1, 1}, {40, 2, 2}, {160, 8, 2}, {400, 8, 2}, {0, 0, 0}};
    for (const Step& s : steps) {
        ball.hitCount = s.hits;
        updateRallyBallLook(ball);
        EXPECT_EQ(ball.appearance, s.appearance) << s.hits;
        EXPECT_EQ(layer->currentFrame(), s.frame) << s.hits;
    }
    ball.release();
}

}  // namespace
