#pragma once

#include <cstdint>

// The two-word generator of the emitters and the game. Plain data: the game state and every
// emitter embed one by value.
struct RandomState {
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;

    // Returns the new s0.
    std::uint32_t next() {
        const auto high = static_cast<std::uint32_t>(static_cast<std::int32_t>(s0) >> 13);   // arithmetic
        const std::uint32_t t = high + (s0 << 19);
        const std::uint32_t oldS1 = s1;
        s0 = oldS1 ^ 0x51549515u;
        s1 = oldS1 ^ t;
        return s0;
    }

    // s0 = value, s1 = ~value.
    static void seed(RandomState& state, std::uint32_t value) {
        state.s0 = value;
        state.s1 = ~value;
    }
    // Seeds with the engine's millisecond tick.
    static void seedFromClock(RandomState& state);
};
