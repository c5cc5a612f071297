#pragma once

#include <cstdint>

// The whole rallux program: options, data and save folders, clock, backends and the engine's
// run of the game. Returns the program's exit status.
//
// A hook, when given, is called before each frame after the script's actions of that frame
// have been delivered, with the frame's number: a driver above the game (the autoplay) reads
// the game there and posts the keys of the frame. Everything else runs as the plain program's.
struct ProgramHook {
    void (*beforeFrame)(std::uint32_t frame, void* context) = nullptr;
    void* context = nullptr;
};

int runRallux(int argc, const char* const* argv, const ProgramHook& hook = {});
