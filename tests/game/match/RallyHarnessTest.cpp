// The rally harness itself: what start refuses, how a serve is set up for either side, and the
// event camera it shows the player's figure through.

#include "testing/RallyHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/match/Ball.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"

namespace {

class RallyHarnessTest : public EngineTest {
protected:
    RallyHarness m_harness;
};

TEST_F(RallyHarnessTest, AFolderWithoutTheArchiveStartsNothing) {
    RallyHarness::Options options;
    options.dataFolder = m_data.path();   // empty: no "data_320.cfl"
    EXPECT_FALSE(m_harness.start(options));
    EXPECT_FALSE(m_harness.started());
    // Nothing to step, press or draw, and stopping again is harmless.
    m_harness.step();
    m_harness.press(m_harness.key(0));
    m_harness.render();
    m_harness.stop();
    EXPECT_EQ(m_harness.showPlayerEvent(MatchPlayer::kEventScored), nullptr);
}

TEST_F(RallyHarnessTest, EachSideServesAsTheMatchSetsItUp) {
    ASSERT_TRUE(m_harness.start({}));
    struct Case {
        std::int32_t side;
        std::int32_t playerState, opponentState;
        double parkedZ;   // where the ball waits for the serve
    };
    const Case cases[] = {{0, MatchPlayer::kStateServe, 2, -0.5}, {1, MatchPlayer::kStateRally, 1, 1.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        m_harness.player().laneX = fx(0.5);
        m_harness.player().position.x = fx(0.5);
        for (int i = 0; i < 3; ++i) m_harness.step();
        m_harness.serveBy(c.side);
        EXPECT_EQ(m_harness.player().state, c.playerState);
        EXPECT_EQ(m_harness.opponent().base.state, c.opponentState);
        EXPECT_EQ(m_harness.player().laneX, Fixed{});
        EXPECT_EQ(m_harness.player().position.x, Fixed{});
        EXPECT_FALSE(m_harness.ball().inPlay);
        EXPECT_EQ(m_harness.ball().position.z, fx(c.parkedZ));
        EXPECT_EQ(m_harness.stepCount(), 0);
        EXPECT_TRUE(m_harness.log().empty());
    }
}

TEST_F(RallyHarnessTest, ThePointIsSeenFromTheVenuesCameraTurnedToThePlayersEnd) {
    ASSERT_TRUE(m_harness.start({}));
    m_harness.serveBy(1);
    const Camera* camera = m_harness.showPlayerEvent(MatchPlayer::kEventScored);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(m_harness.player().state, MatchPlayer::kStateEvent);
    EXPECT_EQ(m_harness.opponent().eventKind, 3) << "the opponent concedes";
    for (int i = 0; i < 10; ++i) m_harness.step();
    EXPECT_EQ(m_harness.currentCamera(), camera);
    // The figure's middle, at the scored pose's place, is in front of the camera and inside its
    // field of view.
    const double figure[3] = {0.0, 1.0, -2.5};
    double forward[3], to[3];
    const double eye[3] = {toDouble(camera->eye.x), toDouble(camera->eye.y), toDouble(camera->eye.z)};
    const double target[3] = {toDouble(camera->target.x), toDouble(camera->target.y), toDouble(camera->target.z)};
    double fl = 0.0, tl = 0.0, dot = 0.0;
    for (int i = 0; i < 3; ++i) {
        forward[i] = target[i] - eye[i];
        to[i] = figure[i] - eye[i];
        fl += forward[i] * forward[i];
        tl += to[i] * to[i];
        dot += forward[i] * to[i];
    }
    const double angle = std::acos(dot / std::sqrt(fl * tl));
    EXPECT_LT(angle, 0.5 * toDouble(camera->fieldOfView));
    // The ball stands still while the event plays.
    const Vec3 ball = m_harness.ball().position;
    m_harness.step();
    EXPECT_EQ(m_harness.ball().position, ball);
}

}  // namespace
