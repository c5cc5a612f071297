#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/RandomState.h"

// Scripting the game's generator in tests: a state whose next draws are the ones a case needs,
// and what a piece of code drew.

// A generator state whose first count draws satisfy wanted, searched among the states of a
// generator of our own (so that both words are free). False when none is found.
bool findRandomState(int count, const std::function<bool(const std::vector<std::uint32_t>&)>& wanted,
                     RandomState& found);
// The next count draws of random, leaving it as it is.
std::vector<std::uint32_t> peekDraws(RandomState random, int count);
// How many draws lead from before to now; -1 for more than 16.
int drawsBetween(RandomState before, const RandomState& now);
