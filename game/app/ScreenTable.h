#pragma once

#include <cstdint>

#include "game/state/GameState.h"

class Screen;

// What the switch needs to know of each screen id: how to make the screen, one step of its
// asset loader, and the unload after leaving it. The application uses the game's own table;
// tests give it one of their own.
struct ScreenEntry {
    // Returns a new screen made with heapNew, or null when it cannot be allocated.
    Screen* (*create)() = nullptr;
    // Runs one loading step; true when all of the screen's assets are loaded. Null: nothing
    // to load.
    bool (*loadStep)(GameState& state) = nullptr;
    // Null: nothing to unload.
    void (*unload)(GameState& state) = nullptr;
    // Runs right after the new screen's enter, before its first tick or picture; null: nothing.
    void (*afterEnter)(Screen& screen) = nullptr;
};

struct ScreenTable {
    ScreenEntry entries[kScreenCount];
};

// The table of the screens this build has.
const ScreenTable& gameScreenTable();
