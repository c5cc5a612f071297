// The autoplay's serve aim on the build's own data: the aim it works out for a block is the
// aim whose real serve, played through the training's own player, blocks and court, knocks that
// very block down; and sparing the last block finds an aim that meets none. Blocks moved from
// their sample places are found all the same, as the aim is worked out from where they stand.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"
#include "tests/game/training/ServeTestSupport.h"
#include "tools/autoplay/ServeAim.h"

namespace {

// level, and how far every block is moved across the table (metres).
class SampleServeAimTest : public SampleServeTest, public testing::WithParamInterface<std::tuple<int, double>> {
protected:
    void SetUp() override {
        SampleServeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto [level, shift] = GetParam();
        m_blocks.reset(m_state);
        for (Vec3& place : m_blocks.places) place.x += fx(shift);
        m_blocks.startLevel(level);
        // The blocks stand at their places once a tick has placed them.
        m_blocks.animate();
    }

    ServeCourt court() {
        ServeCourt c;
        c.state = m_state;
        c.player = &m_player;
        c.blocks = &m_blocks;
        c.venue = m_venue;
        c.stepTime = m_ball.stepTime;
        return c;
    }
};

TEST_P(SampleServeAimTest, EachChosenAimKnocksDownTheBlockItNamesUntilAllAreDown) {
    const int blocks = standing();
    ASSERT_EQ(blocks, std::get<0>(GetParam()) == 0 ? 8 : 16);
    for (int serve = 0; serve < blocks; ++serve) {
        ServeChoice choice;
        const Vec3 ballBefore = m_ball.position;
        ASSERT_TRUE(chooseServeAim(court(), m_player.aim, false, choice)) << "serve " << serve;
        ASSERT_GE(choice.block, 0);
        // Working it out moved nothing of the game.
        EXPECT_EQ(m_ball.position, ballBefore);
        EXPECT_FALSE(m_blocks.hitRunning);
        EXPECT_EQ(m_blocks.score, serve * ServeBlocks::kPointsPerBlock);
        EXPECT_EQ(serveAt(choice.aim), choice.block) << "serve " << serve << " at aim " << choice.aim;
    }
    EXPECT_TRUE(m_blocks.allDown());
    EXPECT_TRUE(m_blocks.runEnded);
}

TEST_P(SampleServeAimTest, SparingTheLastBlockLeavesItStandingServeAfterServe) {
    const int blocks = standing();
    for (int serve = 0; serve < blocks - 1; ++serve) {
        ServeChoice choice;
        ASSERT_TRUE(chooseServeAim(court(), 0, true, choice)) << "serve " << serve;
        ASSERT_GE(choice.block, 0);
        ASSERT_EQ(serveAt(choice.aim), choice.block) << "serve " << serve;
    }
    ASSERT_EQ(standing(), 1);
    for (int serve = 0; serve < 3; ++serve) {
        ServeChoice choice;
        ASSERT_TRUE(chooseServeAim(court(), 0, true, choice));
        EXPECT_EQ(choice.block, -1);
        EXPECT_EQ(blockHitByServe(court(), choice.aim), -1);
        EXPECT_EQ(serveAt(choice.aim), -1) << "aim " << choice.aim;
        EXPECT_EQ(standing(), 1);
    }
    EXPECT_FALSE(m_blocks.runEnded);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndMovedBlocks, SampleServeAimTest,
                         testing::Combine(testing::Values(0, 1, 2), testing::Values(0.0, 0.04)));

}  // namespace
