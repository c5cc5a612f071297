#pragma once

#include <cstdint>

#include "platform/EngineInterfaces.h"

// The engine's side of a whole run: preferences, start-up, the application's init, the frame
// loop and shutdown. The program's main sets up folders, clock and backends, then calls it.
struct EngineRun {
    void (*fillPrefs)(AppPrefs& prefs) = nullptr;   // the game's preferences callback
    bool (*createApp)() = nullptr;                  // the game's init callback
    std::uint32_t frameLimit = 0;                   // stop after this many frames; 0: until quit
    // Called before each frame with its number (0 first): scripted input, backends' events.
    void (*beforeFrame)(std::uint32_t frame, void* context) = nullptr;
    void* context = nullptr;
};

struct EngineResult {
    int exitStatus = 0;              // 0 normal end, 1 start-up failed
    std::uint32_t frames = 0;
    std::uint64_t peakHeapBytes = 0;
    // The application asked to quit from its init, before any frame: it could not start. The
    // engine does not know why (a missing file, most often), so it prints nothing for it.
    bool quitInInit = false;
};

// Runs the game: fills the preferences (zeroed first), applies the heap budget, makes the
// test allocation, calls createApp; when that fails, prints "Init error: Application failed to
// initialize." to stderr and returns status 1. Otherwise init, frames until quit or the frame
// limit, deinit, and the application's deletion (it must have been made with heapNew). A quit
// requested by init runs no frame and returns status 1 with quitInInit set.
EngineResult runEngine(const EngineRun& run);
