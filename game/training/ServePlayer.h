#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/match/CharacterBase.h"
#include "game/match/ServeShot.h"
#include "platform/EngineInterfaces.h"

class Ball;
class Camera;
class GameState;

// The player of the serve training: it only serves. Left and right turn the aim (whole
// degrees, shown by the aim arrow), button 1 tosses once the player has settled (or the toss
// comes by itself after "ServiceTimeLimit" steps), the serve leaves at the toss's timing toward
// where the aim points, and once the served ball is dead the next serve is made ready. The
// character stands in the middle the whole time and is never drawn; the view is its own.
//
// A CharacterBase by public inheritance (nothing is virtual). The arrow is the asset set's
// "mg_arrow.nxf"; the asset set loads and unloads it, this only places and draws it.
class ServePlayer : public CharacterBase {
public:
    static constexpr std::int32_t kStateServe = 1;
    static constexpr Fixed kArrowScale = Fixed::fromInt(2);
    static constexpr std::int32_t kTossSettleSteps = kServeTossSettleSteps;

    ServePlayer() = default;

    // CharacterBase::init on the near side, then reset.
    void init(GameState* gameState, Ball* theBall);
    // Keys released, no toss, aim 0, not served, the serve state; the arrow turned to the aim
    // when its model is loaded.
    void reset();
    // 1 parks the ball out of view and out of play (alive, no hits, the bounce record cleared
    // for a serve) and puts the player, its lane and the aim back to the middle. Any
    // state: step count 0.
    void setState(std::int32_t newState);
    // The serve step in the serve state, then the step count.
    void tick();
    // Waits for a served ball to die and then readies the next serve; before the serve, turns
    // the aim by "MinigameServeSpeed" a step for each held key (held to +-"MinigameServeRange"),
    // tosses by itself once the step count passes "ServiceTimeLimit", and serves on toss step
    // 2 x "ServiceSkyFrame" - 1.
    void tickServe();
    // Up from the toss point at the speed that brings the ball back after 2 x "ServiceSkyFrame"
    // steps; only the bounce record is cleared (no sound, no hit).
    void tossBall();
    // From the toss point onto (targetX, 0.76, targetZ), bouncing on the own half first, at
    // "serve_vel"; a serve hit by the near side with the hit sound.
    void serveBall(Fixed targetX, Fixed targetZ);
    // aimTargetX := 2.2 tan(aim in radians), and the arrow scaled by 2, turned by that angle
    // about y and placed at (0, 0.76, -1.2), so it points at the serve's target.
    void aimArrowTransform();
    // Draws the arrow with camera, without a render-state cache. Nothing without a device or a
    // loaded arrow.
    void renderAimArrow(const Camera* camera);
    // The follow camera, swaying with the step count, loaded into the device.
    Camera* updateCamera() { return followCamera(stepCount); }
    // Nothing to give back: the arrow stays with the asset set, so a leave and enter again
    // after a graphics reset still shows it.
    void release() {}
    // Button 1 tosses after the first 20 steps, in the middle, before a serve and toss; before
    // the serve, left and right are held.
    void controlDown(ControlCode code);
    void controlUp(ControlCode code);

    std::int32_t stepCount = 0;   // steps in the current state; the camera sways by it
    bool served = false;
    std::int32_t tossCount = 0;   // 0 before the toss, else steps since it
    std::int32_t aim = 0;         // whole degrees, negative to the left
    bool leftHeld = false;
    bool rightHeld = false;
    Fixed aimTargetX;             // where across the far half the current aim serves to

private:
    // The ball at the toss point, in play, on its way up.
    void toss();
    bool isKey(ControlCode code, std::int32_t slot) const;
};
