#pragma once

#include <cstdint>

// The scoring rules of a match to target points t (7, 11 or 15, or the developer's test
// value), with or without deuce, at the player's score p and the opponent's c.

// Deuce (when enabled) from t - 1 all on: every score whose total passes 2t - 2, and that total
// itself unless one side already has t.
constexpr bool isDeuce(std::int32_t t, bool deuce, std::int32_t p, std::int32_t c) {
    if (!deuce) return false;
    const std::int32_t played = p + c;
    return played > 2 * t - 2 || (played == 2 * t - 2 && p != t && c != t);
}

// Whether the match is over: in deuce a lead of two, otherwise the first to t. playerLost
// tells who, when it is.
constexpr bool isDecided(std::int32_t t, bool deuce, std::int32_t p, std::int32_t c, bool& playerLost) {
    playerLost = false;
    if (isDeuce(t, deuce, p, c)) {
        if (p - c >= 2) return true;
        playerLost = p - c <= -2;
        return playerLost;
    }
    if (p == t) return true;
    playerLost = c == t;
    return playerLost;
}

// Whether the far side serves the next point: the player serves first and the serve changes
// every n points, in deuce every point. An n below 1 counts as 1 (a setting of 0 would divide
// by zero).
constexpr bool opponentServes(std::int32_t t, bool deuce, std::int32_t p, std::int32_t c, std::int32_t n) {
    const std::int32_t played = p + c;
    if (isDeuce(t, deuce, p, c)) return played % 2 != 0;
    return (played / (n < 1 ? 1 : n)) % 2 != 0;
}
