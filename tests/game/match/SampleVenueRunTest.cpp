// Whole rallies on the build's own venues: the ball stepped as a match steps it, on the
// collision nodes the sample data give, until it is dead, and the point decided. A court whose
// boxes sit a little off (a net too narrow, a table too short) shows here as a wrong winner or
// a ball that never dies.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/match/PlayScreen.h"
#include "game/match/Venue.h"
#include "platform/FileSystem.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

struct Shot {
    const char* what;
    std::int32_t hitter;   // 0 near, 1 far
    bool serve;
    Vec3 from, velocity;
    std::vector<double> tableZ;   // where it meets the table, in order (within 0.15)
    bool net;
    bool farWins;
};

// What a rally did: the table contacts' z, the net contact, and how it ended.
struct Rally {
    std::vector<double> tableZ;
    int netSteps = 0;
    bool netHalved = false;
    bool boundAfterNet = false;
    bool died = false;
};

class SampleVenueRunTest : public MatchTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA not set";
        ASSERT_TRUE(std::filesystem::exists(std::string(folder) + "/data_320.cfl")) << folder;
        // The constants and sounds stay those written above; the scenes come from the build.
        FileSystem::setDataFolder(folder);
        ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
        ASSERT_TRUE(m_state->assets.loadVenue(GetParam()));
        Venue* venue = createVenue(GetParam());
        ASSERT_NE(venue, nullptr);
        venue->enter(m_state);
        ASSERT_NE(venue->scene(), nullptr);
        m_screen.enter(m_state);
        m_screen.setVenue(venue);
    }
    void TearDown() override {
        m_screen.leave();
        if (m_state != nullptr) m_state->assets.unloadVenue(GetParam());
    }

    Rally play(const Shot& shot) {
        Ball& ball = m_screen.ball();
        ball.setUp(m_state);
        ball.setInPlay(true, 0);
        ball.markHit(shot.hitter, shot.serve);
        ball.position = shot.from;
        ball.velocity = shot.velocity;
        ball.netTouched = false;   // the ball keeps the mark; each rally starts without it
        m_state->sound.stopAll();
        Rally run;
        // Three seconds of play is far more than any of these rallies takes.
        for (int step = 0; step < 90 && !ball.isDead(); ++step) {
            const Vec3 before = ball.velocity;
            const bool netBefore = ball.netTouched;
            m_screen.stepBall();
            // Only the table turns a falling ball upward: the net always sends it down.
            if (before.y.raw < 0 && ball.velocity.y.raw > 0) run.tableZ.push_back(toDouble(ball.position.z));
            if (ball.netTouched && !netBefore) {
                ++run.netSteps;
                // Sent back off the net's face at half the speed of a bounce off the table.
                run.netHalved = std::abs(toDouble(ball.velocity.z) + 0.5 * 0.85 * toDouble(before.z)) < 0.01;
                m_state->sound.stopAll();
            } else if (ball.netTouched && playing("bound")) {
                run.boundAfterNet = true;
            }
        }
        run.died = ball.dead;
        return run;
    }

    StepScreen m_screen;
};

const Shot kShots[] = {
    // A serve bounces on the server's half, then the receiver's, and drops past the far end.
    {"serve", 0, true, vec(0, 0.9, -1.2), vec(0, -1.5, 5.0), {-0.8, 0.8}, false, false},
    // Too slow: it bounces, the net sends it back, and it comes down twice on the server's own
    // half (the third contact kills it).
    {"serve into the net", 0, true, vec(0, 0.9, -1.2), vec(0, 0, 4.0), {-0.52, -0.21, -0.5}, true, true},
    // The same near the side line: the table and net are wide enough for the widest aims.
    {"wide serve into the net", 0, true, vec(0.98, 0.9, -1.2), vec(0, 0, 4.0), {-0.52, -0.21, -0.5}, true, true},
    // A rally return far too long: it never touches the table, so its hitter loses.
    {"long return", 0, false, vec(0.3, 1.0, -1.4), vec(-0.2, 1.0, 9.0), {}, false, true},
    {"long return from the far side", 1, false, vec(-0.3, 1.0, 1.4), vec(0.2, 1.0, -9.0), {}, false, false},
    // A short drop: twice on the far half before the far side returns it.
    {"short drop", 0, false, vec(0.5, 1.1, -0.3), vec(0, 1.0, 1.6), {0.31, 1.08}, false, false},
    {"wide short drop", 0, false, vec(-0.98, 1.1, -0.3), vec(0, 1.0, 1.6), {0.31, 1.08}, false, false},
};

TEST_P(SampleVenueRunTest, RalliesOnTheSampleCourtEndAsTheRulesSay) {
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.what);
        const Rally run = play(shot);
        EXPECT_TRUE(run.died) << "the ball must die, not bounce on for ever";
        std::string seen;
        for (double z : run.tableZ) seen += " " + std::to_string(z);
        ASSERT_EQ(run.tableZ.size(), shot.tableZ.size()) << "contacts at" << seen;
        for (std::size_t i = 0; i < shot.tableZ.size(); ++i) EXPECT_NEAR(run.tableZ[i], shot.tableZ[i], 0.15) << i;
        EXPECT_EQ(run.netSteps, shot.net ? 1 : 0);
        if (shot.net) {
            EXPECT_TRUE(run.netHalved);
            EXPECT_FALSE(run.boundAfterNet) << "the net is silent and silences the bounces after it";
        }
        EXPECT_EQ(m_screen.ball().decidePoint(), shot.farWins);
    }
}

std::string venueName(const testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"West", "China", "Canada", "France", "Italy", "Hawai"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachVenue, SampleVenueRunTest, testing::Range(0, 6), venueName);

}  // namespace
