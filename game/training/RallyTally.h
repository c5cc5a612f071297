#pragma once

#include <cstdint>

class Ball;

// The rally training's count while a run is on: the rally shown (two racket hits make one
// rally), the longest rally of the run, and the level's best, which every rally beyond it
// raises. The screen shows the numbers and plays the pop-ups; this only counts.
struct RallyTally {
    std::int32_t rallyShown = 0;   // ball hits / 2 at the last update
    std::int32_t runBest = 0;      // the longest rally of this run

    void reset() { *this = RallyTally{}; }

    // One update from the ball's hit count. When the rally differs from the one shown, it is
    // shown, the run's best follows it, and a rally above levelBest becomes the level's best.
    // Returns true when levelBest was raised (the screen's cue for the pop-ups), else false.
    bool update(std::int32_t hitCount, std::int32_t& levelBest);
};

// The ball's look for a hit count: one more every 20 hits (ten rallies), 0 to 8. Returns -1
// past the eighth (and for a negative count below -19): the ball keeps the look it has.
std::int32_t rallyBallLook(std::int32_t hitCount);

// Gives the ball the look of its hit count; past the eighth it keeps its look.
void updateRallyBallLook(Ball& ball);
