/*
 * Works out what a RandomState will draw, or has drawn, by running copies of it forward, so the
 * generator under test never moves. A test can pick a start state, preview draws, or count the
 * draws between two states.
 */
#include "testing/RandomDraws.h"

bool findRandomState(int count, const std::function<bool(const std::vector<std::uint32_t>&)>& wanted,
                     RandomState& found) {
    std::uint64_t candidate = 0x9E3779B97F4A7C15u;
    std::vector<std::uint32_t> draws;
    for (int tries = 0; tries < 20000000; ++tries) {
        // Wraps modulo 2^64 from a fixed start, so each search tries the same candidates in the
        // same order.
        candidate = candidate * 6364136223846793005u + 1442695040888963407u;
        const RandomState start{static_cast<std::uint32_t>(candidate >> 32), static_cast<std::uint32_t>(candidate >> 7)};
        RandomState r = start;
        draws.clear();
        for (int i = 0; i < count; ++i) draws.push_back(r.next());
        if (wanted(draws)) {
            found = start;
            return true;
        }
    }
    return false;
}

std::vector<std::uint32_t> peekDraws(RandomState random, int count) {
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.next());
    return draws;
}

int drawsBetween(RandomState before, const RandomState& now) {
    // Compares before drawing, so equal states give 0.
    for (int n = 0; n <= 16; ++n) {
        if (before.s0 == now.s0 && before.s1 == now.s1) return n;
        before.next();
    }
    return -1;
}
