// Whole serve runs on the build's own data: the player serves, the ball flies through the
// training's own step against the sample blocks and the Italy court, and a player who sweeps
// the aim degree by degree brings every block of each level down. Blocks placed where no serve
// comes, or a step that misses what it should meet, show here as a level that cannot be cleared.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/match/Ball.h"
#include "game/match/Venue.h"
#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"
#include "platform/FileSystem.h"
#include "tests/game/training/ServeTestSupport.h"

namespace {

class SampleServeRunTest : public ServeTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ServeTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA not set";
        ASSERT_TRUE(std::filesystem::exists(std::string(folder) + "/data_320.cfl")) << folder;
        // The sounds stay those written above; constants and scenes come from the build.
        FileSystem::setDataFolder(folder);
        ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
        ASSERT_TRUE(m_state->constants.load());
        bool done = false;
        for (int step = 0; step < 100 && !done; ++step) done = m_state->assets.loadServeTraining();
        ASSERT_TRUE(done);
        m_venue = createVenue(4);
        ASSERT_NE(m_venue, nullptr);
        m_venue->enter(m_state);
        ASSERT_NE(m_venue->scene(), nullptr);
        m_ball.setUp(m_state);
        m_player.init(m_state, &m_ball);
        m_player.setState(ServePlayer::kStateServe);
    }
    void TearDown() override {
        if (m_venue != nullptr) {
            m_venue->leave();
            heapDelete(m_venue);
        }
        m_ball.release();
        if (m_state != nullptr) m_state->assets.unloadServeTraining();
    }

    // One play tick as the training runs it, less the HUD and the clock.
    void playTick() {
        m_blocks.animate();
        m_ball.tick();
        m_blocks.stepBall(m_ball, m_venue);
        m_player.tick();
        ++m_ticks;
    }
    // One serve at aim, by button 1 as soon as it is taken, played out until the next serve is
    // ready and the blocks have settled. Returns the blocks it brought down.
    int serveAt(std::int32_t aim) {
        int before = 0;
        for (bool up : m_blocks.standing) before += up ? 1 : 0;
        m_player.aim = aim;
        while (m_player.stepCount <= ServePlayer::kTossSettleSteps) playTick();
        m_player.controlDown(kButton1);
        for (int t = 0; t < 1000 && (m_player.tossCount != 0 || m_player.served); ++t) playTick();
        for (int t = 0; t < 1000 && (m_blocks.hitRunning || m_blocks.dropRunning); ++t) playTick();
        int after = 0;
        for (bool up : m_blocks.standing) after += up ? 1 : 0;
        return before - after;
    }

    Venue* m_venue = nullptr;
    Ball m_ball;
    ServePlayer m_player;
    ServeBlocks m_blocks;
    int m_ticks = 0;
};

TEST_P(SampleServeRunTest, SweepingTheAimBringsEveryBlockDown) {
    const std::int32_t level = GetParam();
    m_blocks.reset(m_state);
    m_blocks.startLevel(level);
    const int blocks = level == 0 ? 8 : 16;
    int standing = 0;
    for (bool up : m_blocks.standing) standing += up ? 1 : 0;
    ASSERT_EQ(standing, blocks);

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
        ASSERT_EQ(serveAt(aim), 1) << "serve " << serve << " at block " << target << " with aim " << aim;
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
