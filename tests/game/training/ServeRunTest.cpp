/*
 * Drives the serve training's run logic tick by tick: the countdown, the result sequence after the
 * run, and the digits on the HUD and the result panel. The clock and the result meet in the
 * blocks' runEnded flag, which the clock sets when no time is left and without which the result
 * ticks do not count. Most tests set that flag, the score or the standing blocks by hand, so no
 * ball has to fly. Each run begins with reset, and startLevel must read the level's limit before
 * the clock is ticked.
 */
#include "game/training/ServeRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/FileStream.h"
#include "game/training/ServeBlocks.h"
#include "tests/game/training/ServeTestSupport.h"

namespace {

class ServeRunTest : public ServeTest {
protected:
    void SetUp() override {
        ServeTest::SetUp();
        m_blocks.reset(m_state);
    }
    // A missing layer gives -1, which matches no digit, so a lost layer fails the comparison
    // instead of passing as 0.
    std::int32_t frameOf(const SpriteScene& scene, const char* layer) const {
        const SpriteLayer* l = scene.findLayer(layer);
        return l != nullptr ? l->state.frame : -1;
    }
    // Result ticks up to and including tick n; the steps asked for on the way.
    std::vector<std::pair<std::int32_t, ServeRun::Step>> resultTicks(std::int32_t level, std::int32_t n) {
        // Tick numbers restart at 1 on every call while m_run keeps its own count, so successive
        // calls continue one sequence.
        std::vector<std::pair<std::int32_t, ServeRun::Step>> asked;
        for (std::int32_t t = 1; t <= n; ++t) {
            const ServeRun::Step step = m_run.updateResult(m_state, m_blocks, level);
            if (step != ServeRun::Step::None) asked.emplace_back(t, step);
        }
        return asked;
    }

    ServeBlocks m_blocks;
    ServeRun m_run;
};

TEST_F(ServeRunTest, TimeLeftCountsWholeSecondsOfPlayOnly) {
    struct Case {
        const char* what;
        std::uint32_t startMs;
        std::uint32_t playedMs;   // by the clock, pauses included
        std::int32_t pauseMs;
        std::int32_t left;
        bool ended;
    };
    // In the wrap row the 32-bit sum comes round to 10904; the unsigned difference from the start
    // is still 15000 ms, and less the 10000 ms pause that is 5 s of 90, leaving 85.
    const Case cases[] = {
        {"at the start", 1000, 0, 0, 90, false},
        {"a part second counts nothing", 1000, 999, 0, 90, false},
        {"15 s", 1000, 15000, 0, 75, false},
        {"15 s with a 10 s pause", 1000, 15000, 10000, 85, false},
        {"across the clock's wrap", 0xFFFFF000u, 15000, 10000, 85, false},
        {"the last second", 1000, 89999, 0, 1, false},
        {"time up", 1000, 90000, 0, 0, true},
        {"past the limit", 1000, 95000, 0, 0, true},
    };
    for (const Case& c : cases) {
        // An ended run stops the clock, so the flag left by the "time up" row would freeze the row
        // after it.
        m_blocks.runEnded = false;
        m_run.reset(c.startMs);
        m_run.startLevel(m_state, 1, c.startMs);
        ASSERT_EQ(m_run.timeLimit, 90);
        m_run.tickTime(c.startMs + c.playedMs, c.pauseMs, m_blocks);
        EXPECT_EQ(m_run.timeLeft, c.left) << c.what;
        EXPECT_EQ(m_blocks.runEnded, c.ended) << c.what;
    }
    // Once ended the clock stops.
    m_run.tickTime(1000 + 1000, 0, m_blocks);
    // A clock still running would show 89 here, one second after the last row's start at 1000.
    EXPECT_EQ(m_run.timeLeft, 0);
}

TEST_F(ServeRunTest, AMissingLimitEndsTheRunAtOnceAndFails) {
    loadTrainingScenes();
    writeConstants({"serve_tr_time_lv1"});
    loadAllBlocks();
    m_blocks.reset(m_state);
    // The blocks have to stand when the time runs out, or the result would be a clear.
    m_blocks.startLevel(0);
    m_run.reset(1000);
    m_run.startLevel(m_state, 0, 1000);
    EXPECT_EQ(m_run.timeLimit, 0);
    // The same millisecond as the start: with a limit of 0, no time needs to pass for the run to
    // end.
    m_run.tickTime(1000, 0, m_blocks);
    EXPECT_TRUE(m_blocks.runEnded);
    resultTicks(0, 70);
    EXPECT_TRUE(m_run.resultShown);
    EXPECT_STREQ(m_state->assets.trainingTotalScene.animationName, "fail");
    EXPECT_EQ(m_state->serveTrainingLevel, 0);
}

TEST_F(ServeRunTest, TheResultShowsAt70OpensTheNextLevelOnAClearAndEndsAt170) {
    loadTrainingScenes();
    struct Case {
        const char* what;
        std::int32_t level;
        std::int32_t open;       // the serve training level before
        bool allDown;
        std::int32_t openAfter;
        bool saved;
    };
    // Levels count from 0 here and one higher in the labels. A clear opens level + 1 only if that
    // is above what is already open, and the save is written only when something opens.
    const Case cases[] = {
        {"level 1 cleared", 0, 0, true, 1, true},
        {"level 2 cleared", 1, 1, true, 2, true},
        {"level 1 cleared again", 0, 2, true, 2, false},
        {"level 3 cleared: nothing to open", 2, 2, true, 2, false},
        {"level 1 failed", 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        m_state->serveTrainingLevel = c.open;
        m_blocks.reset(m_state);
        // After reset no block stands, so raising a single one is enough to turn the clear into a
        // fail.
        m_blocks.standing[5] = !c.allDown;
        m_blocks.score = c.allDown ? 48 : 42;
        m_blocks.runEnded = true;
        m_run.reset(0);
        // A save from an earlier row must not answer for this one.
        FileStream::remove(SaveFile::kPath);

        const auto asked = resultTicks(c.level, 69);
        EXPECT_TRUE(asked.empty()) << c.what;
        EXPECT_FALSE(m_run.resultShown) << c.what;
        const auto shown = resultTicks(c.level, 1);
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].second, ServeRun::Step::ResultShown) << c.what;
        EXPECT_TRUE(m_run.resultShown) << c.what;
        EXPECT_STREQ(m_state->assets.trainingTotalScene.animationName, c.allDown ? "clear" : "fail") << c.what;
        EXPECT_EQ(m_state->serveTrainingLevel, c.openAfter) << c.what;
        // A fresh state reads the file itself, so the level held in memory cannot stand in for a
        // save that was never written.
        GameState reread;
        EXPECT_EQ(reread.load(), c.saved) << c.what;
        if (c.saved) {
            EXPECT_EQ(reread.serveTrainingLevel, c.openAfter) << c.what;
        }

        // The score on the panel, hundreds, tens and units, from the tick after the panel's start.
        EXPECT_TRUE(resultTicks(c.level, 1).empty()) << c.what;
        const SpriteScene& total = m_state->assets.trainingTotalScene;
        EXPECT_EQ(frameOf(total, "training_num_00"), 0) << c.what;
        EXPECT_EQ(frameOf(total, "training_num_01"), 4) << c.what;
        EXPECT_EQ(frameOf(total, "training_num_02"), c.allDown ? 8 : 2) << c.what;

        // Ticks 69 + 1 + 1 are already spent, so the 99th of this call is tick 170 of the result.
        const auto back = resultTicks(c.level, 99);
        ASSERT_EQ(back.size(), 1u) << c.what;
        EXPECT_EQ(back[0], std::make_pair(99, ServeRun::Step::BackToMenu)) << c.what;
    }
}

TEST_F(ServeRunTest, NothingHappensBeforeTheRunEnds) {
    loadTrainingScenes();
    // A score alone starts nothing, since runEnded is still false after the reset in SetUp.
    m_blocks.score = 30;
    EXPECT_TRUE(resultTicks(0, 200).empty());
    EXPECT_EQ(m_run.resultTicks, 0);
    EXPECT_FALSE(m_run.resultShown);
}

TEST_F(ServeRunTest, TheHudShowsTimeAndScoreDigitsHeldToThreePlaces) {
    loadTrainingScenes();
    const SpriteScene& hud = m_state->assets.serveTrainingScene;
    struct Case {
        std::int32_t timeLeft, score;
        // The first three are the score's hundreds, tens and units, the last two the time's tens
        // and units: 96 points with 37 s left read 0 9 6 3 7.
        std::int32_t digits[5];   // training_num_00 .. _04
    };
    const Case cases[] = {
        {37, 96, {0, 9, 6, 3, 7}},
        {0, 0, {0, 0, 0, 0, 0}},
        {120, 1234, {9, 9, 9, 2, 0}},   // the limit's hundreds have no layer
        {-5, -6, {0, 0, 0, 0, 0}},
    };
    const char* layers[5] = {"training_num_00", "training_num_01", "training_num_02", "training_num_03",
                             "training_num_04"};
    for (const Case& c : cases) {
        m_run.timeLeft = c.timeLeft;
        m_run.showHud(hud, c.score);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(frameOf(hud, layers[i]), c.digits[i]) << c.timeLeft << " " << c.score << " " << i;
    }
    // A HUD without its layers is left alone.
    SpriteScene empty;
    m_run.showHud(empty, 96);
}

}  // namespace
