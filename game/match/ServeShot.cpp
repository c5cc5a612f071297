#include "game/match/ServeShot.h"

#include "framework/core/ConstantsIndex.h"
#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/CharacterBase.h"
#include "game/state/GameState.h"

namespace {

// Where a parked serve ball waits, out of view above the player's half.
constexpr Vec3 kParkedBall{Fixed{}, Fixed::fromInt(5), Fixed::fromRaw(-32768)};   // (0, 5.0, -0.5)
constexpr Fixed kTossHeight = Fixed::fromRaw(58982);      // 0.9
constexpr Fixed kServeHeight = Fixed::fromRaw(49807);     // 0.76, just above the table top
constexpr Fixed kServeReach = Fixed::fromRaw(144179);     // 2.2: the aim's lateral lever
constexpr Fixed kDegreesPerHalfTurn = Fixed::fromInt(180);
constexpr Fixed kServePi = Fixed::fromRaw(205881);        // 3.1415: the aim turns by a hair less than pi
// A key toss needs the player in the middle lane.
constexpr Fixed kTossCentre = Fixed::fromRaw(0x8000);     // 0.5

Fixed constant(const GameState* state, const char* name) {
    if (state == nullptr || state->constantsIndex == nullptr) return Fixed{};
    return state->constantsIndex->lookupValue(name);
}

// The ball is back at the racket 2 x "ServiceSkyFrame" steps after the toss; it is hit one
// step before.
std::int32_t serveTossStep(const GameState* state) {
    return (constant(state, "ServiceSkyFrame").mulInt(2) - kFixedOne).raw >> 16;
}

}  // namespace

void readyServer(CharacterBase& server) {
    if (Ball* ball = server.ball) {
        ball->position = kParkedBall;
        ball->velocity = Vec3{};
        ball->setInPlay(false, 0);
        ball->resetBounces(true);
        ball->setDead(false);
        ball->hitCount = 0;
    }
    server.position.x = Fixed{};
    server.laneX = Fixed{};
}

bool mayTossByKey(std::int32_t stepCount, bool served, Fixed x, std::int32_t tossCount) {
    return stepCount > kServeTossSettleSteps && !served && FixedMath::abs(x) < kTossCentre && tossCount == 0;
}

void startToss(const GameState* state, Ball& ball, Fixed x, std::int32_t& tossCount) {
    ball.position = {x, kTossHeight, constant(state, "man_hit_near")};
    ball.setInPlay(true, 0);
    ++tossCount;
}

Fixed tossUpSpeed(const GameState* state, const Ball& ball) {
    return (-constant(state, "gravity") * constant(state, "ServiceSkyFrame")) * ball.stepTime;
}

bool stepToss(const GameState* state, std::int32_t& tossCount) {
    if (tossCount == 0) return false;
    const bool serveNow = tossCount == serveTossStep(state);
    if (serveNow) tossCount = 0;
    ++tossCount;
    return serveNow;
}

std::int32_t turnServeAim(std::int32_t aim, bool leftHeld, bool rightHeld, std::int32_t turnPerStep,
                          std::int32_t range) {
    if (leftHeld) aim -= turnPerStep;
    if (rightHeld) aim += turnPerStep;
    if (aim > range) aim = range;
    if (aim < -range) aim = -range;
    return aim;
}

Fixed serveAimAngle(std::int32_t aimDegrees) { return Fixed::fromInt(aimDegrees) / kDegreesPerHalfTurn * kServePi; }

Fixed serveTargetX(Fixed angle) { return kServeReach * FixedMath::tan(angle); }

Vec3 serveLaunch(const GameState* state, Ball& ball, Fixed x, Fixed targetX, Fixed targetZ) {
    ball.position = {x, kTossHeight, constant(state, "man_hit_near")};
    return solveShot(state, constant(state, "serve_vel"), ball.position, {targetX, kServeHeight, targetZ}, true);
}
