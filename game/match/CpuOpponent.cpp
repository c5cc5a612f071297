#include "game/match/CpuOpponent.h"

#include "framework/math/FixedMath.h"
#include "framework/scene3d/NodeTypeId.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "game/match/Ball.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

enum OpponentState : std::int32_t {
    kServeState = 1,
    kRallyState = 2,
    kEventState = 3,
    kStartState = 4,
};

enum EventKind : std::int32_t {
    kScoredEvent = 2,
    kConcededEvent = 3,
    kWonEvent = 4,
    kLostEvent = 5,
};

constexpr std::int32_t kFarSide = 1;
constexpr std::int32_t kSpecialVoice = 5;
constexpr std::int32_t kSmashVoice = 6;

constexpr Fixed kHalf = Fixed::fromRaw(0x8000);
// A developer switch counts as on above 0.1.
constexpr Fixed kSwitchOn = Fixed::fromRaw(6553);

// The serve: the ball waits high above the far half, out of view, and leaves the racket at
// 0.9 m twenty steps into the serve animation.
constexpr std::int32_t kServeReleaseSteps = 20;
constexpr Fixed kParkedHeight = Fixed::fromInt(5);
constexpr Fixed kRacketHeight = Fixed::fromRaw(58982);        // 0.9
constexpr Fixed kTargetDepth = Fixed::fromInt(-1);            // the middle of the near half
constexpr Fixed kTargetSpread = Fixed::fromRaw(26214);        // 0.4 either side

// Reach: a ball between these depths is hit wherever it is; elsewhere within 0.8 sideways.
constexpr Fixed kAlwaysReachedFrom = Fixed::fromInt(2);
constexpr Fixed kAlwaysReachedTo = Fixed::fromInt(3);
constexpr Fixed kSideReach = Fixed::fromRaw(52428);           // 0.8
constexpr Fixed kGiveUpDepth = Fixed::fromRaw(170393);        // 2.6: too far behind the table

// Swings: overhead for a high ball close by, a near swing within 0.6, else a lunge whose end
// moves the figure by the animation's own travel.
constexpr Fixed kOverheadReach = Fixed::fromRaw(32768);       // 0.5
constexpr Fixed kOverheadHeight = Fixed::fromRaw(78643);      // 1.2
constexpr Fixed kNearSwingReach = Fixed::fromRaw(39321);      // 0.6
constexpr Fixed kLungeToMinusX = Fixed::fromRaw(110100);      // 1.68
constexpr Fixed kLungeToPlusX = Fixed::fromRaw(95682);        // 1.46

// Walking: a tenth of the gap per step, half of that while the ball is near the net.
constexpr Fixed kFollowShare = Fixed::fromRaw(6553);          // 0.1
constexpr Fixed kNearNetDepth = Fixed::fromRaw(163840);       // 2.5
constexpr Fixed kSlowestWalk = Fixed::fromRaw(327);           // 0.005, so the walk never freezes
constexpr std::int32_t kWalkFramesPerUnit = 32;
constexpr Fixed kCourtHalfWidth = Fixed::fromInt(2);
constexpr Fixed kStandDepth = Fixed::fromInt(2);

// Shots, speeds along z toward the player.
constexpr Fixed kDriveHeight = Fixed::fromRaw(72089);         // 1.1
constexpr Fixed kLobSpeed = Fixed::fromInt(-3);
constexpr Fixed kHighLobSpeed = Fixed::fromInt(-4);
constexpr Fixed kDriveSpeed = Fixed::fromInt(-6);
constexpr Fixed kSmashSpeed = Fixed::fromInt(-10);

}  // namespace

CpuOpponent::Shot CpuOpponent::chooseShot(std::int32_t swingState, Fixed height, Fixed highHeight, std::int32_t r2,
                                          std::int32_t level, std::int32_t round) {
    const std::int32_t b = (level + round + 1) * 5;
    // At low levels and early rounds 2b - 10 is 0 or less: no special, no low drive.
    const std::int32_t rare = 2 * b - 10;
    if (swingState == kAnimSwingFarMinusX || swingState == kAnimSwingFarPlusX) return {kLobSpeed, kShotLob, false};
    if (height > highHeight) {
        if (r2 < rare) return {Fixed{}, kShotSpecial, false};
        return {kSmashSpeed, kShotSmash, false};
    }
    if (height > kDriveHeight) {
        if (r2 < b) return {kSmashSpeed, kShotSmash, true};
        if (r2 < b + 40) return {kDriveSpeed, kShotDrive, false};
        return {kHighLobSpeed, kShotLob, false};
    }
    if (r2 < rare) return {kDriveSpeed, kShotDrive, false};
    return {kLobSpeed, kShotLob, false};
}

Fixed CpuOpponent::serveTargetX(std::uint32_t randomDraw) {
    // Single precision on purpose: the five places are the float values truncated, not the
    // nearest 16.16 steps.
    const float x = static_cast<float>(randomDraw % 5u) * 0.2f - 0.4f;
    return Fixed::fromFloatValue(x);
}

void CpuOpponent::reset() {
    stepCount = 0;
    base.state = kStartState;
    serveWait = 0;
    eventKind = 0;
}

void CpuOpponent::init(GameState* gameState, Ball* ball, std::int32_t character) {
    base.init(gameState, ball, kFarSide);
    base.character = character;
    base.model = nullptr;
    if (gameState != nullptr && character >= 0 && character < AssetSet::kCharacters)
        base.model = &gameState->assets.characterModels[character];
    // A figure that failed to load, or one without the racket's node, simply leaves no trail.
    swingPoint = nullptr;
    if (base.model != nullptr) {
        SceneNode* swing = base.model->node("swing");
        if (swing != nullptr && swing->isA(NodeType::kTransform)) swingPoint = &static_cast<TransformNode*>(swing)->world;
    }
    base.animator.init(base.model, constant("ani_default_step"), gameState);
    base.position = Vec3{Fixed{}, Fixed{}, constant("ai_pos_z")};
    swingTrail.create(kTrailPoints, kTrailWidth);
    swingTrail.clear();
    swingTrail.colour = kHiddenTrailColour;
    loaded = true;
}

void CpuOpponent::destroy() {
    swingTrail.release();
}

void CpuOpponent::update() {
    // The racket's place as the last render posed it: the trail lags one frame behind.
    if (swingPoint != nullptr) swingTrail.addPoint(Vec3{swingPoint->m[12], swingPoint->m[13], swingPoint->m[14]});
    swingTrail.fade();
    tick();
}

void CpuOpponent::render(const Camera* camera) {
    Device3D* device = Device3D::current();
    if (base.state == kEventState || base.model == nullptr || base.gameState == nullptr || device == nullptr) return;
    base.animator.apply();
    Matrix4 root = FixedMath::matrixIdentity();
    FixedMath::matrixTranslate(root, base.position);
    base.model->updateHierarchy(0, &root);
    base.gameState->renderStates.reset();
    base.model->draw(device, camera, &base.gameState->renderStates, nullptr);
    swingTrail.render(camera);
}

void CpuOpponent::setState(std::int32_t newState) {
    if (!loaded) return;
    Ball& ball = *base.ball;
    if (newState == kServeState) {
        // A negative wait would never come round, and the match would wait for the serve forever.
        serveWait = constantInt("com_serve_wait");
        if (serveWait < 0) serveWait = 0;
        ball.position = Vec3{Fixed{}, kParkedHeight, constant("ai_hit_near")};
        ball.setVelocity(Vec3{});
        ball.setInPlay(false, 0);
        ball.resetBounces(true);
        ball.setDead(false);
        ball.hitCount = 0;
        base.animator.setState(kAnimIdle, 0);
    } else if (newState == kRallyState) {
        ball.netTouched = false;
        missed = false;
        base.animator.setState(kAnimIdle, 0);
    } else if (newState == kEventState) {
        eventEnded = false;
    }
    stepCount = 0;
    base.state = newState;
}

void CpuOpponent::startEvent(std::int32_t kind) {
    if (!loaded) return;
    setState(kEventState);
    eventKind = kind;
    base.position.x = Fixed{};
    std::int32_t animation = kAnimNone;
    switch (kind) {
    case kScoredEvent: animation = kAnimScored; break;
    case kConcededEvent: animation = kAnimConceded; break;
    case kWonEvent: animation = kAnimWonMatch; break;
    case kLostEvent: animation = kAnimLostMatch; break;
    default: return;   // no such event: the figure keeps its pose
    }
    const auto variant = static_cast<std::int32_t>(nextRandom() % CharacterAnimator::kEventVariants);
    base.animator.setState(animation, variant);
}

void CpuOpponent::tick() {
    switch (base.state) {
    case kServeState: tickServe(); break;
    case kRallyState: tickRally(); break;
    case kEventState: tickEvent(); break;
    default: break;
    }
}

void CpuOpponent::tickServe() {
    CharacterAnimator& animator = base.animator;
    const std::int32_t releaseStep = serveWait + kServeReleaseSteps;
    if (stepCount == serveWait) {
        animator.setState(kAnimServe, 0);
    } else if (stepCount == releaseStep) {
        releaseServe();
    }
    animator.advance();
    if (animator.isFinished()) {
        holdLastFrame();
        if (animator.category() == kCategoryServe) {
            // A serve animation that ends before the ball would leave (a short one, or none
            // loaded) serves now: the rally must never start with the ball still parked.
            if (stepCount < releaseStep) releaseServe();
            setState(kRallyState);
        } else {
            animator.setState(animator.state(), animator.variant());
        }
    }
    ++stepCount;
}

void CpuOpponent::releaseServe() {
    Ball& ball = *base.ball;
    ball.position = Vec3{base.position.x, kRacketHeight, constant("ai_hit_near")};
    ball.setInPlay(true, 0);
    serve();
}

void CpuOpponent::serve() {
    Ball& ball = *base.ball;
    const Vec3 target{serveTargetX(nextRandom()), constant("table_bound_hei"), kTargetDepth};
    const Vec3 velocity = solveShot(base.gameState, -constant("serve_vel"), ball.position, target, true);
    ball.setShotKind(kShotDrive, true);
    ball.setVelocity(velocity);
    ball.markHit(kFarSide, true);
}

void CpuOpponent::tickRally() {
    Ball& ball = *base.ball;
    CharacterAnimator& animator = base.animator;
    // A swing starts once the ball, going away from the player, has bounced on this half.
    if (ball.velocity.z > Fixed{} && ball.position.z > constant("ai_hit_near") &&
        animator.category() != kCategorySwing && ball.bounces[1] > 0 && !missed)
        chooseSwing();

    switch (animator.category()) {
    case kCategoryIdle:
        animator.advance();
        if (ball.velocity.x != Fixed{}) move();
        break;
    case kCategorySwing:
        if (!animator.isFinished()) {
            animator.addTime(constant("hit_ani_speed"));
        } else {
            // The lunges end a step aside: the figure takes up the place the animation reached.
            if (animator.isState(kAnimSwingFarMinusX)) base.position.x -= kLungeToMinusX;
            if (animator.isState(kAnimSwingFarPlusX)) base.position.x += kLungeToPlusX;
            move();
        }
        break;
    default:
        move();
        break;
    }

    if (inHitZone() && !missed && ball.bounces[1] > 0 && ball.bounces[2] == 0) {
        if (!hit()) missed = true;
    }
}

void CpuOpponent::move() {
    Ball& ball = *base.ball;
    CharacterAnimator& animator = base.animator;
    Vec3& position = base.position;
    if (animator.isState(kAnimIdle)) animator.advance();
    if (ball.isDead() || missed) {
        if (!animator.isState(kAnimIdle)) animator.setState(kAnimIdle, 0);
        return;
    }
    const std::int32_t walk = position.x < ball.position.x ? kAnimWalkB : kAnimWalkA;
    if (!animator.isState(walk)) animator.setState(walk, 0);

    Fixed dx = (ball.position.x - position.x) * kFollowShare;
    if (FixedMath::abs(ball.position.z) < kNearNetDepth) dx = dx * kHalf;
    const Fixed fastest = constant("ai_fastest_step");
    if (dx > fastest) dx = fastest;
    else if (dx < -fastest) dx = -fastest;
    position.x += dx;

    Fixed walkSpeed = FixedMath::abs(dx);
    if (walkSpeed < kSlowestWalk) walkSpeed = kSlowestWalk;
    walkSpeed = walkSpeed.mulInt(kWalkFramesPerUnit) * constant("ani_default_step");
    const Fixed walkLimit = constant("move_ani_upper_limit");
    if (walkSpeed > walkLimit) walkSpeed = walkLimit;
    animator.addTime(walkSpeed);

    if (position.x < -kCourtHalfWidth) {
        position.x = -kCourtHalfWidth;
        animator.setState(kAnimIdle, 0);
        animator.advance();
    } else if (position.x > kCourtHalfWidth) {
        position.x = kCourtHalfWidth;
        animator.setState(kAnimIdle, 0);
        animator.advance();
    }
    // From the first step on the opponent stands at this depth; "ai_pos_z" only places it.
    position.y = Fixed{};
    position.z = kStandDepth;

    if (animator.isFinished()) {
        holdLastFrame();
        animator.setState(animator.state(), animator.variant());
    }
}

void CpuOpponent::tickEvent() {
    // Every event lasts the same; a finished animation holds its last pose until then.
    const std::int32_t length = constantInt("event_frame");
    CharacterAnimator& animator = base.animator;
    if (animator.isFinished()) holdLastFrame();
    else animator.advance();
    if (stepCount > length) {
        eventEnded = true;
        base.ball->setDead(false);
    }
    ++stepCount;
}

void CpuOpponent::chooseSwing() {
    const Vec3 ballAt = base.ball->position;
    const Fixed x = base.position.x;
    const Fixed d = FixedMath::abs(ballAt.x - x);
    std::int32_t swing = kAnimSwingHigh;
    if (d >= kOverheadReach || ballAt.y <= kOverheadHeight) {
        if (ballAt.x < x) swing = d < kNearSwingReach ? kAnimSwingNearMinusX : kAnimSwingFarMinusX;
        else swing = d < kNearSwingReach ? kAnimSwingNearPlusX : kAnimSwingFarPlusX;
    }
    base.animator.setState(swing, 0);
}

bool CpuOpponent::inHitZone() const {
    const Ball& ball = *base.ball;
    const Vec3 at = ball.position;
    if (kAlwaysReachedFrom < at.z && at.z < kAlwaysReachedTo) return true;
    if (at.z > constant("ai_hit_far") || at.z < constant("ai_hit_near") || ball.velocity.z < Fixed{}) return false;
    const Fixed x = base.position.x;
    return x - kSideReach <= at.x && at.x <= x + kSideReach;
}

Vec3 CpuOpponent::chooseTarget() {
    const auto n = static_cast<std::int32_t>(nextRandom() % 80u);
    const Fixed x = Fixed::fromInt(n) / Fixed::fromInt(100) - kTargetSpread;
    return Vec3{x, constant("table_bound_hei"), kTargetDepth};
}

bool CpuOpponent::missesReturn(std::int32_t levelPlusOne) {
    const auto r = static_cast<std::int32_t>(nextRandom() % 100u);
    const std::int32_t c = round() + levelPlusOne + 1;
    const std::int32_t incoming = base.ball->shotKind;
    if (incoming == kShotSpecial && r > (c - 2) * 10) return true;
    if (incoming == kShotSmash && r > c * 10) return true;
    return FixedMath::abs(base.ball->position.z) > kGiveUpDepth;
}

bool CpuOpponent::hit() {
    Ball& ball = *base.ball;
    const std::int32_t l = level();
    if (missesReturn(l + 1)) return false;
    // The swing that connects shows its trail.
    swingTrail.clear();
    swingTrail.colour = kSwingTrailColour;
    const Vec3 target = chooseTarget();
    const auto r2 = static_cast<std::int32_t>(nextRandom() % 100u);
    const Shot shot =
        chooseShot(base.animator.state(), ball.position.y, constant("com_high_hei"), r2, l, round());
    if (shot.kind == kShotSpecial) {
        specialShot(specialCharacter(), true);
        return true;
    }
    const Vec3 velocity = solveShot(base.gameState, shot.speed, ball.position, target, false);
    ball.setShotKind(shot.kind, true);
    if (shot.withVoice) base.gameState->sound.playCharacterVoice(base.character, kSmashVoice);
    ball.setVelocity(velocity);
    ball.markHit(kFarSide, false);
    return true;
}

void CpuOpponent::specialShot(std::int32_t character, bool withVoice) {
    Ball& ball = *base.ball;
    const Vec3 target = chooseTarget();
    ball.setShotKind(kShotSpecial, true);
    // Each character's own shot; the ball's values go in before the special starts. One
    // outside the six has none: its speed 0 leaves the ball to drop on this side.
    Fixed speed;
    switch (character) {
    case 0:
        speed = Fixed::fromInt(7);
        ball.specialCount = static_cast<std::int32_t>(nextRandom() % 5u);
        ball.startSpecialShot(kSpecialLowBounce, 0);
        break;
    case 1:
        speed = Fixed::fromInt(10);
        ball.startSpecialShot(kSpecialReverse, 3);
        break;
    case 2:
        speed = Fixed::fromInt(13);
        ball.startSpecialShot(kSpecialStraight, 4);
        break;
    case 3: {
        speed = Fixed::fromInt(3 + 2 * static_cast<std::int32_t>(nextRandom() & 1u));
        const auto above = static_cast<std::int32_t>(nextRandom() % 5u);
        ball.specialCount = above;
        ball.copiesAbove = above;
        ball.copiesBelow = 5 - above;
        ball.startSpecialShot(kSpecialScatter, 5);
        break;
    }
    case 4:
        speed = Fixed::fromInt(10);
        ball.startSpecialShot(kSpecialTwin, 2);
        break;
    case 5:
        speed = Fixed::fromInt(11);
        ball.specialCount = static_cast<std::int32_t>(nextRandom() % 50u);
        ball.startSpecialShot(kSpecialPhantom, 1);
        break;
    default:
        break;
    }
    ball.scatterTimer = Fixed{};
    ball.setVelocity(solveShot(base.gameState, -speed, ball.position, target, false));
    ball.markHit(kFarSide, false);
    if (withVoice) base.gameState->sound.playCharacterVoice(base.character, kSpecialVoice);
}

std::int32_t CpuOpponent::level() const {
    if (base.gameState == nullptr) return 0;
    const char* name = "ai_easy_level";
    if (constant("UseTestConfiguration") > kSwitchOn) name = "ai_level";
    else if (base.gameState->difficulty == 1) name = "ai_hard_level";
    return static_cast<std::int8_t>(constantInt(name));
}

std::int32_t CpuOpponent::round() const {
    return base.gameState != nullptr ? base.gameState->round : 0;
}

std::int32_t CpuOpponent::specialCharacter() const {
    const std::int32_t r = round();
    // The special belongs to the round's opponent; outside the ladder, to the figure itself.
    if (base.gameState == nullptr || r < 0 || r >= kRoundCount) return base.character;
    return base.gameState->roundOpponent[r];
}

std::uint32_t CpuOpponent::nextRandom() {
    return base.gameState != nullptr ? base.gameState->random.next() : 0u;
}

void CpuOpponent::holdLastFrame() {
    base.animator.applyAt(Fixed::fromInt(base.animator.frameCount()) - kFixedOne);
}
