#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"

class Ball;
class CharacterBase;
class GameState;

// How the near side serves, shared by the match player and the serve training's player: the
// ball parked for the serve, the key toss's conditions, the toss point and speed, the turn of
// the aim and where it points, and the serve's timing and launch. What each does around these
// (sounds, the hit marking, what follows the serve) stays with the player.
//
// Tuning values come from the game state's constants at each call; without a state every
// value reads as 0.

// How far into the far half every serve lands.
inline constexpr Fixed kServeDepth = Fixed::fromInt(1);

// Steps the server stands before button 1 may toss.
inline constexpr std::int32_t kServeTossSettleSteps = 20;

// The serve state's start for the server: its ball (when it has one) waiting for the serve,
// out of view at (0, 5.0, -0.5), still, out of play, alive, with no hits and the bounce record
// cleared as after a serve; then the server back in the middle, its lane too.
void readyServer(CharacterBase& server);

// Whether button 1 tosses now: the server stood more than 20 steps, has not served, stands in
// the middle (|x| under 0.5) and has not tossed.
bool mayTossByKey(std::int32_t stepCount, bool served, Fixed x, std::int32_t tossCount);

// The toss's start: the ball at the toss point (x, 0.9, "man_hit_near"), in play, and the
// toss count at its first step. Sending the ball up is the server's own.
void startToss(const GameState* state, Ball& ball, Fixed x, std::int32_t& tossCount);

// The upward speed of the toss (gravity is negative): back at the toss height after
// 2 x "ServiceSkyFrame" of the ball's steps.
Fixed tossUpSpeed(const GameState* state, const Ball& ball);

// One step of the toss count (0: no toss). The serve leaves one step before the ball is back
// at the racket, on toss step 2 x "ServiceSkyFrame" - 1 (whole steps): returns true then, and
// the count goes on from 1; otherwise a running count goes up by one.
bool stepToss(const GameState* state, std::int32_t& tossCount);

// The aim in whole degrees after one step: turned by turnPerStep for each held key (both
// held cancel), then held to -range..range.
std::int32_t turnServeAim(std::int32_t aim, bool leftHeld, bool rightHeld, std::int32_t turnPerStep,
                          std::int32_t range);

// The aim in radians, with pi as 3.1415.
Fixed serveAimAngle(std::int32_t aimDegrees);
// Where across the far half the serve goes for that angle: 2.2 tan(angle).
Fixed serveTargetX(Fixed angle);

// The serve's launch: the ball put at the toss point again, and the velocity at "serve_vel"
// that bounces on the own half first and lands on (targetX, 0.76, targetZ). (0, 0, 0) when no
// such flight exists.
Vec3 serveLaunch(const GameState* state, Ball& ball, Fixed x, Fixed targetX, Fixed targetZ);
