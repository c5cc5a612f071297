/*
 * Runs the serve training's player as a loop of aiming, tossing, serving and waiting for the ball
 * to die. The key handlers only record held keys or start a toss; tick turns the aim, refreshes
 * the target and fires the serve when the toss has run its time. setState then readies the next
 * serve. The step count drives the automatic toss as well as the camera's sway, so it keeps
 * running after the serve.
 */
#include "game/training/ServePlayer.h"

#include "framework/math/FixedMath.h"
#include "framework/math/Matrix4.h"
#include "framework/scene3d/Scene3D.h"
#include "game/match/Ball.h"
#include "game/match/ServeShot.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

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
        readyServer(*this);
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

// The count rises after the step, so the first step after reset sees 0, while a serve readied
// inside tickServe is first stepped with 1.
void ServePlayer::tick() {
    if (state == kStateServe) tickServe();
    ++stepCount;
}

void ServePlayer::tickServe() {
    if (ball == nullptr) return;
    // Until the served ball is dead nothing else happens here: no aiming, no toss.
    if (served) {
        if (ball->isDead()) setState(kStateServe);
        return;
    }
    // The aim still turns while the tossed ball is in the air, so the serve goes where the arrow
    // points on the serving step, not where it pointed at the toss.
    aim = turnServeAim(aim, leftHeld, rightHeld, constantInt("MinigameServeSpeed"), constantInt("MinigameServeRange"));
    aimArrowTransform();

    // A player who never tosses gets the ball tossed for them. The count is widened: a ball
    // that never dies leaves the step count running past what 16.16 holds.
    if ((std::int64_t{stepCount} << 16) > constant("ServiceTimeLimit").raw && tossCount == 0) toss();

    if (stepToss(gameState, tossCount)) {
        serveBall(aimTargetX, kServeDepth);
        served = true;
    }
}

// startToss comes first, because tossBall works out the upward speed from the ball as it lies at
// the toss point.
void ServePlayer::toss() {
    startToss(gameState, *ball, position.x, tossCount);
    tossBall();
}

void ServePlayer::tossBall() {
    ball->resetBounces(true);
    ball->velocity = {Fixed{}, tossUpSpeed(gameState, *ball), Fixed{}};
}

void ServePlayer::serveBall(Fixed targetX, Fixed targetZ) {
    const Vec3 v = serveLaunch(gameState, *ball, position.x, targetX, targetZ);
    ball->setVelocity(v);
    ball->markHit(0, true);
    ball->setShotKind(kShotDrive, true);
}

void ServePlayer::aimArrowTransform() {
    const Fixed angle = serveAimAngle(aim);
    // Set before the check for a loaded arrow, since serveBall needs the target even when there is
    // no arrow to turn.
    aimTargetX = serveTargetX(angle);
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
    if (isKey(code, kKeyButton1) && ball != nullptr && mayTossByKey(stepCount, served, position.x, tossCount)) toss();
    // Presses after the serve are not kept, and setState clears both flags, so a key held across
    // two serves has to be pressed again to turn the aim. Releases are taken at any time.
    if (served) return;
    if (isKey(code, kKeyRight)) rightHeld = true;
    if (isKey(code, kKeyLeft)) leftHeld = true;
}

void ServePlayer::controlUp(ControlCode code) {
    if (isKey(code, kKeyLeft)) leftHeld = false;
    if (isKey(code, kKeyRight)) rightHeld = false;
}
