#pragma once

#include <cstdint>

#include "platform/RandomState.h"

// One of n values 0..n-1 from the next draw of the generator: the unsigned remainder by n.
// The draw is made even for n 0, which gives 0, so a count that comes from data can never
// divide by zero and the sequence of later draws stays the same.
inline std::uint32_t randomChoice(RandomState& random, std::uint32_t n) {
    const std::uint32_t value = random.next();
    return n == 0 ? 0 : value % n;
}
