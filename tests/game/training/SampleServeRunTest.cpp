// Whole serve runs on the build's own data: the player serves, the ball flies through the
// training's own step against the sample blocks and the Italy court, and a player who sweeps
// the aim degree by degree brings every block of each level down. Blocks placed where no serve
// comes, or a step that misses what it should meet, show here as a level that cannot be cleared.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"
#include "tests/game/training/ServeTestSupport.h"

namespace {

class SampleServeRunTest : public SampleServeTest, public testing::WithParamInterface<int> {};

TEST_P(SampleServeRunTest, SweepingTheAimBringsEveryBlockDown) {
    const std::int32_t level = GetParam();
    m_blocks.reset(m_state);
    m_blocks.startLevel(level);
    const int blocks = level == 0 ? 8 : 16;
    ASSERT_EQ(standing(), blocks);

    int serves = 0;
    for (int sweep = 0; sweep < 4 && !m_blocks.allDown(); ++sweep)
        for (std::int32_t aim = -15; aim <= 15 && !m_blocks.allDown(); ++aim) {
            serveAt(aim);
            ++serves;
        }
    EXPECT_TRUE(m_blocks.allDown()) << "after " << serves << " serves";
    EXPECT_TRUE(m_blocks.runEnded);
    EXPECT_EQ(m_blocks.score, blocks * ServeBlocks::kPointsPerBlock);
    // Not a limit: how long such a player takes, against the level's limit.
    const std::int32_t limit = m_state->constantsIndex->lookupValue(
        level == 0 ? "serve_tr_time_lv1" : level == 1 ? "serve_tr_time_lv2" : "serve_tr_time_lv3").raw >> 16;
    RecordProperty("serves", serves);
    RecordProperty("ticks", m_ticks);
    RecordProperty("limit_seconds", limit);
}

// A player who knows where the blocks stand: each serve aimed, to the whole degree, along the
// straight line from the serve's start to a standing block, tossed as soon as the toss is taken.
// Every serve brings one block down, and the level's limit leaves about ten seconds of such a
// run, so a run that wastes a few serves still clears and one that wastes many does not.
TEST_P(SampleServeRunTest, APerfectRunLeavesAboutTenSecondsOfTheLimit) {
    const std::int32_t level = GetParam();
    m_blocks.reset(m_state);
    m_blocks.startLevel(level);
    const double startZ = static_cast<double>(m_player.constant("man_hit_near").raw) / 65536.0;
    const std::int32_t reach = m_player.constantInt("MinigameServeRange");
    const int blocks = level == 0 ? 8 : 16;
    for (int serve = 0; serve < blocks && !m_blocks.allDown(); ++serve) {
        std::int32_t target = 0;
        while (!m_blocks.standing[target]) ++target;
        const Vec3 at = m_blocks.standingPlace(target);
        const double x = static_cast<double>(at.x.raw) / 65536.0, z = static_cast<double>(at.z.raw) / 65536.0;
        const auto aim = static_cast<std::int32_t>(std::lround(std::atan2(x, z - startZ) * 180.0 / 3.14159265358979));
        ASSERT_LE(std::abs(aim), reach) << "block " << target << " is out of the aim's reach";
        ASSERT_GE(serveAt(aim), 0) << "one block a serve: serve " << serve << " at block " << target << " with aim " << aim;
    }
    EXPECT_TRUE(m_blocks.runEnded);
    const std::int32_t limit = m_state->constantsIndex->lookupValue(
        level == 0 ? "serve_tr_time_lv1" : level == 1 ? "serve_tr_time_lv2" : "serve_tr_time_lv3").raw >> 16;
    const double seconds = m_ticks / static_cast<double>(m_state->constantsIndex->lookupValue("game_frame_per_sec").raw >> 16);
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_GE(limit - seconds, 6.0) << seconds << " s of " << limit;
    EXPECT_LE(limit - seconds, 14.0) << seconds << " s of " << limit;
}

INSTANTIATE_TEST_SUITE_P(Levels, SampleServeRunTest, testing::Values(0, 1, 2));

}  // namespace
