/*
 * Runs the human side of a match: key events set held flags, lanes and shots, while tick advances
 * the serve, rally or event of the current state and then the steering after a hit. The rules for
 * serving and returning sit in free functions that are handed the game state, the ball and the
 * counters kept here. init has to come before play, and setState or startEvent opens each phase by
 * resetting what that phase counts. The figure is drawn only during an event.
 */
#include "game/match/MatchPlayer.h"

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/ReturnShot.h"
#include "game/match/ServeShot.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

// The lane step's look ahead: where the coming ball crosses the hitting depth.
constexpr Fixed kMeetDepth = Fixed::fromInt(2);           // added to z: the depth -2.0
constexpr Fixed kWideCrossing = Fixed::fromRaw(0x8000);   // 0.5
// The event pose turns the figure (modelled facing -z) round to face the camera across the net.
constexpr Fixed kHalfTurn = Fixed::fromRaw(205887);       // pi
constexpr Vec3 kPoseConceded{Fixed{}, Fixed::fromRaw(6553), Fixed::fromRaw(-144179)};   // (0, 0.1, -2.2)
constexpr Vec3 kPoseOther{Fixed{}, Fixed::fromRaw(6553), Fixed::fromRaw(-163840)};      // (0, 0.1, -2.5)

constexpr std::int32_t kSpecialVoice = 5;
constexpr std::int32_t kVariants = 6;

// The animation of each event kind 2-5 and the lower of its two voice categories (0: silent).
struct EventRow {
    std::int32_t animation;
    std::int32_t lowerVoice;
};
// Indexed by kind - kEventScored, so the rows must stay in the order of the kinds: conceding, one
// after scoring, takes the second row and voice 3 or 4.
constexpr EventRow kEventRows[] = {
    {kAnimScored, 1},
    {kAnimConceded, 3},
    {kAnimWonMatch, 1},
    {kAnimLostMatch, 0},
};

}  // namespace

void MatchPlayer::reset() {
    CharacterBase::reset();
    eventKind = kEventNone;
    state = kStateStart;
    steerCount = 0;
    target = Vec3{};
}

// The model has to be chosen before animator.init, which takes it. A character outside the asset
// set leaves it null, and render then draws nothing.
void MatchPlayer::init(GameState* theGameState, Ball* theBall, std::int32_t theSide) {
    CharacterBase::init(theGameState, theBall, theSide);
    model = nullptr;
    if (gameState != nullptr) {
        character = gameState->playerCharacter;
        if (character >= 0 && character < AssetSet::kCharacters) model = &gameState->assets.characterModels[character];
    }
    animator.init(model, constant("ani_default_step"), gameState);
    position = {constant("pos_x"), constant("pos_y"), constant("pos_z")};
    tossCount = 0;
}

// stepCount goes up after the state's step, so a state entered from outside starts at 0, while one
// entered inside tickState, as the rally is from tickServe, sees 1 in its first step.
void MatchPlayer::tick() {
    tickState();
    ++stepCount;
    if (ball != nullptr) steerStep(gameState, *ball, steerCount, target, leftHeld, rightHeld);
}

void MatchPlayer::tickState() {
    switch (state) {
    case kStateServe: tickServe(); break;
    case kStateRally: tickRally(); break;
    case kStateEvent: tickEvent(); break;
    default: break;
    }
}

void MatchPlayer::setState(std::int32_t newState) {
    if (newState == kStateServe) {
        readyServer(*this);
        served = false;
        // With the held flags cleared, a direction key still down from the last rally does not
        // turn the new serve until it is pressed again.
        leftHeld = false;
        rightHeld = false;
        tossCount = 0;
        aim = 0;
    } else if (newState == kStateRally) {
        if (ball != nullptr) ball->netTouched = false;
    } else if (newState == kStateEvent) {
        eventEnded = false;
    }
    stepCount = 0;
    state = newState;
}

// Works in two halves split by served. Before the hit the aim follows the held keys in each step,
// even ahead of the toss, and is used only when stepToss reports the moment to strike. Afterwards
// the character walks to its lane until the ball is past z 0, where the rally begins.
void MatchPlayer::tickServe() {
    if (ball == nullptr) return;
    if (served) {
        stepToLane();
        if (ball->position.z > Fixed{}) setState(kStateRally);
        return;
    }
    // A player who never tosses gets the ball tossed for them, wherever they stand.
    if (constant("ServiceTimeLimit") < Fixed::fromInt(stepCount) && tossCount == 0) toss();

    aim = turnServeAim(aim, leftHeld, rightHeld, constantInt("GameServeSpeed"), constantInt("GameServeRange"));

    if (stepToss(gameState, tossCount)) {
        serveBall(serveTargetX(serveAimAngle(aim)), kServeDepth);
        served = true;
    }
}

void MatchPlayer::toss() {
    startToss(gameState, *ball, position.x, tossCount);
    tossBall();
}

void MatchPlayer::tossBall() {
    ball->setVelocity({Fixed{}, tossUpSpeed(gameState, *ball), Fixed{}});
    ball->setShotKind(kShotDrive, true);
    ball->markHit(0, true);
}

void MatchPlayer::serveBall(Fixed targetX, Fixed targetZ) {
    const Vec3 v = serveLaunch(gameState, *ball, position.x, targetX, targetZ);
    ball->setShotKind(kShotDrive, true);
    ball->setVelocity(v);
    ball->markHit(0, true);
}

void MatchPlayer::tickEvent() {
    if (animator.isFinished())
        animator.applyAt(Fixed::fromInt(animator.frameCount() - 1));   // held at its last frame
    else
        animator.advance();
    // eventEnded stays false on this path, and MatchScreen::continueKeys needs that to accept its
    // keys.
    if (eventKind == kEventLostMatch) return;   // the match screen leaves a lost match by its own clock
    std::int32_t length = 0;
    if (eventKind == kEventScored) length = constantInt("scene_score");
    else if (eventKind == kEventConceded) length = constantInt("scene_lose_score");
    else if (eventKind == kEventWonMatch) length = constantInt("scene_win");
    if (stepCount > length) {
        eventEnded = true;
        if (ball != nullptr) ball->setDead(false);
    }
}

void MatchPlayer::startEvent(std::int32_t kind) {
    // Has to come first: it clears eventEnded and the step count by which tickEvent measures the
    // event. A kind outside the table still enters the event state, but without a new animation or
    // voice.
    setState(kStateEvent);
    eventKind = kind;
    position.x = Fixed{};
    if (kind < kEventScored || kind > kEventLostMatch || gameState == nullptr) return;
    const EventRow& row = kEventRows[kind - kEventScored];
    const auto variant = static_cast<std::int32_t>(gameState->random.next() % static_cast<std::uint32_t>(kVariants));
    animator.setState(row.animation, variant);
    // A lost match stops after one random draw, the other kinds take a second. The generator
    // belongs to the game state, so a changed number of draws shifts what its later users get.
    if (row.lowerVoice == 0) return;
    const bool odd = (gameState->random.next() & 1u) != 0;
    gameState->sound.playCharacterVoice(character, odd ? row.lowerVoice : row.lowerVoice + 1);
}

Matrix4 MatchPlayer::eventPoseMatrix() const {
    Matrix4 m = FixedMath::matrixIdentity();
    FixedMath::matrixTranslate(m, eventKind == kEventConceded ? kPoseConceded : kPoseOther);
    FixedMath::matrixRotateY(m, kHalfTurn);   // in front: turned first, then placed
    return m;
}

void MatchPlayer::render(const Camera* camera) {
    Device3D* device = Device3D::current();
    if (state != kStateEvent || model == nullptr || gameState == nullptr || device == nullptr) return;
    // The model belongs to the asset set and not to this figure, so it is posed here, right before
    // the draw.
    animator.apply();
    const Matrix4 world = eventPoseMatrix();
    model->updateHierarchy(0, &world);
    gameState->renderStates.reset();
    model->draw(device, camera, &gameState->renderStates, nullptr);
}

bool MatchPlayer::isKey(ControlCode code, std::int32_t slot) const {
    return gameState != nullptr && code == gameState->keys[slot];
}

// The order matters: handleShotKey needs the held flags already set, and a return made there
// starts steerCount. While that runs, left and right steer through the flags in tick and no longer
// change the lane.
void MatchPlayer::controlDown(ControlCode code) {
    if (isKey(code, kKeyLeft)) leftHeld = true;
    if (isKey(code, kKeyRight)) rightHeld = true;
    handleShotKey(code);
    if (steerCount == 0) stepLane(code);
}

void MatchPlayer::controlUp(ControlCode code) {
    if (isKey(code, kKeyLeft)) leftHeld = false;
    if (isKey(code, kKeyRight)) rightHeld = false;
}

void MatchPlayer::handleShotKey(ControlCode code) {
    if (ball == nullptr) return;
    const bool attack = isKey(code, kKeyButton1);
    if (state == kStateServe) {
        if (attack && mayTossByKey(stepCount, served, position.x, tossCount)) toss();
        return;
    }
    if (state != kStateRally || (!attack && !isKey(code, kKeyButton2))) return;
    ReturnOptions options;
    options.voiceCharacter = character;
    if (!shotKeyMayReturn(gameState, *ball, options)) return;
    if (returnShot(attack)) steerCount = constantInt("DirFrameLen");
}

bool MatchPlayer::returnShot(bool attack) {
    ReturnOptions options;
    options.voiceCharacter = character;
    // The leading :: picks the free function; the plain name would find this method. ball must not
    // be null here, which handleShotKey has checked.
    switch (::returnShot(gameState, *ball, position.x, attack, leftHeld, rightHeld, target, options)) {
    case ReturnResult::Hit: return true;
    case ReturnResult::Special: specialShot(); return true;
    default: return false;
    }
}

// Each character sets a speed and its effect's counters; the shared end turns that speed into a
// velocity from the ball's place to target. Both ball and gameState must be present.
void MatchPlayer::specialShot() {
    RandomState& random = gameState->random;
    ball->setShotKind(kShotSpecial, true);
    Fixed speed;
    switch (character) {
    case 1:
        speed = Fixed::fromInt(10);
        ball->startSpecialShot(kSpecialReverse, 3);
        break;
    case 2:
        speed = Fixed::fromInt(13);
        ball->startSpecialShot(kSpecialStraight, 4);
        break;
    case 3: {
        // Two draws in this order: the speed is 3 or 5, then 0 to 4 copies go above and the rest
        // of 5 below, so 2 above leaves 3 below.
        speed = Fixed::fromInt(3 + 2 * static_cast<std::int32_t>(random.next() & 1u));
        const auto above = static_cast<std::int32_t>(random.next() % 5u);
        ball->specialCount = above;
        ball->copiesAbove = above;
        ball->copiesBelow = 5 - above;
        ball->startSpecialShot(kSpecialScatter, 5);
        break;
    }
    case 4:
        speed = Fixed::fromInt(10);
        ball->startSpecialShot(kSpecialTwin, 2);
        break;
    case 5:
        speed = Fixed::fromInt(11);
        ball->specialCount = static_cast<std::int32_t>(random.next() % 50u);
        ball->startSpecialShot(kSpecialPhantom, 1);
        break;
    default:   // 0, and a character the table does not know shoots the first one's
        speed = Fixed::fromInt(7);
        ball->specialCount = 4;
        ball->startSpecialShot(kSpecialLowBounce, 0);
        break;
    }
    ball->scatterTimer = Fixed{};
    ball->setVelocity(solveShot(gameState, speed, ball->position, target, false));
    ball->markHit(0, false);
    gameState->sound.playCharacterVoice(character, kSpecialVoice);
}

void MatchPlayer::stepLane(ControlCode code) {
    const bool right = isKey(code, kKeyRight);
    const bool left = isKey(code, kKeyLeft);
    if (!right && !left) return;
    const Fixed w = constant("nc_x_width");
    if (right && laneX < w) laneX += w;
    if (left && laneX > -w) laneX -= w;
    // Unlike aimSideways this does not wait for the walk: a ball coming wide on that side
    // takes the character straight to the outer lane.
    if (ball == nullptr || ball->velocity.z >= Fixed{}) return;
    // The return above keeps the divisor greater than zero. A ball at x 0.1, z 1 with velocity 0.2
    // sideways and -1 along z crosses depth -2.0 near x 0.7, beyond 0.5, so a right press from
    // lane -w ends at w instead of 0.
    const Fixed crossing = ball->position.x + ball->velocity.x * (ball->position.z + kMeetDepth) / -ball->velocity.z;
    if (right && laneX < w && crossing > kWideCrossing) laneX += w;
    if (left && laneX > -w && crossing < -kWideCrossing) laneX -= w;
}
