#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/Camera.h"
#include "game/match/CharacterAnimator.h"

class Ball;
class GameState;
class Scene3D;

// The launch velocity that carries a ball from start to target under gravity g (negative:
// down), speed being the velocity along z (its sign says which way; it is also the result's
// z). Without bounce the straight arc reaching the target after |dz / speed|; with bounce an
// arc that first bounces on the hitter's own half (the bounce scaling the vertical speed by
// repulsion) and comes down on the target. Gives (0, 0, 0) when no such arc exists: a speed of
// 0, a target at the start's depth, a repulsion of 0, or no real solution.
Vec3 solveShotWith(Fixed gravity, Fixed repulsion, Fixed speed, Vec3 start, Vec3 target, bool bounce);
// The same with "gravity" and "repulsion_const" of the game's constants (0 without state).
Vec3 solveShot(const GameState* state, Fixed speed, Vec3 start, Vec3 target, bool bounce);

// What every racket holder has: the player's controllers, the computer opponent, the rally
// partner and the trainings' players embed one. It holds the game and the ball (not owned),
// a state number the controller defines (1 is always the serve), a camera, the lateral lane it
// walks to, its model and its animator. No virtual operations.
class CharacterBase {
public:
    CharacterBase() { reset(); }   // the camera's defaults, character 0
    CharacterBase(const CharacterBase&) = delete;
    CharacterBase& operator=(const CharacterBase&) = delete;

    void reset() {}
    // Keeps state and ball (side: 0 near, 1 far); lane and position 0; the camera's
    // projection from "fov" (near 1.0, far 50.0, the device's screen size) and a look from the
    // position to ("tgt_x", "tgt_y", "tgt_z").
    void init(GameState* gameState, Ball* theBall, std::int32_t side);
    void release() {}

    // One step toward the lane: a whole "nc_x_step" when at least a step (less 65 raw) away,
    // else none.
    void stepToLane();
    // A left or right key moves the lane (-w, 0, +w, w = "nc_x_width") one step, or two when
    // the coming ball is predicted to cross z = -2.0 beyond 0.5 on that side. Ignored while
    // the character is still at least a step from its lane.
    void aimSideways(std::int32_t code);
    // The first-person camera behind the character, following the ball (n: the sway's step
    // count); loaded into the current 3D device when there is one. Returns the camera.
    Camera* followCamera(std::int32_t n);

    // Its "name" of the game's constants; 0 without state.
    Fixed constant(const char* name) const;
    std::int32_t constantInt(const char* name) const { return constant(name).raw >> 16; }

    GameState* gameState = nullptr;
    Ball* ball = nullptr;
    std::int32_t state = 0;
    Camera camera;
    Fixed laneX;
    Scene3D* model = nullptr;   // the asset set's; set by the controller
    CharacterAnimator animator;
    Vec3 position;
    std::int32_t character = 0;   // 0-5
    std::int32_t side = 0;        // 0 near, 1 far
};
