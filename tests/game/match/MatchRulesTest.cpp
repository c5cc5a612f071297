/*
 * Runs the match's three scoring rules on tables of plain numbers, with no screen or clock. The
 * first test passes target, deuce switch and score to isDeuce and isDecided, whose verdict comes
 * in two parts: the returned flag and the lost out-parameter. The second works out from the points
 * played who serves next.
 */
#include "game/match/MatchRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum Decision { Open, Won, Lost };

TEST(MatchRulesTest, DeuceAndDecisionByTargetAndScore) {
    struct Case {
        std::int32_t t;
        bool deuce;
        std::int32_t p, c;
        bool isDeuce;
        Decision decided;
    };
    // With deuce on, it begins when both sides reach target - 1 and then takes a lead of two: for
    // 11, 11:10 stays open and 12:10 wins. 11:9 is a plain win, as 9 never reached 10.
    const Case cases[] = {
        {11, true, 10, 10, true, Open},
        {11, true, 11, 10, true, Open},
        {11, true, 12, 10, true, Won},
        {11, true, 10, 12, true, Lost},
        {11, true, 11, 9, false, Won},
        {11, true, 9, 11, false, Lost},
        {11, true, 15, 14, true, Open},
        {11, false, 11, 10, false, Won},
        {11, false, 10, 10, false, Open},
        {7, true, 6, 6, true, Open},
        {7, true, 6, 5, false, Open},
        {7, true, 8, 6, true, Won},
        {7, false, 7, 6, false, Won},
        {15, true, 14, 14, true, Open},
        {15, true, 15, 13, false, Won},
        {15, false, 14, 15, false, Lost},
        {2, false, 2, 0, false, Won},     // the test configuration's short match
        {2, false, 1, 1, false, Open},
        {2, true, 1, 1, true, Open},
        {2, true, 3, 1, true, Won},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDeuce(c.t, c.deuce, c.p, c.c), c.isDeuce) << c.t << " " << c.p << ":" << c.c;
        // Starts as true so that open and won rows pass only if isDecided itself writes false.
        bool lost = true;
        const bool decided = isDecided(c.t, c.deuce, c.p, c.c, lost);
        EXPECT_EQ(decided, c.decided != Open) << c.t << " " << c.p << ":" << c.c;
        EXPECT_EQ(lost, c.decided == Lost) << c.t << " " << c.p << ":" << c.c;
    }
}

TEST(MatchRulesTest, TheServeChangesEveryNPointsAndEveryPointInDeuce) {
    struct Case {
        std::int32_t p, c, n;
        bool deuce;
        bool opponent;
    };
    // Outside deuce the server follows (p + c) / n, odd meaning the opponent: 2:1 with n 2 gives 3
    // / 2 = 1. In deuce n acts as 1, so 11:10 gives 21, the opponent; with deuce off it gives 21 /
    // 2 = 10, the player.
    const Case cases[] = {
        {0, 0, 2, true, false}, {1, 0, 2, true, false}, {1, 1, 2, true, true}, {2, 1, 2, true, true},
        {2, 2, 2, true, false}, {3, 2, 2, true, false}, {10, 10, 2, true, false}, {11, 10, 2, true, true},
        {10, 11, 2, true, true}, {11, 11, 2, true, false},
        {0, 0, 1, false, false}, {1, 0, 1, false, true}, {1, 1, 1, false, false},
        {1, 0, 0, false, true},   // n 0 counts as 1
        {2, 1, 0, false, true}, {2, 2, -3, false, false},
        {10, 10, 2, false, false}, {11, 10, 2, false, false}, {11, 11, 2, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opponentServes(11, c.deuce, c.p, c.c, c.n), c.opponent) << c.p << ":" << c.c << " n " << c.n;
}

}  // namespace
