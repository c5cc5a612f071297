// The autoplay's serve aim on the build's own data: the aim it works out for a block is the
// aim whose real serve, played through the training's own player, blocks and court, knocks that
// very block down; and sparing the last block finds an aim that meets none. Blocks moved from
// their sample places are found all the same, as the aim is worked out from where they stand.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "game/match/Ball.h"
#include "game/match/Venue.h"
#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"
#include "platform/FileSystem.h"
#include "tests/game/training/ServeTestSupport.h"
#include "tools/autoplay/ServeAim.h"

namespace {

// level, and how far every block is moved across the table (metres).
class SampleServeAimTest : public ServeTest, public testing::WithParamInterface<std::tuple<int, double>> {
protected:
    void SetUp() override {
        ServeTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA not set";
        ASSERT_TRUE(std::filesystem::exists(std::string(folder) + "/data_320.cfl")) << folder;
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

        const auto [level, shift] = GetParam();
        m_blocks.reset(m_state);
        for (Vec3& place : m_blocks.places) place.x += fx(shift);
        m_blocks.startLevel(level);
        // The blocks stand at their places once a tick has placed them.
        m_blocks.animate();
    }
    void TearDown() override {
        if (m_venue != nullptr) {
            m_venue->leave();
            heapDelete(m_venue);
        }
        m_ball.release();
        if (m_state != nullptr) m_state->assets.unloadServeTraining();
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
    int standing() const {
        int n = 0;
        for (bool up : m_blocks.standing) n += up ? 1 : 0;
        return n;
    }
    // One play tick as the training runs it, less the HUD and the clock.
    void playTick() {
        m_blocks.animate();
        m_ball.tick();
        m_blocks.stepBall(m_ball, m_venue);
        m_player.tick();
    }
    // One serve at aim by button 1, played out until the next serve is ready and the blocks have
    // settled. Returns the one block it brought down, -1 for none, -2 for more than one.
    int serveAt(std::int32_t aim) {
        bool before[ServeBlocks::kBlocks];
        for (int i = 0; i < ServeBlocks::kBlocks; ++i) before[i] = m_blocks.standing[i];
        m_player.aim = aim;
        while (m_player.stepCount <= ServePlayer::kTossSettleSteps) playTick();
        m_player.controlDown(kButton1);
        for (int t = 0; t < 1000 && (m_player.tossCount != 0 || m_player.served); ++t) playTick();
        for (int t = 0; t < 1000 && (m_blocks.hitRunning || m_blocks.dropRunning); ++t) playTick();
        int down = -1;
        for (int i = 0; i < ServeBlocks::kBlocks; ++i)
            if (before[i] && !m_blocks.standing[i]) down = down == -1 ? i : -2;
        return down;
    }

    Venue* m_venue = nullptr;
    Ball m_ball;
    ServePlayer m_player;
    ServeBlocks m_blocks;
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
