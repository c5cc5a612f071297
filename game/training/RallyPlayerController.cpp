/*
 * Turns key presses into returns and lane steps for the rally's player. A shot key must pass
 * shotKeyMayReturn before tryHit plays the match's return. A hit sets steerCount, and until that
 * is 0 again the side keys no longer step the lane.
 */
#include "game/training/RallyPlayerController.h"

#include "game/match/Ball.h"
#include "game/match/ReturnShot.h"
#include "game/state/GameState.h"
#include "game/training/RallyTally.h"

namespace {

// No special shot, the match's early-press limit, and the voice this training loads.
ReturnOptions rallyOptions() {
    ReturnOptions options;
    options.specialAllowed = false;
    options.limitPhantomPresses = true;
    options.voiceCharacter = 0;
    return options;
}

}  // namespace

void RallyPlayerController::controlDown(ControlCode code) {
    if (gameState == nullptr) return;
    if (code == gameState->keys[kKeyLeft]) leftHeld = true;
    if (code == gameState->keys[kKeyRight]) rightHeld = true;
    const bool attack = code == gameState->keys[kKeyButton1];
    // The order matters: the test also counts presses that come too early, so it sees shot keys
    // only and runs before the return.
    if (ball != nullptr && (attack || code == gameState->keys[kKeyButton2]) &&
        shotKeyMayReturn(gameState, *ball, rallyOptions()) && tryHit(attack)) {
        steerCount = constantInt("DirFrameLen");
        updateRallyBallLook(*ball);
    }
    if (steerCount == 0) aimSideways(code);
}

bool RallyPlayerController::tryHit(bool attack) {
    if (ball == nullptr) return false;
    return ::returnShot(gameState, *ball, position.x, attack, leftHeld, rightHeld, target, rallyOptions()) ==
           ReturnResult::Hit;
}
