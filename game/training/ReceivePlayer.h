#pragma once

#include <cstdint>

#include "framework/math/Vec3.h"
#include "game/match/CharacterBase.h"
#include "platform/EngineInterfaces.h"

class Ball;
class Camera;
class GameState;

// The player of the receive training: returns the cannon's balls with the match player's hit
// window, aim and steering, but never with a special shot, and says which returns count (those
// taken far enough from the net to be aimed with the held side). It also works the cannon: its
// target and its shot. The player has no model and is not drawn; it stands at z < 0.
class ReceivePlayer : public CharacterBase {
public:
    static constexpr std::int32_t kStateRally = 2;

    ReceivePlayer() { reset(); }

    // The character base reset; no steering, nothing held, the rally state.
    void reset();
    // CharacterBase::init on the near side, and the effect volume applied.
    void init(GameState* theState, Ball* theBall);
    void release() {}
    void render(const Camera*) {}

    // 2 clears the ball's net flag; any: step count 0.
    void setMode(std::int32_t mode);
    // One logic step: toward the lane, the step count, the steering of the last return.
    void tick();
    // The follow camera, swaying with the step count.
    Camera* camera() { return followCamera(stepCount); }

    // Left and right are held (and steer); button 1 (attack) or button 2 returns a ball that may
    // be taken, opening the steering window on a hit; without a window open the side keys step
    // the lane. Returns whether a return was made that counts.
    bool controlDown(ControlCode code);
    void controlUp(ControlCode code);

    // The return of a ball in the hit window. counted: taken at 1.25 or more from the net. Returns
    // whether the ball was hit.
    bool returnShot(bool attack, bool& counted);
    // Where the cannon aims: x -0.40 .. 0.39 from one random draw, at the table's bounce height,
    // 1.0 into the near half.
    void chooseCannonTarget(Vec3& out);
    // Sends the ball from where it is to a chosen target: level 0 lobs at 4.0, level 1 smashes
    // at 10.0, level 2 lobs on an odd second draw and smashes on an even one.
    void fireCannonBall(std::int32_t level);

    std::int32_t stepCount = 0;
    bool leftHeld = false;
    bool rightHeld = false;
    std::int32_t steerCount = 0;
    Vec3 target;

private:
    bool isKey(ControlCode code, std::int32_t slot) const;
};
