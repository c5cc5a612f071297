#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class GameState;
class ServeBlocks;
class ServePlayer;
class Venue;

// What a serve of the serve training flies through: the player, the blocks and the court as they
// stand now (read only), and the ball's step time.
struct ServeCourt {
    GameState* state = nullptr;
    const ServePlayer* player = nullptr;
    const ServeBlocks* blocks = nullptr;
    Venue* venue = nullptr;
    Fixed stepTime;
};

// The block a serve at aim (whole degrees) would hit first: a ball of its own leaves the serve
// point at the serve's velocity and flies step by step as the training moves it (the blocks
// first, then the court's bounces) until it dies. The game is not touched. Returns the block's
// index, or -1 when the serve meets none (also without state, player or blocks).
std::int32_t blockHitByServe(const ServeCourt& court, std::int32_t aim);

struct ServeChoice {
    std::int32_t aim = 0;
    std::int32_t block = -1;   // the block it brings down; -1 for a serve that misses them all
};

// The aim for the next serve, the one nearest to fromAim in +-"MinigameServeRange": an aim that
// brings a standing block down, or, when spareLast and only one block stands, one that meets no
// block. Returns false when no aim does what is asked (out is then aim fromAim, block -1).
bool chooseServeAim(const ServeCourt& court, std::int32_t fromAim, bool spareLast, ServeChoice& out);
