// The match HUD over scenes that hold every layer it names: the clock and rally digits, the
// score roll after a point, the match-point banner, the continue countdown after a lost match
// with its keys, what a frame draws, and scenes or layers that are missing.
#include "game/match/MatchHud.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/match/TournamentMode.h"
#include "tests/game/match/MatchScreenTestSupport.h"

namespace {

// The hours' tens are not reduced to one digit, so they can pass 9: 360000000 ms is 100 hours and
// gives 10 there. The other places stay within a clock's normal digits, and any part of a second
// is dropped.
TEST(MatchClockDigitsTest, HoursMinutesAndSecondsTensBeforeUnits) {
    struct Case {
        std::uint32_t ms;
        std::int32_t want[6];
    };
    const Case cases[] = {
        {3723000u, {0, 1, 0, 2, 0, 3}},        // 1 h 2 min 3 s
        {0u, {0, 0, 0, 0, 0, 0}},
        {59999u, {0, 0, 0, 0, 5, 9}},          // whole seconds, truncated
        {35999000u, {0, 9, 5, 9, 5, 9}},       // 9:59:59
        {360000000u, {10, 0, 0, 0, 0, 0}},     // 100 h: a tens frame with no sprite
        {0xFFFFFFFFu, {119, 3, 0, 2, 4, 7}},   // the whole clock: 1193:02:47
    };
    for (const Case& c : cases) {
        std::int32_t got[6];
        matchClockDigits(c.ms, got);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.want[i]) << c.ms << " digit " << i;
    }
}

// The expected 01:02:03 depends on the paused time being taken off. If the five paused seconds
// counted, the clock would show 01:02:08.
TEST_F(MatchScreenTest, TheHudShowsTheClockLessPausesAndTheRallyAsHalfTheHits) {
    enter();
    tick();
    // An odd count shows that the half is rounded down: 37 hits make 18 rallies, so the two digit
    // layers get 1 and 8.
    match().ball().hitCount = 37;
    match().pause();
    setNow(m_nowMs + 5000);
    match().resume();
    // The two steps taken off stand for the tick already made and the one that follows, so the
    // match clock comes to exactly 3723000 ms at the last tick.
    setNow(m_nowMs + 3723000u - kStepMs * 2);
    tick();
    const char* clock[6] = {"option_num_00", "option_num_01", "option_num_02", "option_num_03", "option_num_04",
                            "option_num_05"};
    const std::int32_t want[6] = {0, 1, 0, 2, 0, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frameOf(score(), clock[i]), want[i]) << clock[i];
    EXPECT_EQ(frameOf(score(), "game_rally_c_00"), 1);
    EXPECT_EQ(frameOf(score(), "game_rally_c_01"), 8);
}

// A point's roll: the panel shows the new score while the bar keeps the old one; once the panel
// is gone the digits that change roll with the "score" sound, and roll again whenever that
// sound has ended while the event still runs.
TEST_F(MatchScreenTest, APointRollsTheDigitsThatChangeOnceThePanelIsGoneOnceASound) {
    struct Case {
        const char* what;
        // One letter for each point: W for a point to the player, L for one to the opponent.
        // "WLWWW" gives 4:1, and the point under test makes it 5:1.
        std::string before;   // points played first
        bool playerScores;
        const char* tensLayer;
        // The tens roll only when they change, as from 09 to 10. From 4 to 5 they stay 0, and the
        // layer must still be on its INTRO animation.
        const char* tensRoll;   // nullptr: the tens do not roll
        const char* unitsLayer;
        const char* unitsRoll;
        std::int32_t oldBar[4];   // the bar's digits while the panel shows
        std::int32_t panel[4];    // game_score_04..07
    };
    const Case cases[] = {
        {"player 9 -> 10", std::string(9, 'W'), true, "game_score_00", "score_ro1", "game_score_01", "score_ro2",
         {0, 9, 0, 0}, {1, 0, 0, 0}},
        {"player 4 -> 5", "WLWWW", true, "game_score_00", nullptr, "game_score_01", "score_ro2", {0, 4, 0, 1},
         {0, 5, 0, 1}},
        {"opponent 9 -> 10", std::string(9, 'L'), false, "game_score_02", "score_ro3", "game_score_03", "score_ro4",
         {0, 0, 0, 9}, {0, 0, 1, 0}},
        {"opponent 0 -> 1", "", false, "game_score_02", nullptr, "game_score_03", "score_ro4", {0, 0, 0, 0},
         {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A target of 15 keeps nine or ten points from ending the match. The event lengths are set
        // long so that the event outlasts the sound and a second roll can come within it.
        writeConstants({{"game_max_score", 15}, {"scene_score", 200}, {"scene_lose_score", 200}});
        setNow(1000);
        enter();
        // Short events for the points before.
        writeConstants({{"game_max_score", 15}});
        playPoints(c.before);
        writeConstants({{"game_max_score", 15}, {"scene_score", 200}, {"scene_lose_score", 200}});
        // The sound of an earlier point may still be playing. It has to end first, or the check
        // below that no "score" sound plays with the panel would fail because of the old point.
        for (int i = 0; i < 300 && m_state->sound.isEffectPlaying("score"); ++i) tickHoldingBall();
        playPoint(c.playerScores);
        const char* bar[4] = {"game_score_00", "game_score_01", "game_score_02", "game_score_03"};
        const char* panel[4] = {"game_score_04", "game_score_05", "game_score_06", "game_score_07"};
        tick();
        ASSERT_TRUE(showing(score(), "game_score__00"));
        for (int i = 0; i < 4; ++i) {
            // The bar and the panel differ here on purpose: for 9 to 10 the bar still reads 0 and
            // 9 while the panel already reads 1 and 0.
            EXPECT_EQ(frameOf(score(), bar[i]), c.oldBar[i]) << bar[i];
            EXPECT_EQ(frameOf(score(), panel[i]), c.panel[i]) << panel[i];
        }
        EXPECT_NE(animationOf(score(), c.unitsLayer), c.unitsRoll) << "no roll while the panel shows";
        EXPECT_FALSE(playing("score"));

        // The loop stops on the first tick without the panel, so the checks that follow require
        // the roll and its sound to have started by that same tick.
        for (int i = 0; i < 40 && showing(score(), "game_score__00"); ++i) tick();
        EXPECT_EQ(animationOf(score(), c.unitsLayer), c.unitsRoll);
        EXPECT_TRUE(showing(score(), c.unitsLayer));
        if (c.tensRoll != nullptr) EXPECT_EQ(animationOf(score(), c.tensLayer), c.tensRoll);
        else EXPECT_EQ(animationOf(score(), c.tensLayer), "INTRO");
        EXPECT_TRUE(playing("score"));

        // One roll a sound: the roll ends and stays ended while the sound plays on ...
        tick(20);
        EXPECT_FALSE(showing(score(), c.unitsLayer));
        EXPECT_TRUE(playing("score"));
        // ... and comes again once the two seconds are over.
        for (int i = 0; i < 100 && !showing(score(), c.unitsLayer); ++i) tick();
        EXPECT_TRUE(showing(score(), c.unitsLayer));
        // Still being in the event shows that the second roll belongs to the same point and was
        // not set off by a new one.
        EXPECT_EQ(player().state, MatchPlayer::kStateEvent);
        // Each case runs on a new screen. The screen has to be left before it is freed, and the
        // pointer is cleared so that it does not dangle until the next case enters.
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

// With a target of 3 the banner is due when the side that scores reaches 2. At 2:2 the deuce
// setting decides: with deuce one more point does not win, so there is no banner; without it the
// next point ends the match.
TEST_F(MatchScreenTest, TheMatchPointBannerComesWithTheRollAtOneShortOfTheTargetUnlessInDeuce) {
    struct Case {
        const char* what;
        bool deuce;
        const char* before;
        bool playerScores;
        bool banner;
    };
    const Case cases[] = {
        {"2:0 of 3", true, "W", true, true},      {"0:2 of 3", true, "L", false, true},
        {"1:1 of 3", true, "W", false, false},    {"2:2 of 3 in deuce", true, "WWL", false, false},
        {"2:2 of 3 without deuce", false, "WWL", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeConstants({{"game_max_score", 3}, {"game_use_deuce", c.deuce ? 1.0 : 0.0}, {"scene_score", 100},
                        {"scene_lose_score", 100}});
        enter();
        playPoints(c.before);
        // In the "WWL" cases the second point already brought up the banner at 2:0. It and the
        // last "score" sound must be gone, or the checks below could pass or fail on leftovers.
        for (int i = 0; i < 300 && (playing("score") || showing(text(), "game_match_00")); ++i) tickHoldingBall();
        ASSERT_FALSE(showing(text(), "game_match_00"));
        playPoint(c.playerScores);
        // The sound marks the start of the roll, so the banner is checked at the very tick on
        // which the roll begins, not some time later.
        for (int i = 0; i < 40 && !playing("score"); ++i) tick();
        ASSERT_TRUE(playing("score"));
        EXPECT_EQ(showing(text(), "game_match_00"), c.banner);
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

// Each test starts with a one-point match just lost, at the start of the lost-match event. If that
// event is not reached, the fatal assertion in SetUp keeps the test body from running.
class ContinueTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        writeConstants({{"game_max_score", 1}, {"game_use_deuce", 0}});
        setNow(50000);
        enter();
        playPoint(false);
        // The lost-match event does not have to follow the point directly, so the loop waits for
        // its kind and not just for any event.
        for (int i = 0; i < 200 && player().eventKind != MatchPlayer::kEventLostMatch; ++i) tick();
        ASSERT_EQ(player().eventKind, MatchPlayer::kEventLostMatch);
    }
    // Ticks until the countdown changes (at most limit ticks); returns the new value.
    std::int32_t nextCount(int limit = 200) {
        const std::int32_t was = match().countdown();
        for (int i = 0; i < limit && match().countdown() == was; ++i) tick();
        return match().countdown();
    }
};

// The countdown goes from idle to 11 while CONTINUE? comes in, passes 10 and reaches 9 in one
// update, then steps down to 0 and on to kCountdownOver. The digit layer already shows 9 at 11.
TEST_F(ContinueTest, TheCountdownRunsOnTheClockFromNineDownAndThenTheGameIsOver) {
    EXPECT_EQ(match().countdown(), MatchScreen::kCountdownIdle);
    EXPECT_TRUE(showing(text(), "game_lose_00"));
    EXPECT_TRUE(playing("you_lose") && playing("boo"));

    ASSERT_EQ(nextCount(), 11) << "once YOU LOSE is over";
    EXPECT_EQ(animationOf(text(), "game_continue01_00"), "continue_in");
    EXPECT_TRUE(playing("continue"));
    EXPECT_EQ(frameOf(text(), "game_con_c_02"), 9);
    // The count shows 9 as soon as CONTINUE? is up: the first step of the count comes at once.
    tick();
    ASSERT_EQ(nextCount(), 9);
    EXPECT_EQ(frameOf(text(), "game_con_c_02"), 9);
    EXPECT_EQ(animationOf(text(), "game_con_c_02"), "continue_c_on");
    std::uint32_t lastMs = m_nowMs;
    for (std::int32_t want = 8; want >= 0; --want) {
        ASSERT_EQ(nextCount(), want);
        const std::uint32_t gapMs = m_nowMs - lastMs;
        // A step comes on the first tick at which more than 1000 ms have passed since the last
        // one, so a gap is over a second but by no more than one tick.
        EXPECT_GT(gapMs, 1000u) << want;
        EXPECT_LE(gapMs, 1000u + kStepMs) << want;
        EXPECT_EQ(frameOf(text(), "game_con_c_02"), want);
        lastMs = m_nowMs;
    }
    // Zero is a full step of its own: the count runs out one step after 0 is shown, and even then
    // the switch to the ranking is not yet requested.
    ASSERT_EQ(nextCount(), MatchScreen::kCountdownOver);
    EXPECT_FALSE(m_state->subScreenSwitchPending);
    for (int i = 0; i < 5 && animationOf(text(), "game_game_00") != "over_in"; ++i) tick();
    EXPECT_EQ(animationOf(text(), "game_game_00"), "over_in");
    EXPECT_TRUE(playing("game_over"));
    // The ranking only once GAME OVER has gone out.
    for (int i = 0; i < 200 && !m_state->subScreenSwitchPending; ++i) {
        // No switch is pending at this point, so over_out must not have finished yet. Once the
        // layer has gone out, the request has to be there by the end of that same tick.
        EXPECT_TRUE(showing(text(), "game_game_00") || std::string(text().animationName) != "over_out");
        tick();
    }
    ASSERT_TRUE(m_state->subScreenSwitchPending);
    EXPECT_EQ(m_state->requestedSubScreenId, kSubScreenRanking);
    EXPECT_STREQ(text().animationName, "over_out");
    EXPECT_FALSE(m_state->rankingRecordPending);
    EXPECT_EQ(m_state->tournamentSeconds, 0) << "a lost match adds its time only when continued";
}

TEST_F(ContinueTest, ButtonOneContinuesFromNineToZeroAndButtonThreeCountsDown) {
    struct Step {
        const char* what;
        std::int32_t countAtKey;   // the count reached before the key
        ControlCode key;
        std::int32_t countAfter;   // -2: continued
    };
    // Keys while CONTINUE? comes in do nothing; the count's own keys work at 9 to 0.
    EXPECT_EQ(nextCount(), 11);
    // At 11 both keys must leave the count and the event alone, so a key pressed too early can
    // neither continue nor shorten the countdown.
    m_screen->controlDown(kButton1);
    m_screen->controlDown(kButton3);
    EXPECT_EQ(match().countdown(), 11);
    EXPECT_EQ(player().state, MatchPlayer::kStateEvent);
    EXPECT_EQ(nextCount(), 9) << "10, then 9 at once";

    m_screen->controlDown(kButton3);
    EXPECT_EQ(match().countdown(), 8);
    // The seconds are read while the count runs and compared after 200 more ticks. They match only
    // because the match clock stands still once the match is decided.
    const std::int32_t seconds = static_cast<std::int32_t>(match().elapsedMs() / 1000);
    tick(200);   // time passes after the decision
    // The ticks above may have lowered the count as well, so the loop presses until 0 instead of a
    // fixed number of times. One press more would end the count.
    for (int i = 0; i < 10 && match().countdown() > 0; ++i) m_screen->controlDown(kButton3);
    ASSERT_EQ(match().countdown(), 0);
    m_screen->controlDown(kButton1);
    // Continuing adds the lost match's whole seconds to the tournament time, then starts over:
    // 0:0, the clock at zero, the player to serve and the countdown idle.
    EXPECT_EQ(match().countdown(), MatchScreen::kCountdownIdle) << "button 1 at 0 still continues";
    EXPECT_EQ(m_state->tournamentSeconds, seconds);
    EXPECT_EQ(match().playerScore() + match().opponentScore(), 0);
    EXPECT_EQ(player().state, MatchPlayer::kStateServe);
    EXPECT_FALSE(match().isEnded());
    EXPECT_EQ(match().elapsedMs(), 0u);
    tick();
    // One more update must not fall back into the lost-match event or ask for the ranking.
    EXPECT_EQ(player().state, MatchPlayer::kStateServe);
    EXPECT_FALSE(m_state->subScreenSwitchPending);
}

// The key itself moves the count from 0 to kCountdownOver, while the GAME OVER banner is started
// by an update afterwards. Button 1 pressed between the two no longer continues.
TEST_F(ContinueTest, ButtonThreeAtZeroEndsTheTournamentAtTheNextUpdate) {
    EXPECT_EQ(nextCount(), 11);
    EXPECT_EQ(nextCount(), 9);
    for (int i = 0; i < 10 && match().countdown() > 0; ++i) m_screen->controlDown(kButton3);
    ASSERT_EQ(match().countdown(), 0);
    m_screen->controlDown(kButton3);
    EXPECT_EQ(match().countdown(), MatchScreen::kCountdownOver);
    m_screen->controlDown(kButton1);
    EXPECT_EQ(match().countdown(), MatchScreen::kCountdownOver) << "no continue after the count has run out";
    for (int i = 0; i < 3 && animationOf(text(), "game_game_00") != "over_in"; ++i) tick();
    EXPECT_EQ(animationOf(text(), "game_game_00"), "over_in");
}

TEST_F(MatchScreenTest, WithoutTheBannerSceneALostMatchStillCountsDownAndEndsInTheRanking) {
    writeConstants({{"game_max_score", 1}, {"game_use_deuce", 0}});
    enter();
    // The scenes are unloaded after entering, so the screen loses its layers in the middle of a
    // match and has to go on without them.
    text().unload();
    score().unload();
    playPoint(false);
    for (int i = 0; i < 200 && player().eventKind != MatchPlayer::kEventLostMatch; ++i) tick();
    ASSERT_EQ(player().eventKind, MatchPlayer::kEventLostMatch);
    tick();
    // With no YOU LOSE or CONTINUE? animation to wait for, a single update runs from idle through
    // 11 and 10 to 9. The timed steps from 9 on are the same as with banners.
    EXPECT_EQ(match().countdown(), 9) << "no banner to wait for";
    for (int i = 0; i < 400 && !m_state->subScreenSwitchPending; ++i) tick();
    EXPECT_TRUE(m_state->subScreenSwitchPending);
    EXPECT_EQ(m_state->requestedSubScreenId, kSubScreenRanking);
    m_device.clearEvents();
    match().render();
    EXPECT_EQ(hudDraws(), 0);
}

TEST_F(MatchScreenTest, MissingLayersAreNeitherWrittenNorShowing) {
    // The names listed are the layers left out of the HUD scenes. They have to be written before
    // enter() for the screen to load scenes without them.
    writeHud({"game_score__00", "game_ch_face_00", "game_con_c_01", "game_round_00", "option_num_03"});
    enter();
    EXPECT_EQ(score().findLayer("game_ch_face_00"), nullptr);
    // A missing layer must not keep its neighbours from being set: the other face layer still gets
    // its frame.
    EXPECT_EQ(frameOf(score(), "game_ch_face_01"), 0);
    tick();
    EXPECT_EQ(animationOf(text(), "game_your_00"), "yourserve_in") << "no round banner to wait for";
    playPoint(true);
    tick();
    EXPECT_EQ(animationOf(score(), "game_score_01"), "score_ro2") << "no panel: the roll comes at once";
    // Without the panel there is nothing to hold the old score on the bar, so the units change to
    // 1 as the roll starts.
    EXPECT_EQ(frameOf(score(), "game_score_01"), 1);
}

TEST_F(MatchScreenTest, TheHudIsDrawnDuringEventsAndWhileAServeBannerShows) {
    enter();
    // The recorded draws are cleared before each render, so each count covers that one frame
    // alone.
    m_device.clearEvents();
    match().render();
    EXPECT_GT(hudDraws(), 0) << "ROUND 1 over the first serve";
    // The round banner, then YOUR SERVE (46 frames), then play without a HUD.
    for (int i = 0; i < 200 && (showing(text(), "game_round_00") || showing(text(), "game_your_00")); ++i) tick();
    m_device.clearEvents();
    match().render();
    EXPECT_EQ(hudDraws(), 0) << "the serve, after its banner";
    // playPoint stops inside the point's event, which is what the next render needs. The event is
    // then run to its end before the following serve is checked.
    playPoint(false);
    m_device.clearEvents();
    match().render();
    EXPECT_GT(hudDraws(), 0) << "the point's event";
    finishEvent();
    // n 2: the player serves the second point as well, under YOUR SERVE.
    ASSERT_EQ(player().state, MatchPlayer::kStateServe);
    tick();
    m_device.clearEvents();
    match().render();
    EXPECT_GT(hudDraws(), 0) << "YOUR SERVE";
    // This call also runs the event to its end. It makes the score 1:1 after the player's two
    // serves, so the opponent serves the third point and the state is already the rally.
    playPoints("W");
    ASSERT_EQ(player().state, MatchPlayer::kStateRally) << "the opponent serves at 1:1";
    m_device.clearEvents();
    match().render();
    EXPECT_EQ(hudDraws(), 0) << "the opponent's serve is in play: no banner while the player is not serving";
}

}  // namespace
