#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"

class Ball;
class GameState;

// How the near side returns a ball, shared by the match player and the trainings' players:
// whether the shot key may take the ball now, the hit window, the return aim, the choice of
// shot from the key, the incoming shot and the ball's height, the launch, and the steering
// of the shot just hit. The near side stands at z < 0 and hits toward +z.
//
// Tuning values come from the game state's constants at each call; without a state every
// value reads as 0 and no voice plays.

// What differs between the controllers that use these steps.
struct ReturnOptions {
    // A high ball that is neither a smash nor a special becomes the character's special shot;
    // without it such a ball is smashed.
    bool specialAllowed = true;
    // Shot keys pressed at a Phantom special before it can be taken count on the ball, and
    // once more than "special_fire_key_limit" of them came the ball cannot be taken.
    bool limitPhantomPresses = true;
    // Whose smash voice plays (0-5).
    std::int32_t voiceCharacter = 0;
};

// The shot a key gives a ball that is in the hit window.
struct ShotChoice {
    bool hits = false;       // false: this key does not return this ball
    bool special = false;    // the character's special shot in place of a launch
    Fixed speed;             // along z, toward the far side
    std::int32_t kind = 0;   // ShotKind
    bool smashVoice = false;
    bool aimsWide = false;   // the answer to a low smash goes to aimX, away from the ball
    Fixed aimX;
};

enum class ReturnResult : std::int32_t {
    Missed = 0,    // no hit; the ball flies on
    Hit = 1,       // launched
    Special = 2,   // the target is set; the caller shoots its character's special shot
};

// Whether the near side can take the ball now: coming toward it on its half, in play,
// bounced exactly once on the near half since the last hit, and not dead (checked last, as
// it may turn the ball dead).
bool isReturnable(Ball& ball);

// A shot key's test: true when the return may be tried. With limitPhantomPresses a press at
// a Phantom special that cannot be taken yet counts as an early press (and gives false), and
// a Phantom pressed at more than "special_fire_key_limit" times before is refused.
bool shotKeyMayReturn(const GameState* state, Ball& ball, const ReturnOptions& options);

// Whether the ball, flown straight on to the depth "hit_at", crosses it within
// "hit_range_half" of playerX, and it is now more than 1.1 and less than 3.0 from the net. A
// ball standing still along z never crosses (the quotient saturates far away).
bool inHitWindow(const GameState* state, const Ball& ball, Fixed playerX);

// Where a return lands: close to the net (under 1.25) a wide angle away from the ball's side
// (x = depth - 2.1 or 2.1 - depth), else straight or 0.1 to the held side; at the height
// "table_bound_hei", 0.8 into the far half.
Vec3 returnAim(const GameState* state, const Ball& ball, Fixed playerX, bool leftHeld, bool rightHeld);

// The shot for the key (attack: button 1, else defence), the ball's kind and height; the
// first row that fits wins. Attack never returns a special; a smash above
// "smash_smash_hei" is smashed back, a lower one driven wide at 6.0; other balls above 1.5
// become the special (when allowed), above 1.2 a smash, else a 3.0 lob. Defence: a
// "defenseSpeed" lob up to "defenseHeight", a 6.0 drive above it. A kind outside 0-4 is not
// returned by attack.
ShotChoice chooseShot(const GameState* state, const Ball& ball, Fixed playerX, bool attack,
                      const ReturnOptions& options);

// Sends the ball to target at the choice's speed without a bounce: its shot kind (with its
// sound), the smash voice of voiceCharacter when chosen, the velocity, a near-side hit.
void launchReturn(GameState* state, Ball& ball, Vec3 target, const ShotChoice& choice, std::int32_t voiceCharacter);

// The whole return: target.x := 0, then the hit window, the aim into target, the choice and
// the launch. Special leaves the launch to the caller (the target is set). Missed changes
// nothing but target.x (and target's other parts once the window was passed).
ReturnResult returnShot(GameState* state, Ball& ball, Fixed playerX, bool attack, bool leftHeld, bool rightHeld,
                        Vec3& target, const ReturnOptions& options);

// One step of the steering window: nothing once steerCount is 0; else it counts down, a held
// key moves target.x by 0.4 / "DirFrameLen" (left first), and the flight is solved again from
// where the ball is to the target with its z velocity as the speed. A ball that has lost its
// z velocity (or reached the target's depth) has no such flight: it keeps its velocity.
void steerStep(const GameState* state, Ball& ball, std::int32_t& steerCount, Vec3& target, bool leftHeld,
               bool rightHeld);
