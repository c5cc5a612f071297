/*
 * Serves both sides of the receive training: it fires the cannon's ball toward the player and
 * handles the keys that return it. A shot key on a returnable ball goes through the match's return
 * code, and a hit opens a steering window held in steerCount. tick then moves the player, advances
 * the step count that sways the camera, and runs the steering.
 */
#include "game/training/ReceivePlayer.h"

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/ReturnShot.h"
#include "game/state/GameState.h"

namespace {

// Returns taken at least this far from the net are aimed by the held side, and count.
constexpr Fixed kCountedDepth = Fixed::fromRaw(81920);   // 1.25
constexpr Fixed kCannonDepth = Fixed::fromInt(-1);
constexpr Fixed kCannonSpread = Fixed::fromRaw(26214);   // 0.4
constexpr Fixed kLobSpeed = Fixed::fromInt(-4);
constexpr Fixed kSmashSpeed = Fixed::fromInt(-10);

// No special shot, no early-press limit, and the one voice this training loads.
ReturnOptions receiveOptions() {
    ReturnOptions options;
    options.specialAllowed = false;
    options.limitPhantomPresses = false;
    options.voiceCharacter = 0;
    return options;
}

}  // namespace

// The constructor calls this before init, so nothing here may use the ball or the game state.
void ReceivePlayer::reset() {
    CharacterBase::reset();
    steerCount = 0;
    target = Vec3{};
    leftHeld = false;
    rightHeld = false;
    stepCount = 0;
    state = kStateRally;
}

void ReceivePlayer::init(GameState* theState, Ball* theBall) {
    CharacterBase::init(theState, theBall, 0);
    if (theState != nullptr) theState->sound.setEffectVolume(theState->effectVolume);
}

void ReceivePlayer::setMode(std::int32_t mode) {
    if (mode == kStateRally && ball != nullptr) ball->netTouched = false;
    stepCount = 0;
    state = mode;
}

void ReceivePlayer::tick() {
    stepToLane();
    ++stepCount;
    if (ball != nullptr) steerStep(gameState, *ball, steerCount, target, leftHeld, rightHeld);
}

bool ReceivePlayer::controlDown(ControlCode code) {
    if (isKey(code, kKeyLeft)) leftHeld = true;
    if (isKey(code, kKeyRight)) rightHeld = true;
    bool counted = false;
    const bool attack = isKey(code, kKeyButton1);
    if (ball != nullptr && (attack || isKey(code, kKeyButton2)) && isReturnable(*ball)) {
        if (returnShot(attack, counted)) steerCount = constantInt("DirFrameLen");
    }
    if (steerCount == 0) aimSideways(code);
    return counted;
}

void ReceivePlayer::controlUp(ControlCode code) {
    if (isKey(code, kKeyLeft)) leftHeld = false;
    if (isKey(code, kKeyRight)) rightHeld = false;
}

bool ReceivePlayer::returnShot(bool attack, bool& counted) {
    counted = false;
    if (ball == nullptr) return false;
    // The depth is read before the return, so it is the place where the ball was met, whatever the
    // shot does to it. The sign is dropped because the player's side has z below 0.
    const Fixed depth = FixedMath::abs(ball->position.z);
    const ReturnResult result =
        ::returnShot(gameState, *ball, position.x, attack, leftHeld, rightHeld, target, receiveOptions());
    if (result != ReturnResult::Hit) return false;
    counted = depth >= kCountedDepth;
    return true;
}

void ReceivePlayer::chooseCannonTarget(Vec3& out) {
    const std::uint32_t r = gameState != nullptr ? gameState->random.next() : 0;
    // A draw of 130 leaves 50, so x is 50 / 100 - 0.4 = 0.1. Without a game state the draw is 0
    // and the aim is always -0.4.
    out.x = Fixed::fromInt(static_cast<std::int32_t>(r % 80u)).divInt(100) - kCannonSpread;
    out.y = constant("table_bound_hei");
    out.z = kCannonDepth;
}

void ReceivePlayer::fireCannonBall(std::int32_t level) {
    if (ball == nullptr) return;
    Vec3 aim;
    chooseCannonTarget(aim);
    // Drawn at every level, though only levels other than 0 and 1 look at it, so each shot uses
    // two random numbers. At level 2 a draw of 7 lobs and a draw of 8 smashes.
    const std::uint32_t r2 = gameState != nullptr ? gameState->random.next() : 0;
    const bool lob = level == 0 || (level != 1 && (r2 & 1u) != 0);
    const Fixed speed = lob ? kLobSpeed : kSmashSpeed;
    const std::int32_t kind = lob ? kShotLob : kShotSmash;
    const Vec3 v = solveShot(gameState, speed, ball->position, aim, false);
    // The shot's own sound stays off because the training screen plays the cannon's.
    ball->setShotKind(kind, false);
    ball->setVelocity(v);
    ball->markHit(1, false);
}

bool ReceivePlayer::isKey(ControlCode code, std::int32_t slot) const {
    // Without a game state no key matches, so key presses change nothing.
    return gameState != nullptr && code == gameState->keys[slot];
}
