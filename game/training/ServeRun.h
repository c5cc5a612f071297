#pragma once

#include <cstdint>

class GameState;
class ServeBlocks;
class SpriteScene;

// The serve training's run against its time limit: when it started, the time left, and the
// result that follows its end (the panel after 70 ticks, the level menu again after 170). The
// training screen owns one beside its blocks; the level menu, the run reset and the pause clock
// stay with the screen, which gives this the pause sum and the chosen level.
class ServeRun {
public:
    static constexpr std::int32_t kResultShowTicks = 70;
    static constexpr std::int32_t kResultEndTicks = 170;

    // What a result step asks of the screen.
    enum class Step : std::int32_t {
        None = 0,
        ResultShown,   // the panel was just shown (and a clear saved)
        BackToMenu,    // the result is over: the screen goes back to its level menu
    };

    // The run reset's part: the run starts at nowMs with no limit, no time left, no result.
    void reset(std::uint32_t nowMs);
    // The level's limit: the whole seconds of "serve_tr_time_lv1" .. "_lv3" (0 when absent, which
    // ends the run at once), the run starting at nowMs.
    void startLevel(const GameState* state, std::int32_t level, std::uint32_t nowMs);
    // The play tick's first step, unless the run has ended: time left := limit - the whole
    // seconds played since the start (pauseSumMs of pause left out, truncated toward zero);
    // none left ends the run (blocks.runEnded), and a negative time shows as 0.
    void tickTime(std::uint32_t nowMs, std::int32_t pauseSumMs, ServeBlocks& blocks);
    // Once the run has ended, one result tick: the score on the result panel's digits; at tick
    // 70 the panel ("INTRO"), and the run clears when no block stands, which opens level + 1
    // (when below level 2 and not open yet) and saves (a failed save keeps it in memory), then
    // "clear" or "fail"; at tick 170 back to the menu. Nothing before the run ended.
    Step updateResult(GameState* state, const ServeBlocks& blocks, std::int32_t level);
    // The HUD: time left's tens and units on "training_num_03" and "_04", the score's hundreds,
    // tens and units on "training_num_00" .. "_02" (each held to 0..999). Missing layers are
    // skipped.
    void showHud(const SpriteScene& hud, std::int32_t score) const;

    std::uint32_t runStartMs = 0;   // EngineCore::tickMs at the start
    std::int32_t timeLeft = 0;      // whole seconds
    std::int32_t timeLimit = 0;     // whole seconds of the chosen level
    std::int32_t resultTicks = 0;   // ticks since the run ended
    bool resultShown = false;       // the result panel is drawn
};
