/*
 * Turns the ball's hit count into a rally count with its records, and into a look for the ball, by
 * whole-number division.
 */
#include "game/training/RallyTally.h"

#include "game/match/Ball.h"

namespace {

constexpr std::int32_t kHitsPerRally = 2;
constexpr std::int32_t kHitsPerLook = 20;
constexpr std::int32_t kLastLook = 8;

}  // namespace

bool RallyTally::update(std::int32_t hitCount, std::int32_t& levelBest) {
    const std::int32_t rally = hitCount / kHitsPerRally;
    if (rally == rallyShown) return false;
    rallyShown = rally;
    if (rally > runBest) runBest = rally;
    if (rally <= levelBest) return false;
    levelBest = rally;
    return true;
}

// Hits 0 to 19 give look 0, hit 160 gives 8, and from 180 on the result is -1.
std::int32_t rallyBallLook(std::int32_t hitCount) {
    const std::int32_t look = hitCount / kHitsPerLook;
    return look >= 0 && look <= kLastLook ? look : -1;
}

void updateRallyBallLook(Ball& ball) {
    const std::int32_t look = rallyBallLook(ball.hitCount);
    if (look >= 0) ball.setAppearance(look);
}
