#pragma once

#include "framework/core/ConstantsFile.h"

// The game's tuning values, read from "game_consts.txt" once at start-up. Values are looked up
// by name through index() at the moment they are needed and never cached; a missing file or
// key reads as 0.
class GameConstants {
public:
    // Reads the file again from scratch. Returns false when it does not open (all keys then
    // read as absent).
    bool load() { return m_file.reload(); }
    void unload() { m_file.release(); }
    // Called once per game step; the constants do not change while the game runs.
    void tick() {}

    const ConstantsIndex& index() const { return m_file.index(); }
    const ConstantsNode& root() const { return m_file.root(); }

private:
    ConstantsFile m_file;
};
