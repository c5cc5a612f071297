#pragma once

#include "platform/EngineInterfaces.h"

class GameState;
class PausablePlay;

// Everything the player sees between start and quit is one screen behind this interface. The
// application holds the one current screen, ticks it once per logic step, renders it once per
// frame and gives it the keys. Screens never create or delete each other: they ask for a switch
// through GameState::requestScreen.
class Screen {
public:
    virtual ~Screen() = default;
    // After creation, and again after a graphics reset. The state outlives the screen.
    virtual void enter(GameState* state) = 0;
    // Before deletion, before the re-enter after a graphics reset, and at shutdown.
    virtual void leave() = 0;
    virtual void tick() = 0;
    virtual void render() = 0;
    virtual void controlDown(ControlCode code) = 0;
    virtual void controlUp(ControlCode code) = 0;
    // The play the pause menu stops and starts again: a match or a training while it is the
    // one being played. Null for every other screen, and for a play not made yet.
    virtual PausablePlay* pausablePlay() { return nullptr; }
};
