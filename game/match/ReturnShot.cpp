/*
 * Turns a shot key into a near-side return and then lets held keys bend its flight. returnShot
 * runs the steps in order: the hit window, the aim into target, the choice of shot, and the
 * launch, with ShotChoice carrying the decision from chooseShot to launchReturn. It does not test
 * direction, play state or bounces itself; shotKeyMayReturn does, so that test belongs before it.
 * Nothing is remembered here between calls: the early presses live on the ball, while target and
 * steerCount belong to the caller, who passes the same target on to steerStep.
 */
#include "game/match/ReturnShot.h"

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/CharacterBase.h"
#include "game/state/GameState.h"

namespace {

// The ball is taken between these distances from the net.
constexpr Fixed kNearestTake = Fixed::fromRaw(72089);   // 1.1
constexpr Fixed kFarthestTake = Fixed::fromInt(3);
// Closer to the net than this, a return goes to the far corner away from the ball.
constexpr Fixed kCloseToNet = Fixed::fromRaw(81920);     // 1.25
// With the 1.1 nearest take and the 1.25 limit, 2.1 less the depth gives wide aims from 1.0 down
// to 0.85 off the centre line.
constexpr Fixed kWideCorner = Fixed::fromRaw(137625);    // 2.1
constexpr Fixed kSideAim = Fixed::fromRaw(6553);         // 0.1
constexpr Fixed kTargetDepth = Fixed::fromRaw(52428);    // 0.8 into the far half
// Heights at which an attack becomes the special shot or a smash.
constexpr Fixed kSpecialHeight = Fixed::fromRaw(98304);  // 1.5
constexpr Fixed kSmashHeight = Fixed::fromRaw(78643);    // 1.2
constexpr Fixed kSmashSpeed = Fixed::fromInt(10);
constexpr Fixed kDriveSpeed = Fixed::fromInt(6);
constexpr Fixed kLobSpeed = Fixed::fromInt(3);
constexpr Fixed kSmashAnswerX = Fixed::fromRaw(58982);   // 0.9
// How far the steering moves the target over a whole window.
constexpr Fixed kSteerReach = Fixed::fromRaw(26214);     // 0.4

constexpr std::int32_t kSmashVoice = 6;

Fixed constant(const GameState* state, const char* name) {
    if (state == nullptr || state->constantsIndex == nullptr) return Fixed{};
    return state->constantsIndex->lookupValue(name);
}

ShotChoice launch(Fixed speed, std::int32_t kind, bool smashVoice) {
    ShotChoice c;
    c.hits = true;
    c.speed = speed;
    c.kind = kind;
    c.smashVoice = smashVoice;
    return c;
}

}  // namespace

bool isReturnable(Ball& ball) {
    return ball.velocity.z < Fixed{} && ball.position.z < Fixed{} && ball.inPlay && ball.bounces[1] < 0 &&
           ball.bounces[2] == 0 && !ball.isDead();
}

bool shotKeyMayReturn(const GameState* state, Ball& ball, const ReturnOptions& options) {
    const bool phantom =
        options.limitPhantomPresses && ball.shotKind == kShotSpecial && ball.specialMode == kSpecialPhantom;
    if (!isReturnable(ball)) {
        // Only presses that come too early count; a press at a returnable Phantom leaves the count
        // alone.
        if (phantom) ++ball.earlyPresses;
        return false;
    }
    // The shift drops the limit's fraction. With a limit of 3, three early presses still allow the
    // return and a fourth rules it out.
    return !phantom || ball.earlyPresses <= (constant(state, "special_fire_key_limit").raw >> 16);
}

bool inHitWindow(const GameState* state, const Ball& ball, Fixed playerX) {
    // Time until the ball reaches "hit_at". With z = -1.5, vz = -5 and "hit_at" = -2 it is 0.5 / 5
    // = 0.1. A ball already past that depth gives a negative time, so its line is followed
    // backwards.
    const Fixed t = (ball.position.z - constant(state, "hit_at")) / -ball.velocity.z;
    const Fixed crossing = ball.position.x + ball.velocity.x * t;
    const Fixed reach = constant(state, "hit_range_half");
    if (crossing > playerX + reach || crossing < playerX - reach) return false;
    const Fixed depth = FixedMath::abs(ball.position.z);
    return depth > kNearestTake && depth < kFarthestTake;
}

Vec3 returnAim(const GameState* state, const Ball& ball, Fixed playerX, bool leftHeld, bool rightHeld) {
    const Fixed depth = FixedMath::abs(ball.position.z);
    Vec3 aim{Fixed{}, constant(state, "table_bound_hei"), kTargetDepth};
    // This close, the held keys are ignored. A ball right of the player at depth 1.2 is aimed at x
    // = -0.9.
    if (depth < kCloseToNet)
        aim.x = ball.position.x > playerX ? depth - kWideCorner : kWideCorner - depth;
    else if (leftHeld)
        aim.x = -kSideAim;
    else if (rightHeld)
        aim.x = kSideAim;
    return aim;
}

ShotChoice chooseShot(const GameState* state, const Ball& ball, Fixed playerX, bool attack,
                      const ReturnOptions& options) {
    const Fixed y = ball.position.y;
    // Defence looks only at height, so it also answers a special shot.
    if (!attack) {
        if (y <= constant(state, "defenseHeight")) return launch(constant(state, "defenseSpeed"), kShotLob, false);
        return launch(kDriveSpeed, kShotDrive, false);
    }
    switch (ball.shotKind) {
    case kShotSmash: {
        if (y > constant(state, "smash_smash_hei")) return launch(kSmashSpeed, kShotSmash, true);
        ShotChoice c = launch(kDriveSpeed, kShotDrive, false);
        c.aimsWide = true;
        // A ball at x = 0.2 with the player at 0.5 gives -0.9. returnShot puts this over the x
        // from returnAim, so held keys have no say.
        c.aimX = ball.position.x < playerX ? -kSmashAnswerX : kSmashAnswerX;
        return c;
    }
    case kShotNormal:
    case kShotLob:
    case kShotDrive:
        // This test must precede the smash test, because every height above 1.5 is also above 1.2.
        // The choice carries no speed, as the caller shoots the special.
        if (options.specialAllowed && y > kSpecialHeight) {
            ShotChoice c;
            c.hits = true;
            c.special = true;
            c.kind = kShotSpecial;
            return c;
        }
        if (y > kSmashHeight) return launch(kSmashSpeed, kShotSmash, true);
        return launch(kLobSpeed, kShotLob, false);
    default:
        return {};   // a special shot (or an unknown kind) is never attacked back
    }
}

void launchReturn(GameState* state, Ball& ball, Vec3 target, const ShotChoice& choice, std::int32_t voiceCharacter) {
    // The final false asks for a flight without a bounce; serveLaunch passes true to bounce on its
    // own half first.
    const Vec3 v = solveShot(state, choice.speed, ball.position, target, false);
    ball.setShotKind(choice.kind, true);
    if (choice.smashVoice && state != nullptr) state->sound.playCharacterVoice(voiceCharacter, kSmashVoice);
    ball.setVelocity(v);
    ball.markHit(0, false);
}

ReturnResult returnShot(GameState* state, Ball& ball, Fixed playerX, bool attack, bool leftHeld, bool rightHeld,
                        Vec3& target, const ReturnOptions& options) {
    target.x = Fixed{};
    if (!inHitWindow(state, ball, playerX)) return ReturnResult::Missed;
    target = returnAim(state, ball, playerX, leftHeld, rightHeld);
    const ShotChoice choice = chooseShot(state, ball, playerX, attack, options);
    if (!choice.hits) return ReturnResult::Missed;
    // The override comes before the launch because the flight is solved toward target.
    if (choice.aimsWide) target.x = choice.aimX;
    if (choice.special) return ReturnResult::Special;
    launchReturn(state, ball, target, choice, options.voiceCharacter);
    return ReturnResult::Hit;
}

void steerStep(const GameState* state, Ball& ball, std::int32_t& steerCount, Vec3& target, bool leftHeld,
               bool rightHeld) {
    if (steerCount <= 0) return;
    --steerCount;
    // If "DirFrameLen" is 20, each step moves the target 0.02, so a key held for 20 steps moves it
    // 0.4.
    const Fixed step = kSteerReach / constant(state, "DirFrameLen");
    if (leftHeld)
        target.x -= step;
    else if (rightHeld)
        target.x += step;
    // Solved again even with no key held. Passing the present z velocity as the speed keeps the
    // ball's pace toward the far side while the rest of the flight bends to the moved target.
    const Vec3 v = solveShot(state, ball.velocity.z, ball.position, target, false);
    // Every arc the solver finds keeps the speed along z; a zero there means it found none,
    // and setting it would stop the ball in the air.
    if (v.z.raw != 0) ball.setVelocity(v);
}
