#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"
#include "game/match/CharacterBase.h"
#include "platform/EngineInterfaces.h"

class Ball;
class Camera;
class GameState;

// The human player's side of a tournament match: the serve (aim, toss, the automatic toss,
// the serve's flight), returns from the shot keys with the character's special shot, the
// steering of a shot just hit, the three lanes, the point and match events with their voices,
// and the first-person follow camera. The match screen embeds one, forwards the keys, ticks it
// once per logic step and reads eventEnded. The player stands at z < 0 and hits toward +z.
//
// A CharacterBase by public inheritance (its first and only base; nothing is virtual): the
// match screen and the tests reach position, laneX and the animator directly. Nothing here
// allocates.
class MatchPlayer : public CharacterBase {
public:
    enum : std::int32_t {
        kStateServe = 1,
        kStateRally = 2,
        kStateEvent = 3,
        kStateStart = 4,   // after construction and reset: nothing happens
    };
    enum : std::int32_t {
        kEventNone = 0,
        kEventScored = 2,
        kEventConceded = 3,
        kEventWonMatch = 4,
        kEventLostMatch = 5,
    };

    MatchPlayer() { reset(); }

    // No event, the start state, no steering, the target at the origin.
    void reset();
    // CharacterBase::init with the three; the game state's chosen character with its model
    // from the asset set, posed at "ani_default_step" frames a step; placed at ("pos_x",
    // "pos_y", "pos_z"); no toss yet. A character outside 0..5 has no model.
    void init(GameState* gameState, Ball* theBall, std::int32_t theSide);
    void release() {}

    // One logic step: the state's step, the step count, then the steering window.
    void tick();
    // Draws the character in the event pose; nothing in the other states (the view is the
    // player's own) or without a model or device.
    void render(const Camera* camera);
    // The follow camera, swaying with the state's step count, loaded into the device.
    Camera* updateCamera() { return followCamera(stepCount); }
    // Left and right are held (and steer), button 1 tosses or attacks, button 2 defends; left
    // and right then change lanes unless a shot is being steered.
    void controlDown(ControlCode code);
    void controlUp(ControlCode code);

    // 1 parks the ball for a serve and puts the player, its lane and the aim back to the
    // centre; 2 clears the ball's net flag; 3 starts an event's clock. Any: step count 0.
    void setState(std::int32_t newState);
    // Kind 2-5 (scored, conceded, won, lost): the event state at the centre, a random variant
    // of its animation and, except for a lost match, a random cheer or sigh of the character.
    void startEvent(std::int32_t kind);

    // The model's world matrix of the event pose: turned to face the camera, standing at
    // (0, 0.1, -2.2) after a conceded point, else at (0, 0.1, -2.5).
    Matrix4 eventPoseMatrix() const;

    bool served = false;               // the serve has left the racket in this serve state
    std::int32_t eventKind = kEventNone;
    bool eventEnded = false;           // the event's time ran out (the match screen goes on)
    std::int32_t stepCount = 0;        // logic steps since the last state change
    std::int32_t tossCount = 0;        // 0 before the toss, else steps since it
    std::int32_t aim = 0;              // serve direction in whole degrees, negative to the left
    bool leftHeld = false;
    bool rightHeld = false;
    std::int32_t steerCount = 0;       // steps left to steer the last return
    Vec3 target;                       // where the last return lands

private:
    void tickState();
    void tickServe();
    void tickRally() { stepToLane(); }
    void tickEvent();
    void handleShotKey(ControlCode code);
    void stepLane(ControlCode code);
    // Puts the ball at the toss point in play and sends it up.
    void toss();
    void tossBall();
    void serveBall(Fixed targetX, Fixed targetZ);
    bool returnShot(bool attack);
    void specialShot();
    bool isKey(ControlCode code, std::int32_t slot) const;
};
