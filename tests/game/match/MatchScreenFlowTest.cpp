// The match flow on a set clock: when a dead ball becomes a point, who serves next, the
// decision and the way on, the match clock with its pauses right across the clock's wrap, the
// event cameras, and the faults of missing venues, cameras and HUD layers.
#include "game/match/MatchScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/match/TournamentMode.h"
#include "tests/game/match/MatchScreenTestSupport.h"

namespace {

TEST_F(MatchScreenTest, EnterStartsAFreshMatchWithThePlayerServingAndTheFacesSet) {
    // The fixture's own opponent is 0, so the 4 seen below can only come from this round's entry.
    m_state->roundOpponent[0] = 4;
    enter();
    EXPECT_EQ(player().state, MatchPlayer::kStateServe);
    EXPECT_EQ(match().opponent().base.state, MatchScreen::kOpponentRally);
    EXPECT_EQ(match().playerScore(), 0);
    EXPECT_EQ(match().opponentScore(), 0);
    EXPECT_EQ(match().countdown(), MatchScreen::kCountdownIdle);
    ASSERT_NE(match().venue(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(match().eventCamera(i), nullptr) << i;
    EXPECT_EQ(match().currentCamera(), &player().camera);
    // Frame 1 is the playerCharacter the fixture sets; each face layer uses the character's number
    // as its frame.
    EXPECT_EQ(frameOf(score(), "game_ch_face_00"), 1);
    EXPECT_EQ(frameOf(score(), "game_ch_face_01"), 4);
    EXPECT_EQ(match().opponent().base.character, 4);
    // The cast turns the screen's address into that of its PausablePlay base, the pointer that
    // pausablePlay() hands out.
    EXPECT_EQ(match().pausablePlay(), static_cast<PausablePlay*>(&match()));
}

// The delay comes from game_frame_to_score, which the fixture sets to 30. The test stops one step
// short to see that neither score nor event comes early, then takes the last step.
TEST_F(MatchScreenTest, ADeadBallBecomesThePointOnItsThirtiethStep) {
    struct Case {
        const char* what;
        bool playerWins;
        std::int32_t player, opponent, playerEvent, opponentEvent;
    };
    const Case cases[] = {
        {"the player's point", true, 1, 0, MatchPlayer::kEventScored, MatchPlayer::kEventConceded},
        {"the opponent's point", false, 0, 1, MatchPlayer::kEventConceded, MatchPlayer::kEventScored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        tick();
        // killBall makes the loser the last hitter and holds the ball still, so no later bounce
        // can change whose point it is.
        killBall(c.playerWins);
        tick(29);
        EXPECT_EQ(match().deadSteps(), 29);
        EXPECT_EQ(match().playerScore() + match().opponentScore(), 0);
        EXPECT_NE(player().state, MatchPlayer::kStateEvent);
        tick();
        EXPECT_EQ(match().deadSteps(), 0);
        EXPECT_EQ(match().playerScore(), c.player);
        EXPECT_EQ(match().opponentScore(), c.opponent);
        EXPECT_EQ(player().state, MatchPlayer::kStateEvent);
        EXPECT_EQ(player().eventKind, c.playerEvent);
        EXPECT_EQ(match().opponent().eventKind, c.opponentEvent);
        EXPECT_EQ(animationOf(score(), "game_score__00"), "score_in");
        // enter() puts a new screen in m_screen for every row, so the old one has to be left and
        // freed first. The null keeps TearDown from freeing it a second time.
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

TEST_F(MatchScreenTest, TheServeChangesEveryServiceNumberOfPointsAndANumberBelowOneCountsAsOne) {
    struct Case {
        double serviceNumber;
        const char* plan;        // points before the serve looked at
        bool opponentServes;
    };
    // Points played divided by the service number, rounded down, give the serve: odd is the
    // opponent's. For n 2, WLW gives 3 / 2 = 1, the opponent, and WLWW gives 4 / 2 = 2, the player
    // again.
    const Case cases[] = {
        {2, "W", false}, {2, "WL", true}, {2, "WLW", true}, {2, "WLWW", false},
        {1, "W", true},  {0, "W", true},  {0, "WL", false}, {-3, "W", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("n ") + std::to_string(c.serviceNumber) + " after " + c.plan);
        // Each call writes the whole constants file from the defaults, so no override of an
        // earlier row stays behind. It comes before enter() so that the match starts with the new
        // number.
        writeConstants({{"game_service_num", c.serviceNumber}});
        enter();
        playPoints(c.plan);
        if (c.opponentServes) {
            // Without a figure the opponent's serve goes at once, within the same step.
            EXPECT_EQ(match().ball().lastHitter, 1);
            EXPECT_EQ(player().state, MatchPlayer::kStateRally);
            EXPECT_EQ(animationOf(text(), "game_com_00"), "com_in");
        } else {
            EXPECT_EQ(player().state, MatchPlayer::kStateServe);
            EXPECT_EQ(match().opponent().base.state, MatchScreen::kOpponentRally);
            EXPECT_EQ(animationOf(text(), "game_your_00"), "yourserve_in");
        }
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

// Walks a won match from its last point through the result event to the request for the next
// sub-screen. Rounds 0 and 4 go on to the versus screen; round 5 goes to the ranking and leaves a
// record pending.
TEST_F(MatchScreenTest, AWonMatchLeadsToTheVersusOrAfterTheLastRoundToTheRankingWithItsTimeAddedOnce) {
    struct Case {
        std::int32_t round;
        const char* banner;
        std::int32_t next;
        bool recordPending;
    };
    const Case cases[] = {{0, "win_in", kSubScreenVersus, false}, {4, "win_in", kSubScreenVersus, false},
                          {5, "con_in", kSubScreenRanking, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        // Two points without deuce decide the match at 2:0, so one full point and the start of a
        // second are enough.
        writeConstants({{"game_max_score", 2}, {"game_use_deuce", 0}});
        m_state->round = c.round;
        // The fixture gives a venue to round 0 only, so the other rounds need theirs here.
        m_state->roundVenue[c.round] = 5;
        // A total that is not zero shows that the match time is added to it and does not replace
        // it.
        m_state->tournamentSeconds = 7;
        // The state outlives each row's screen, so flags raised by the row before have to be
        // lowered again.
        m_state->subScreenSwitchPending = false;
        m_state->rankingRecordPending = false;
        const std::uint32_t startMs = m_nowMs;
        enter();
        playPoints("W");
        playPoint(true);
        // playPoint returns when the scored event begins; the won event follows only after that
        // one has ended. The cap of 200 ticks lets a stuck flow fail at the assertion below
        // instead of looping forever.
        for (int i = 0; i < 200 && player().eventKind != MatchPlayer::kEventWonMatch; ++i) tick();
        ASSERT_EQ(player().eventKind, MatchPlayer::kEventWonMatch);
        EXPECT_TRUE(match().isEnded());
        const std::uint32_t matchMs = match().elapsedMs();
        EXPECT_EQ(matchMs, m_nowMs - startMs);
        EXPECT_EQ(match().opponent().eventKind, MatchPlayer::kEventLostMatch);
        EXPECT_TRUE(showing(text(), c.round < 5 ? "game_win_00" : "game_congratulations_00"));
        EXPECT_EQ(animationOf(text(), c.round < 5 ? "game_win_00" : "game_congratulations_00"), c.banner);
        EXPECT_TRUE(playing("you_win") && playing("win_clap"));
        EXPECT_FALSE(m_state->subScreenSwitchPending) << "the way on waits for the event's end";

        // The flow finishes the match on every tick until the tournament switches away.
        tick(kEventSteps + 10);
        EXPECT_TRUE(m_state->subScreenSwitchPending);
        EXPECT_EQ(m_state->requestedSubScreenId, c.next);
        EXPECT_EQ(m_state->rankingRecordPending, c.recordPending);
        EXPECT_TRUE(match().isMatchTimeAdded());
        // Only whole seconds are added, the rest of the division being dropped. A second adding
        // during the extra ticks would break this sum.
        EXPECT_EQ(m_state->tournamentSeconds, 7 + static_cast<std::int32_t>(matchMs / 1000));
        EXPECT_EQ(match().elapsedMs(), matchMs) << "the clock stands still after the decision";
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

// Paused time is subtracted only while the match clock still runs. Once the match is decided the
// clock is fixed, and subtracting a later pause would make the time too short.
TEST_F(MatchScreenTest, APauseDuringPlayIsLeftOutOfTheMatchTimeAndOneAfterTheDecisionIsNot) {
    writeConstants({{"game_max_score", 1}, {"game_use_deuce", 0}});
    const std::uint32_t startMs = m_nowMs;
    enter();
    tick(10);
    match().pause();
    const std::int32_t deadSteps = match().deadSteps();
    const Vec3 ball = match().ball().position;
    // The ball is killed during the pause, so any step counted while paused would show up in
    // deadSteps.
    killBall(true);
    tick(100);   // 3.3 s in the pause menu
    EXPECT_EQ(match().deadSteps(), deadSteps) << "a paused match counts no steps";
    EXPECT_EQ(match().ball().position, ball);
    match().resume();
    // 100 paused ticks of 33 ms make the 3300 taken off; the 10 ticks before the pause leave 330
    // ms.
    EXPECT_EQ(match().elapsedMs(), m_nowMs - startMs - 3300);

    // The ball killed during the pause is still dead, so play runs on from here to the point and,
    // at one point to win, to the decision.
    for (int i = 0; i < 300 && !match().isEnded(); ++i) tick();
    ASSERT_TRUE(match().isEnded());
    const std::uint32_t atDecision = match().elapsedMs();
    match().pause();
    tick(60);
    match().resume();
    tick(20);
    EXPECT_EQ(match().elapsedMs(), atDecision);
    EXPECT_EQ(m_state->tournamentSeconds, static_cast<std::int32_t>(atDecision / 1000));
}

// The decision is taken on a clock reading of exactly 0 or past 2^31: the match still counts as
// decided, its clock stops, and its time goes into the total once, across the wrap.
TEST_F(MatchScreenTest, AMatchDecidedAtTickZeroOrPastHalfTheClockStopsItsClockAndAddsItsTimeOnce) {
    struct Case {
        const char* what;
        std::uint32_t decisionMs;
    };
    const Case cases[] = {{"at tick 0, after the wrap", 0u}, {"past 2^31", 0x80000000u + 5000u},
                          {"at the top of the clock", 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeConstants({{"game_max_score", 1}, {"game_use_deuce", 0}});
        m_state->tournamentSeconds = 0;
        // Unsigned subtraction wraps: for a decision at 0 the start is 4294902296, and 0 minus
        // that is 65000 again.
        setNow(c.decisionMs - 65000u);   // the match starts 65 s before its decision
        enter();
        playPoint(true);
        // Stops on the tick where the point's event has ended but the flow has not yet acted on
        // it, so the next tick takes the decision.
        for (int i = 0; i < 200 && !player().eventEnded; ++i) tick();
        const std::uint32_t startMs = c.decisionMs - 65000u;
        // tick() adds kStepMs before it runs the screen, so setting the clock one step early makes
        // the decision fall exactly on decisionMs.
        setNow(c.decisionMs - kStepMs);
        tick();   // the point's event is over: the decision, now
        ASSERT_EQ(player().eventKind, MatchPlayer::kEventWonMatch);
        EXPECT_TRUE(match().isEnded());
        EXPECT_EQ(match().elapsedMs(), c.decisionMs - startMs);
        tick(kEventSteps + 40);
        EXPECT_EQ(match().elapsedMs(), 65000u) << "the clock stands still";
        EXPECT_EQ(m_state->tournamentSeconds, 65);
        std::int32_t digits[6];
        matchClockDigits(65000u, digits);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(frameOf(score(), ("option_num_0" + std::to_string(i)).c_str()), digits[i]);
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

TEST_F(MatchScreenTest, EachEventShowsItsCameraMirroredAndHeldAtItsLastFrame) {
    struct Case {
        const char* what;
        const char* plan;   // the last point makes the event
        std::int32_t kind;
        int camera;          // index into ca24..ca27
    };
    const Case cases[] = {
        {"scored: ca25", "W", MatchPlayer::kEventScored, 1},
        {"conceded: ca24", "L", MatchPlayer::kEventConceded, 0},
        {"won: ca27", "WW", MatchPlayer::kEventWonMatch, 3},
        {"lost: ca26", "LL", MatchPlayer::kEventLostMatch, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Events of 100 steps outlast the ten camera frames, so the hold on the last frame can be
        // seen before the event ends.
        writeConstants({{"game_max_score", 2}, {"game_use_deuce", 0}, {"scene_score", 100}, {"scene_lose_score", 100},
                        {"scene_win", 100}});
        enter();
        const std::string plan = c.plan;
        // All points but the last are played to the end of their events; the last is only begun,
        // so its event is still running when the camera is looked at.
        playPoints(plan.substr(0, plan.size() - 1));
        playPoint(plan.back() == 'W');
        // For a deciding point the scored or conceded event comes first, and the result event
        // replaces it when it ends.
        for (int i = 0; i < 200 && player().eventKind != c.kind; ++i) tick();
        ASSERT_EQ(player().eventKind, c.kind);
        tick();
        const CameraNode* node = match().eventCamera(c.camera);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(match().currentCamera(), &node->camera);
        EXPECT_GT(match().eventCameraTime(), Fixed{});
        tick(kCameraFrames + 5);
        ASSERT_EQ(player().eventKind, c.kind);
        // Frames count from 0 and the time moves one frame a tick, so after more than ten ticks it
        // rests at 9.
        EXPECT_EQ(match().eventCameraTime(), Fixed::fromInt(kCameraFrames - 1)) << "held at the last frame";
        const Vec3 at = node->worldPosition();
        // Nine steps of 0.125 add 1.125 to the resting x, so ca25 ends at 2 + 1.125 = 3.125.
        EXPECT_NEAR(toDouble(at.x), kCameraX[c.camera] + kCameraStep * (kCameraFrames - 1), 0.001);
        // Negating x and z turns the eye half a turn about the vertical axis: ca25 at (3.125, 2,
        // 3) is seen from (-3.125, 2, -3).
        EXPECT_EQ(node->camera.eye, (Vec3{-at.x, at.y, -at.z})) << "seen from the player's side";
        EXPECT_LT(node->camera.eye.z, Fixed{});
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

// An event camera needs both its node in the venue and its loaded animation. Without either one,
// that event alone falls back to the player's camera.
TEST_F(MatchScreenTest, AVenueWithoutTheEventsCameraOrItsAnimationKeepsTheFollowCamera) {
    struct Case {
        const char* what;
        const char* missingNode;
        int unloadedAnimation;   // -1 none
    };
    const Case cases[] = {{"no ca25 node", "ca25", -1}, {"ca25.nxa not loaded", "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeVenue(venueScene(c.missingNode));
        // The event cameras' animations start at index 1 of the array, so camera i has entry 1 +
        // i.
        if (c.unloadedAnimation >= 0) m_state->assets.cameraAnimations[1 + c.unloadedAnimation].unload();
        enter();
        playPoint(true);
        tick(3);
        ASSERT_EQ(player().eventKind, MatchPlayer::kEventScored);
        EXPECT_EQ(match().currentCamera(), &player().camera);
        EXPECT_EQ(match().eventCameraTime(), Fixed{});
        // The other events still have theirs.
        finishEvent();
        // A conceded point uses ca24, which neither row takes away.
        playPoint(false);
        tick(2);
        EXPECT_EQ(match().currentCamera(), &match().eventCamera(0)->camera);
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
        // Loads all four animations again, so an unload in one row does not carry over to another.
        writeCameraAnimations();
    }
}

// Without a venue, rendering, pausing, resuming and scoring must still work on null venue and
// camera pointers.
TEST_F(MatchScreenTest, WithoutAVenueThePlayGoesOnAndNothingOfItIsDrawn) {
    m_state->roundVenue[0] = 9;   // no such venue
    enter();
    EXPECT_EQ(match().venue(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(match().eventCamera(i), nullptr);
    m_device.clearEvents();
    match().render();
    playPoint(true);
    tick(3);
    EXPECT_EQ(match().currentCamera(), &player().camera) << "no event camera without a venue";
    match().pause();
    match().resume();
    match().render();
    finishEvent();
    EXPECT_EQ(match().playerScore(), 1);
}

TEST_F(MatchScreenTest, WhilePausedOnlyTheHudRunsAndNoKeyReachesThePlayer) {
    enter();
    tick(5);
    match().pause();
    const Vec3 ball = match().ball().position;
    const Fixed hudTime = layer(text(), "game_round_00").state.time;
    const std::int32_t steps = player().stepCount;
    // The jump is 1 h 2 min 3 s, which puts a 1 in option_num_01. The digits are still refreshed
    // during a pause, while the layers' animation times stand.
    setNow(m_nowMs + 3723000u);
    // This code is mapped to button 1 in the fixture's keys, and the player is waiting to serve,
    // so a key let through could start a toss.
    m_screen->controlDown(kButton1);
    tick();
    EXPECT_EQ(player().stepCount, steps);
    EXPECT_EQ(match().ball().position, ball);
    EXPECT_EQ(layer(text(), "game_round_00").state.time, hudTime) << "the HUD's animations stand";
    EXPECT_EQ(frameOf(score(), "option_num_01"), 1) << "the clock runs on until the resume";
    EXPECT_EQ(player().tossCount, 0) << "no toss while paused";
    // Drops the earlier draws so that hudDraws() counts this render alone. It knows HUD quads by
    // their x of 1000 or more, where the fixture places every layer.
    m_device.clearEvents();
    match().render();
    EXPECT_EQ(hudDraws(), 0) << "no HUD under the pause menu";
}

}  // namespace
