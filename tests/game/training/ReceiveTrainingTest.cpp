// The receive training: the cannon's shots and their timing, which returns count, the score's
// pops, the verdict with its unlock and save, the level menu, and what survives a leave.
#include "game/training/ReceiveTrainingScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "game/match/Ball.h"
#include "game/training/ReceivePlayer.h"
#include "tests/game/training/TrainingTestSupport.h"

namespace {

// A test that wants the first draw to come out as r stores r ^ kRandomMask in random.s1, so the
// draws in the cannon cases can be chosen exactly.
constexpr std::uint32_t kRandomMask = 0x51549515u;

// The tests call enter() themselves, because several must first write constants, set the open
// level or read the menu's resting position.
class ReceiveTrainingTest : public EnteredTrainingTest<ReceiveTrainingScreen> {
protected:
    // From the how-to page through the menu into a run of the level under the cursor.
    void startLevel(std::int32_t level) {
        // Opens every level so that the cursor can reach the wanted one. A test that needs another
        // open level must set it after this helper, or it is overwritten here.
        m_state->receiveTrainingLevel = 2;
        m_screen->controlDown(kControlReturn);
        for (std::int32_t i = 0; i < level; ++i) m_screen->controlDown(kControlDown);
        m_screen->controlDown(kControlReturn);
        ASSERT_FALSE(m_screen->levelMenuShown());
        ASSERT_EQ(m_screen->level(), level);
    }
    // A ball that the player may take now, depth from the net on the near half.
    void makeReturnable(double depth) {
        // The ball is in play and alive, on the player's half (negative z) and coming closer at
        // speed 4. Its height of 0.9 stays below the 1.2 above which an attack smashes.
        Ball& ball = m_screen->ball();
        ball.setInPlay(true, 0);
        ball.setDead(false);
        ball.position = vec(0, 0.9, -depth);
        ball.velocity = vec(0, 0, -4);
        ball.bounces[0] = 0;
        ball.bounces[1] = -1;
        ball.bounces[2] = 0;
    }
    // Feeds the whole run without ticking. Each ball is taken out of play first so that the next
    // can be fed; the loop ends only because feedBall raises ballsFired on each pass.
    void fireAll() {
        while (m_screen->ballsFired() < ReceiveTrainingScreen::kBallsPerRun) {
            m_screen->ball().setInPlay(false, 0);
            m_screen->feedBall();
        }
    }
    static Vec3 vec(double x, double y, double z) { return {fx(x), fx(y), fx(z)}; }
    // Reads where the "show" animation puts the menu's bar. Playing it from the start and updating
    // writes the animation's position into the layer, so the call also replaces whatever the menu
    // was playing.
    Fixed showY() {
        SpriteScene& menu = m_state->assets.trainingEndingScene;
        menu.play("show", true);
        menu.updateAll();
        return menu.findLayer("white_00")->state.y;
    }
};

// The cases fit a target x of (r mod 80 - 40) / 100: r 79 gives 0.39 and r 80 wraps to -0.40. The
// remainder is unsigned, since 0xFFFFFFFF leaves 15 and gives -0.25. Level 0 shoots slow lobs and
// level 1 fast smashes; level 2 follows the low bit of the second draw, odd for a lob and even for
// a smash, so r 41 lobs, but smashes once its bit is flipped to 40.
TEST_F(ReceiveTrainingTest, CannonShotsByLevelAndDraws) {
    Ball ball;
    ball.init(m_state);
    ReceivePlayer player;
    player.init(m_state, &ball);
    struct Case {
        std::int32_t level;
        std::uint32_t r;
        std::uint32_t s0;   // 0: the second draw equals r; 0x2000: r with its low bit flipped
        double x;
        double speed;
        std::int32_t kind;
    };
    const Case cases[] = {
        {0, 0, 0, -0.40, -4, kShotLob},          {0, 0xFFFFFFFFu, 0x2000, -0.25, -4, kShotLob},
        {1, 79, 0, 0.39, -10, kShotSmash},       {1, 40, 0, 0.0, -10, kShotSmash},
        {2, 41, 0, 0.01, -4, kShotLob},          {2, 41, 0x2000, 0.01, -10, kShotSmash},
        {2, 80, 0, -0.40, -10, kShotSmash},      {2, 80, 0x2000, -0.40, -4, kShotLob},
    };
    for (const Case& c : cases) {
        silence();
        m_state->random.s0 = c.s0;
        m_state->random.s1 = c.r ^ kRandomMask;
        ball.setInPlay(true, 0);
        // With the target at z -1.0, a start at 1.5 makes the 2.5 of flight used below.
        ball.position = vec(0, 1.0, 1.5);
        player.fireCannonBall(c.level);
        const std::string what = "level " + std::to_string(c.level) + " r " + std::to_string(c.r);
        EXPECT_EQ(ball.velocity.z, fx(c.speed)) << what;
        EXPECT_EQ(ball.shotKind, c.kind) << what;
        EXPECT_EQ(ball.lastHitter, 1) << what;
        EXPECT_FALSE(playing("hit") || playing("hit_smash")) << what << ": the cannon's shot is silent";
        // The straight arc covers the 2.5 to the target at the shot's speed.
        const double flight = 2.5 / -c.speed;
        // At speed 4 the flight lasts 0.625, so a target of -0.40 needs a sideways speed of -0.64;
        // at speed 10 it lasts 0.25. The tolerance leaves room for fixed-point rounding.
        EXPECT_NEAR((ball.velocity.x.raw / 65536.0) * flight, c.x, 0.002) << what;
    }
    Vec3 target;
    // A draw of 5 gives (5 - 40) / 100 = -0.35.
    m_state->random.s1 = 5 ^ kRandomMask;
    player.chooseCannonTarget(target);
    EXPECT_NEAR((target.x.raw / 65536.0), -0.35, 0.0001);
    EXPECT_EQ(target.y, fx(0.76));
    EXPECT_EQ(target.z, fx(-1.0));
    ball.release();
}

TEST_F(ReceiveTrainingTest, FirstBallAtTheCycleEndAndTheNextWaitsForAFreeBall) {
    enter();
    startLevel(0);
    // The cannon time grows by 0.5 a tick; the ball leaves once it is past 29 (30 frames).
    tick(*m_screen, 59);
    EXPECT_EQ(m_screen->ballsFired(), 0);
    silence();
    // After 59 ticks the time stands at 29.5, yet the ball leaves on the 60th, which fits a check
    // made before the time advances.
    tick(*m_screen);
    EXPECT_EQ(m_screen->ballsFired(), 1);
    EXPECT_TRUE(playing("cannon"));
    EXPECT_TRUE(m_screen->ball().inPlay);

    // A returned ball still high in the air holds the cannon past its cycle.
    Ball& ball = m_screen->ball();
    ball.markHit(0, false);
    // From this height the ball cannot land within the 150 ticks below. They cover two and a half
    // cycles of 60, so the cannon would have fired again if only its time counted.
    ball.position = vec(0, 200, 1.0);
    ball.velocity = vec(0, 0, 0.1);
    tick(*m_screen, 150);
    EXPECT_EQ(m_screen->ballsFired(), 1);
    // The time stays past the end instead of starting over, so no new cycle has to pass once the
    // ball is free.
    EXPECT_GT(m_screen->cannonTime(), fx(29));
    // Its first bounce frees it: the next ball leaves on the next tick.
    ball.bounces[1] = 1;
    tick(*m_screen);
    EXPECT_EQ(m_screen->ballsFired(), 2);
    // The shot sets the time back and the same tick adds its 0.5.
    EXPECT_EQ(m_screen->cannonTime(), fx(0.5));
}

TEST_F(ReceiveTrainingTest, ReturnsCountFromOnePointTwoFiveOut) {
    enter();
    startLevel(0);
    struct Case {
        double depth;
        bool counted;
    };
    std::int32_t returns = 0;
    // The expected totals run on over the passes: 0, 1, 2 returns and scores 0, 5, 10. The wait at
    // the end of each pass lets the cannon bring a new ball, because one ball counts at most once.
    for (const Case& c : {Case{1.2, false}, Case{1.25, true}, Case{2.0, true}}) {
        // Clears the steering left by the previous hit, so each press starts from the same state.
        m_screen->player().steerCount = 0;
        makeReturnable(c.depth);
        m_screen->controlDown(kControlReturn);
        EXPECT_GT(m_screen->ball().velocity.z, Fixed{}) << c.depth << ": hit back either way";
        if (c.counted) ++returns;
        EXPECT_EQ(m_screen->returns(), returns) << c.depth;
        EXPECT_EQ(m_screen->score(), 5 * returns) << c.depth;
        // Every cannon ball counts on its own.
        m_screen->ball().setInPlay(false, 0);
        while (m_screen->ballReturned() || m_screen->ball().inPlay == false) tick(*m_screen);
    }
    // The player alone says the same.
    Ball ball;
    ball.init(m_state);
    ReceivePlayer player;
    player.init(m_state, &ball);
    for (const Case& c : {Case{1.2, false}, Case{1.25, true}, Case{2.0, true}}) {
        ball.setInPlay(true, 0);
        ball.position = vec(0, 1.3, -c.depth);
        ball.velocity = vec(0, 0, -4);
        ball.shotKind = kShotLob;
        ball.bounces[1] = -1;
        ball.bounces[2] = 0;
        // Starts true, so the 1.2 case passes only if returnShot itself writes false.
        bool counted = true;
        // The result says that the ball was hit, and counted says whether the return scores; at
        // 1.2 the first is true and the second false.
        EXPECT_TRUE(player.returnShot(true, counted)) << c.depth;
        EXPECT_EQ(counted, c.counted) << c.depth;
        // Above 1.2 an attack smashes; it never turns into a special shot here.
        EXPECT_EQ(ball.shotKind, kShotSmash) << c.depth;
        EXPECT_EQ(ball.velocity.z, fx(10)) << c.depth;
    }
    ball.release();
}

TEST_F(ReceiveTrainingTest, ABallBackFromTheNetCountsOnce) {
    enter();
    startLevel(0);
    // One full cycle, so the ball counted below belongs to a real shot and ballsFired stands at 1.
    tick(*m_screen, 60);
    ASSERT_EQ(m_screen->ballsFired(), 1);
    makeReturnable(2.0);
    m_screen->controlDown(kControlReturn);
    ASSERT_EQ(m_screen->returns(), 1);
    // It caught the net and fell back on the player's half: taken again, but one cannon ball.
    m_screen->player().steerCount = 0;
    makeReturnable(2.0);
    m_screen->controlDown(kControlShift);
    EXPECT_GT(m_screen->ball().velocity.z, Fixed{}) << "still hit back";
    EXPECT_EQ(m_screen->returns(), 1);
    EXPECT_EQ(m_screen->score(), 5);
    EXPECT_EQ(m_screen->ballsFired(), 1);
}

TEST_F(ReceiveTrainingTest, ScorePopsItsChangedDigitsAndTheLastReturnClaps) {
    enter();
    startLevel(0);
    SpriteScene& hud = m_state->assets.receiveTrainingScene;
    const char* names[3] = {"training_num_00", "training_num_01", "training_num_02"};
    const char* pops[3] = {"point_01", "point_02", "point_03"};
    std::string popped[21];
    bool clapped[21] = {};
    for (int n = 1; n <= 20; ++n) {
        // Takes the digits off their pops and stops the sounds, so whatever is seen after
        // addReturn comes from this return alone.
        hud.restartAll();
        silence();
        m_screen->addReturn();
        // Builds one character per digit, hundreds to units: its letter if the digit plays its own
        // pop, a dash if it does not. A digit pops only when its value changes, so 10 to 15 gives
        // "--U".
        for (int i = 0; i < 3; ++i)
            popped[n] += std::string(hud.findLayer(names[i])->animationName()) == pops[i] ? "HTU"[i] : '-';
        clapped[n] = playing("clap");
        EXPECT_STREQ(animationOf(m_state->assets.trainingTextScene, "text"), "nice");
    }
    EXPECT_EQ(popped[3], "--U") << "10 -> 15";
    EXPECT_EQ(popped[10], "-TU") << "45 -> 50";
    EXPECT_EQ(popped[20], "HTU") << "95 -> 100";
    EXPECT_FALSE(clapped[19]);
    EXPECT_TRUE(clapped[20]);
    EXPECT_EQ(m_screen->score(), 100);
    m_screen->updateResults();
    std::string hudDigits;
    for (int i = 0; i < 7; ++i)
        hudDigits += std::to_string(hud.findLayer(("training_num_0" + std::to_string(i)).c_str())->state.frame);
    // Three digits of score, two of returns and two of balls fired: 100, 20, 00. No ball was fired
    // because addReturn was called directly.
    EXPECT_EQ(hudDigits, "1002000") << "score 100, returns 20, fired 0";
}

// Each threshold is a number of returns for its own level, and reaching it clears. A clear opens
// the next level only if that is still locked, and only such an unlock saves: clearing level 1
// with level 2 open changes nothing, and level 3 has no level after it.
TEST_F(ReceiveTrainingTest, VerdictUnlocksTheNextLevelAndSavesOnlyThen) {
    struct Case {
        const char* what;
        std::vector<double> thresholds;
        std::int32_t level, open, returns;
        bool clear;
        std::int32_t openAfter;
        bool saved;
    };
    const Case cases[] = {
        {"level 1 reached", {5, 10, 15}, 0, 0, 5, true, 1, true},
        {"level 1 one short", {5, 10, 15}, 0, 0, 4, false, 0, false},
        {"level 1 again, level 2 open", {5, 10, 15}, 0, 1, 20, true, 1, false},
        {"level 2 opens level 3", {5, 10, 15}, 1, 1, 10, true, 2, true},
        {"level 3 saves nothing", {5, 10, 15}, 2, 2, 20, true, 2, false},
        {"threshold 0, no return", {0, 10, 15}, 0, 0, 0, true, 1, true},
        {"threshold 20, 19 returns", {20, 10, 15}, 0, 0, 19, false, 0, false},
        {"threshold 20, all returns", {20, 10, 15}, 0, 0, 20, true, 1, true},
        {"missing threshold clears", {-1, 10, 15}, 0, 0, 0, true, 1, true},
    };
    for (const Case& c : cases) {
        writeConstants(c.thresholds);
        m_state->constants.load();
        saveFileWritten();   // a fresh folder for each case
        enter();
        startLevel(c.level);
        // Set after startLevel, which opens all levels, and before the verdict, which compares
        // against it.
        m_state->receiveTrainingLevel = c.open;
        // Balls and returns are entered directly, without ticks, so the ball's flight has no part
        // in the verdict.
        fireAll();
        for (std::int32_t i = 0; i < c.returns; ++i) m_screen->addReturn();
        // The result waits for the hundredth update after the last ball; 99 must not be enough.
        for (int i = 0; i < 99; ++i) m_screen->updateResults();
        EXPECT_FALSE(m_screen->resultShown()) << c.what;
        m_screen->updateResults();
        EXPECT_TRUE(m_screen->resultShown()) << c.what;
        EXPECT_STREQ(animationOf(m_state->assets.trainingTotalScene, "total"), c.clear ? "clear" : "fail") << c.what;
        EXPECT_EQ(m_state->receiveTrainingLevel, c.openAfter) << c.what;
        // Reports this case's save alone, since the call before enter() cleared what came earlier.
        EXPECT_EQ(saveFileWritten(), c.saved) << c.what;
        const std::int32_t score = 5 * c.returns;
        // The tens digit of the score: 5 returns make 25, so it shows 2.
        EXPECT_EQ(m_state->assets.trainingTotalScene.findLayer("training_num_01")->state.frame, (score / 10) % 10)
            << c.what;

        // A hundred ticks on, the menu again with a fresh run.
        for (int i = 0; i < 100; ++i) m_screen->updateResults();
        EXPECT_TRUE(m_screen->levelMenuShown()) << c.what;
        EXPECT_FALSE(m_screen->resultShown()) << c.what;
        EXPECT_EQ(m_screen->ballsFired(), 0) << c.what;
        EXPECT_EQ(m_screen->cursor(), 0) << c.what;
        EXPECT_EQ(m_screen->level(), 0) << c.what;
        // The screen is left before it is deleted, and the pointer is cleared so that nothing
        // reaches the freed object before the next enter().
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

TEST_F(ReceiveTrainingTest, LevelMenuGreysLockedLevelsAndMovesItsBar) {
    for (const std::int32_t open : {0, 1, 2}) {
        m_state->receiveTrainingLevel = open;
        enter();
        m_screen->controlDown(kControlReturn);
        tick(*m_screen, 20);   // the intro settles
        const SpriteScene& menu = m_state->assets.trainingEndingScene;
        EXPECT_STREQ(animationOf(menu, "white_00"), "level") << open;
        EXPECT_EQ(std::string(animationOf(menu, "grey2")) == "level_off00", open == 0) << open;
        // The open level counts from 0: at 1, level 2 can be chosen and only the third entry is
        // grey.
        EXPECT_EQ(std::string(animationOf(menu, "grey3")) == "level_off01", open <= 1) << open;
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
    m_state->receiveTrainingLevel = 2;
    enter();
    m_screen->controlDown(kControlReturn);
    // The entries lie 28 apart from 65, which is 20 above the rally menu's 85, the same shift that
    // the menu's keys get on entering.
    const std::int32_t bar[4] = {65, 93, 121, 149};
    for (std::int32_t cursor = 0; cursor < 4; ++cursor) {
        tick(*m_screen);
        EXPECT_EQ(m_state->assets.trainingEndingScene.findLayer("white_00")->state.y, Fixed::fromInt(bar[cursor]));
        // The fourth entry is no level, so the info panel is not shown for it.
        EXPECT_STREQ(animationOf(m_state->assets.trainingEndingScene, "white_01"), cursor == 3 ? "INTRO" : "info");
        m_screen->controlDown(kControlDown);
    }
    // The fourth press down wraps from the last entry to the first.
    EXPECT_EQ(m_screen->cursor(), 0);
}

TEST_F(ReceiveTrainingTest, LevelDescriptionsFollowTheCursor) {
    m_state->receiveTrainingLevel = 2;
    enter();
    m_screen->controlDown(kControlReturn);
    const char* wanted[3] = {"LEVEL A", "LEVEL B", "LEVEL C"};
    for (std::int32_t cursor = 0; cursor < 3; ++cursor) {
        // A new recorder on each pass holds only the texts of this cursor position.
        RecordingGraphics2D layer2D;
        m_screen->drawLevelDescriptions();
        const auto texts = layer2D.ofKind(RecordingGraphics2D::Kind::Text);
        if (texts.empty()) GTEST_SKIP() << "fonts-unifont is not installed";
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, "LEVELS");
        EXPECT_EQ(texts[0]->textX, 40);
        EXPECT_EQ(texts[0]->textY, 170);
        EXPECT_EQ(texts[1]->text, wanted[cursor]);
        EXPECT_EQ(texts[1]->textY, 190);
        EXPECT_NE(texts[0]->font, texts[1]->font);
        m_screen->controlDown(kControlDown);
    }
}

TEST_F(ReceiveTrainingTest, MenuKeysMoveBackOnEveryLeave) {
    // Read before the first enter, while the shared menu scene is still unmoved. Entering shifts
    // its keys by 20, and a leave that did not undo this would let the shift grow with each visit,
    // from 80 to 60.
    const Fixed rest = showY();
    EXPECT_EQ(rest, fx(100));
    enter();
    EXPECT_EQ(showY(), fx(80));
    m_screen->leave();
    EXPECT_EQ(showY(), rest);
    m_screen->enter(m_state);
    // A graphics reset: leave and enter on the same screen.
    m_screen->leave();
    m_screen->enter(m_state);
    EXPECT_EQ(showY(), fx(80));
    // The second leave must find nothing to undo; undoing the shift twice would put the bar at
    // 120.
    m_screen->leave();
    m_screen->leave();
    EXPECT_EQ(showY(), rest) << "a second leave moves nothing";
    m_screen->enter(m_state);
}

TEST_F(ReceiveTrainingTest, RunsWithoutAnyOfItsData) {
    // The tuning values alone, without thresholds: no scene, model, animation or sound.
    writeConstants({-1, -1, -1});
    GameState* bare = heapNew<GameState>();
    ASSERT_NE(bare, nullptr);
    bare->constants.load();
    // The test uses its own state instead of the fixture's, so the keys are bound here for the
    // presses below to have an effect.
    bare->keys[kKeyButton1] = kControlReturn;
    bare->keys[kKeyDown] = kControlDown;
    m_screen = heapNew<ReceiveTrainingScreen>();
    ASSERT_NE(m_screen, nullptr);
    m_screen->enter(bare);
    m_screen->render();
    m_screen->controlDown(kControlReturn);
    m_screen->controlDown(kControlReturn);
    // No cannon animation: a ball leaves whenever the last one is free; no threshold: a clear.
    for (int i = 0; i < 3000 && !m_screen->levelMenuShown(); ++i) {
        tick(*m_screen);
        m_screen->render();
    }
    // The loop also stops after 3000 ticks, so a run that never ends fails here instead of
    // hanging.
    EXPECT_TRUE(m_screen->levelMenuShown());
    // With no threshold to reach, the run clears level 1 and opens the next.
    EXPECT_EQ(bare->receiveTrainingLevel, 1);
    m_screen->leave();
    heapDelete(m_screen);
    m_screen = nullptr;
    // Deleted last, because the screen was entered with this state and must be gone before it.
    heapDelete(bare);
}

}  // namespace
