/*
 * Plays the far side of a rally as a computer partner. startLevel comes first: it passes on the
 * ball and the game state and stores the level that hit later reads. The feed and an ordinary
 * return share one path, from a drawn target through solveShot to the ball's kind, velocity and
 * hit mark, while a special return is left to specialShot.
 */
#include "game/training/RallyPartner.h"

#include "framework/math/FixedMath.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "game/match/Ball.h"
#include "game/match/CharacterAnimator.h"
#include "game/match/CharacterBase.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t kFarSide = 1;
constexpr std::int32_t kRallyState = 2;

// Speeds are negative because the partner plays from the far side toward the near half, where z is
// below 0.
constexpr Fixed kFeedSpeed = Fixed::fromInt(-5);
constexpr Fixed kDriveSpeed = Fixed::fromInt(-6);
constexpr Fixed kSmashSpeed = Fixed::fromInt(-9);

// Swings: the overhead for a close ball above 1.2, else the near swing within 0.5.
constexpr Fixed kCloseReach = Fixed::fromRaw(32768);       // 0.5
constexpr Fixed kOverheadHeight = Fixed::fromRaw(78643);   // 1.2

// Below this a ball is too low for the twin special.
constexpr Fixed kLowBallHeight = Fixed::fromRaw(72089);    // 1.1
constexpr std::int32_t kTwinSpecial = 4;
constexpr std::int32_t kLowBallSpecial = 5;

}  // namespace

CpuOpponent::Shot RallyPartner::chooseReturn(std::int32_t level, bool rare) {
    switch (level) {
    case 1: return rare ? Shot{kSmashSpeed, kShotSmash, false} : Shot{kDriveSpeed, kShotDrive, false};
    case 2: return rare ? Shot{Fixed{}, kShotSpecial, false} : Shot{kSmashSpeed, kShotSmash, false};
    default: return Shot{kDriveSpeed, kShotDrive, false};
    }
}

// The draw is unsigned, so a remainder is never negative. A draw of 9 at height 1.0 gives 9 % 5 =
// 4, which becomes 5; the same draw at 1.3 gives 9 % 6 = 3.
std::int32_t RallyPartner::specialIndex(std::uint32_t draw, Fixed height) {
    if (height < kLowBallHeight) {
        const auto s = static_cast<std::int32_t>(draw % 5u);
        return s == kTwinSpecial ? kLowBallSpecial : s;
    }
    return static_cast<std::int32_t>(draw % 6u);
}

void RallyPartner::serve() {
    Ball& ball = *base.ball;
    const Vec3 target = chooseTarget();
    const Vec3 velocity = solveShot(base.gameState, kFeedSpeed, ball.position, target, false);
    ball.setAppearance(0);
    ball.setShotKind(kShotDrive, true);
    ball.setVelocity(velocity);
    // Not a serve: the feed is taken like any return, after one bounce on the near half.
    ball.markHit(kFarSide, false);
}

void RallyPartner::move() {
    // Setting idle only on a change leaves a running idle animation alone.
    if (!base.animator.isState(kAnimIdle)) base.animator.setState(kAnimIdle, 0);
}

void RallyPartner::chooseSwing() {
    const Vec3 ballAt = base.ball->position;
    const Fixed x = base.position.x;
    const Fixed d = FixedMath::abs(ballAt.x - x);
    std::int32_t swing = kAnimSwingHigh;
    // Both limits belong to this branch: at d = 0.5 the swing is a wide one, and a close ball at
    // exactly 1.2 gets a near swing. A ball straight ahead counts as the plus x side.
    if (d >= kCloseReach || ballAt.y <= kOverheadHeight) {
        if (x > ballAt.x) swing = d < kCloseReach ? kAnimSwingNearMinusX : kAnimSwingPartnerA;
        else swing = d < kCloseReach ? kAnimSwingNearPlusX : kAnimSwingPartnerB;
    }
    base.animator.setState(swing, 0);
}

bool RallyPartner::hit() {
    Ball& ball = *base.ball;
    // Both numbers are drawn on every hit, even at level 0, which uses neither, so the target's
    // place in the random sequence does not depend on the level.
    const bool rare = (nextRandom() & 3u) == 0u;
    const std::int32_t special = specialIndex(nextRandom(), ball.position.y);
    const Vec3 target = chooseTarget();
    const Shot shot = chooseReturn(partnerLevel, rare);
    if (shot.kind == kShotSpecial) {
        // The special picks a target of its own; the one drawn above goes unused.
        specialShot(special, false);
        return true;
    }
    const Vec3 velocity = solveShot(base.gameState, shot.speed, ball.position, target, false);
    ball.setShotKind(shot.kind, true);
    ball.setVelocity(velocity);
    ball.markHit(kFarSide, false);
    return true;
}

void RallyPartner::startLevel(GameState* gameState, Ball* ball, std::int32_t level) {
    if (loaded) release();
    init(gameState, ball, kFirstCharacter + level);
    partnerLevel = static_cast<std::int8_t>(level);
    setState(kRallyState);
    update();
}

void dressRallyPartners(GameState* gameState) {
    if (gameState == nullptr) return;
    const std::uint8_t costume = gameState->alternateCostume ? 1 : 0;
    // All three are dressed, because the level that picks the figure is chosen only later, in the
    // menu.
    for (std::int32_t i = 0; i < RallyPartner::kLevels; ++i) {
        Scene3D& model = gameState->assets.characterModels[RallyPartner::kFirstCharacter + i];
        // A figure that failed to load has no material table; one without materials no entry.
        Material* material = model.material(0);
        TextureList* layer = material != nullptr ? material->layer(0) : nullptr;
        if (layer != nullptr) layer->setFrame(costume);
    }
}
