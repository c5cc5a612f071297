#pragma once

#include <cstdint>

#include "game/training/ReceivePlayer.h"
#include "platform/EngineInterfaces.h"

// The player of the rally training: the receive training's player (lane steps, step count,
// steering, follow camera, no model) returning the partner's balls. It never plays a special
// shot, and a Phantom special taken after too many early presses is refused, as in a match.
class RallyPlayerController final : public ReceivePlayer {
public:
    // One logic step: toward the lane, the step count, the steering of the last return.
    void bendShot() { tick(); }
    void setState(std::int32_t mode) { setMode(mode); }

    // Left and right are held; button 1 (attack) or button 2 returns a ball that may be taken,
    // opening the steering window and giving the ball the look of its hit count on a hit; a
    // shot key too early at a Phantom special counts against it. Without a window open the side
    // keys step the lane.
    void controlDown(ControlCode code);
    // The match return without a special; the smash voice is character 0's, the one voice this
    // training loads. Returns whether the ball was hit.
    bool tryHit(bool attack);
};
