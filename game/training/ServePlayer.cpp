#include "game/training/ServePlayer.h"

#include "framework/math/FixedMath.h"
#include "framework/math/Matrix4.h"
#include "framework/scene3d/Scene3D.h"
#include "game/match/Ball.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

// Where a ball waits between serves, out of view above the player's half.
constexpr Vec3 kParkedBall{Fixed{}, Fixed::fromInt(5), Fixed::fromRaw(-32768)};   // (0, 5.0, -0.5)
constexpr Fixed kTossHeight = Fixed::fromRaw(58982);      // 0.9
constexpr Fixed kServeHeight = Fixed::fromRaw(49807);     // 0.76, just above the table top
constexpr Fixed kDegreesPerHalfTurn = Fixed::fromInt(180);
// A key toss needs the player in the middle.
constexpr Fixed kTossCentre = Fixed::fromRaw(0x8000);     // 0.5
// The arrow lies on the table's near end, a little toward the player.
constexpr Vec3 kArrowPlace{Fixed{}, Fixed::fromRaw(49807), Fixed::fromRaw(-78643)};   // (0, 0.76, -1.2)

}  // namespace

void ServePlayer::init(GameState* theGameState, Ball* theBall) {
    CharacterBase::init(theGameState, theBall, 0);
    reset();
}

void ServePlayer::reset() {
    CharacterBase::reset();
    leftHeld = false;
    rightHeld = false;
    tossCount = 0;
    aim = 0;
    stepCount = 0;
    served = false;
    state = kStateServe;
    if (gameState != nullptr && gameState->assets.aimArrow.isLoaded()) aimArrowTransform();
}

void ServePlayer::setState(std::int32_t newState) {
    if (newState == kStateServe) {
        if (ball != nullptr) {
            ball->position = kParkedBall;
            ball->velocity = Vec3{};
            ball->setInPlay(false, 0);
            ball->resetBounces(true);
            ball->setDead(false);
            ball->hitCount = 0;
        }
        position.x = Fixed{};
        laneX = Fixed{};
        served = false;
        leftHeld = false;
        rightHeld = false;
        tossCount = 0;
        aim = 0;
        aimTargetX = Fixed{};
    }
    stepCount = 0;
    state = newState;
}

void ServePlayer::tick() {
    if (state == kStateServe) tickServe();
    ++stepCount;
}

void ServePlayer::tickServe() {
    if (ball == nullptr) return;
    if (served) {
        if (ball->isDead()) setState(kStateServe);
        return;
    }
    const std::int32_t turn = constantInt("MinigameServeSpeed");
    if (leftHeld) aim -= turn;
    if (rightHeld) aim += turn;
    const std::int32_t range = constantInt("MinigameServeRange");
    if (aim > range) aim = range;
    if (aim < -range) aim = -range;
    aimArrowTransform();

    // A player who never tosses gets the ball tossed for them. The count is widened: a ball
    // that never dies leaves the step count running past what 16.16 holds.
    if ((std::int64_t{stepCount} << 16) > constant("ServiceTimeLimit").raw && tossCount == 0) toss();

    if (tossCount == 0) return;
    // The ball comes back to the racket 2 x "ServiceSkyFrame" steps after the toss; it is hit
    // one step before.
    const std::int32_t serveAt = (constant("ServiceSkyFrame").mulInt(2) - kFixedOne).raw >> 16;
    if (tossCount == serveAt) {
        serveBall(aimTargetX, kServeDepth);
        tossCount = 0;
        served = true;
    }
    ++tossCount;
}

void ServePlayer::toss() {
    ball->position = {position.x, kTossHeight, constant("man_hit_near")};
    ball->setInPlay(true, 0);
    ++tossCount;
    tossBall();
}

void ServePlayer::tossBall() {
    ball->resetBounces(true);
    // Gravity is negative: straight up at the speed that turns round after "ServiceSkyFrame".
    const Fixed up = (-constant("gravity") * constant("ServiceSkyFrame")) * ball->stepTime;
    ball->velocity = {Fixed{}, up, Fixed{}};
}

Vec3 ServePlayer::serveVelocity(Fixed targetX, Fixed targetZ, Vec3& from) const {
    from = {position.x, kTossHeight, constant("man_hit_near")};
    return solveShot(gameState, constant("serve_vel"), from, {targetX, kServeHeight, targetZ}, true);
}

Fixed ServePlayer::aimTargetFor(std::int32_t aimDegrees) {
    const Fixed angle = Fixed::fromInt(aimDegrees) / kDegreesPerHalfTurn * kServePi;
    return kServeReach * FixedMath::tan(angle);
}

void ServePlayer::serveBall(Fixed targetX, Fixed targetZ) {
    Vec3 from;
    const Vec3 v = serveVelocity(targetX, targetZ, from);
    ball->position = from;
    ball->setVelocity(v);
    ball->markHit(0, true);
    ball->setShotKind(kShotDrive, true);
}

void ServePlayer::aimArrowTransform() {
    const Fixed angle = Fixed::fromInt(aim) / kDegreesPerHalfTurn * kServePi;
    aimTargetX = aimTargetFor(aim);
    if (gameState == nullptr || !gameState->assets.aimArrow.isLoaded()) return;
    // Each step goes in front: the arrow is scaled, then turned, then placed.
    Matrix4 m = FixedMath::matrixIdentity();
    FixedMath::matrixTranslate(m, kArrowPlace);
    FixedMath::matrixRotateY(m, angle);
    FixedMath::matrixScale(m, kArrowScale);
    gameState->assets.aimArrow.updateHierarchy(0, &m);
}

void ServePlayer::renderAimArrow(const Camera* camera) {
    Device3D* device = Device3D::current();
    if (gameState == nullptr || device == nullptr || !gameState->assets.aimArrow.isLoaded()) return;
    gameState->assets.aimArrow.draw(device, camera, nullptr, nullptr);
}

bool ServePlayer::isKey(ControlCode code, std::int32_t slot) const {
    return gameState != nullptr && code == gameState->keys[slot];
}

void ServePlayer::controlDown(ControlCode code) {
    if (isKey(code, kKeyButton1) && ball != nullptr && stepCount > kTossSettleSteps && !served &&
        FixedMath::abs(position.x) < kTossCentre && tossCount == 0)
        toss();
    if (served) return;
    if (isKey(code, kKeyRight)) rightHeld = true;
    if (isKey(code, kKeyLeft)) leftHeld = true;
}

void ServePlayer::controlUp(ControlCode code) {
    if (isKey(code, kKeyLeft)) leftHeld = false;
    if (isKey(code, kKeyRight)) rightHeld = false;
}
