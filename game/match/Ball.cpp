/*
 * Holds the ball's state through a point: its motion, the record of its bounces, and the
 * particles, trail and marks drawn with it. A hit restarts the bounce record, recordBounce fills
 * it, and isDead and decidePoint read it to tell when the point is over and which way it went.
 * Motion is split into move and applyGravity, which share stepTime. followingEmitter picks the
 * particles for both updating and drawing, so the two agree. setUp must come first, because it
 * supplies the game state that sounds, constants and drawing go through.
 */
#include "game/match/Ball.h"

#include <cstdio>

#include "framework/core/ConstantsIndex.h"
#include "framework/math/FixedMath.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

constexpr Vec3 kParkedPosition{Fixed::fromRaw(0), Fixed::fromRaw(91750), Fixed::fromRaw(-39321)};   // (0, 1.4, -0.6)
constexpr Fixed kHalf = Fixed::fromRaw(0x8000);
// The shadow lies on the top while the ball is strictly over the table, on the floor elsewhere.
constexpr Fixed kTableHalfWidth = Fixed::fromRaw(49807);    // 0.76
constexpr Fixed kTableHalfLength = Fixed::fromRaw(89784);   // 1.37
constexpr Fixed kShadowOnTable = Fixed::fromRaw(51118);     // 0.78
constexpr Fixed kShadowOnFloor = Fixed::fromRaw(6553);      // 0.1
// A Scatter's copies stand t x k x 0.8 x 0.01 apart.
constexpr Fixed kScatterSpread = Fixed::fromRaw(655);       // 0.01

}  // namespace

// Without a game state or constants index the value is zero, so gravity and the step time then
// have no effect instead of crashing.
Fixed Ball::constant(const char* name) const {
    if (state == nullptr || state->constantsIndex == nullptr) return Fixed{};
    return state->constantsIndex->lookupValue(name);
}

void Ball::playEffect(const char* name) const {
    if (state != nullptr) state->sound.playEffect(name, kFixedOne, false);
}

void Ball::setUp(GameState* gameState) {
    // Stored first, because the constant lookups and emitter set-up below read it.
    state = gameState;
    position = kParkedPosition;
    velocity = Vec3{};
    inPlay = false;
    lastHitter = 0;
    collides = false;
    setDead(false);
    resetBounces(false);
    hitCount = 0;
    appearance = 0;
    setShotKind(kShotDrive, false);
    // The spot's scale was never given a value of its own: start it hidden.
    spotScale = kSpotHidden;
    if (state != nullptr) {
        // The title's manager is never unloaded, so the particles' textures outlive any screen.
        ResourceManager* resources = &state->assets.resources[AssetSet::kTitleResources];
        hitEmitter.start(resources, &state->assets.ballHitParticles, 0, 0);
        for (std::int32_t s = 0; s < kSkills; ++s)
            skillEmitters[s].start(resources, &state->assets.specialShotParticles[s], 0, 0);
        smashEmitter.start(resources, &state->assets.smashParticles, 0, 0);
    }
    trail.create(kTrailPoints, kTrailWidth);
    trail.clear();
    // Hidden here explicitly, because setDead(false) returns early, without touching the colour,
    // when the ball was not dead.
    trail.colour = kHiddenTrailColour;
    // The step time is read once and kept, unlike gravity, which is looked up at each use.
    stepTime = constant("step_time");
    if (state != nullptr) state->sound.setEffectVolume(state->effectVolume);
    skill = 0;
}

// A forceCollide of exactly 1 makes the ball collide even when it is not in play; any other value
// lets collides follow inPlayNow. The trail is cleared so that it does not run on from the ball's
// earlier path.
void Ball::setInPlay(bool inPlayNow, std::int32_t forceCollide) {
    inPlay = inPlayNow;
    trail.clear();
    collides = forceCollide == 1 ? true : inPlayNow;
}

// A smash also restarts its particles at the ball's position, with or without sound. Kinds that
// match neither branch are just stored.
void Ball::setShotKind(std::int32_t kind, bool withSound) {
    shotKind = kind;
    if (kind == kShotSmash) {
        if (withSound) playEffect("hit_smash");
        smashEmitter.reset();
        smashEmitter.trigger(position);
    } else if (kind >= kShotNormal && kind <= kShotDrive) {
        if (withSound) playEffect("hit");
    }
}

// Leaves shotKind alone. The skill and mode set here show in followingEmitter and draw only while
// shotKind is kShotSpecial, so setShotKind has to be called for that too.
void Ball::startSpecialShot(std::int32_t mode, std::int32_t skillIndex) {
    specialMode = mode;
    skill = static_cast<std::int8_t>(skillIndex);
    char name[24];
    // Skill 2 plays "hit_skill02". The sound is asked for whatever the index, while the emitter
    // array is guarded by the range test below.
    std::snprintf(name, sizeof name, "hit_skill%02d", static_cast<int>(skill));
    playEffect(name);
    if (skill >= 0 && skill < kSkills) skillEmitters[skill].trigger(position);
    earlyPresses = 0;
}

// The position must already be the point of contact, because the hit particles start there.
// Clearing the trail and giving it the hit colour starts a fresh visible trail for this shot.
void Ball::markHit(std::int32_t hitter, bool serve) {
    resetBounces(serve);
    ++hitCount;
    lastHitter = static_cast<std::uint8_t>(hitter);
    hitEmitter.trigger(position);
    trail.clear();
    trail.colour = kHitTrailColour;
}

void Ball::resetBounces(bool serve) {
    bounces[0] = bounces[1] = bounces[2] = 0;
    // A serve records its first bounce in slot 0, and other shots start at slot 1. Slot 2 is
    // therefore reached on the third bounce of a serve but on the second of a rally shot.
    nextBounce = serve ? 0 : 1;
}

void Ball::recordBounce(bool farSide, bool placeSpot) {
    if (!collides) return;
    // 1 stands for the far side, -1 for the near side, and 0 for a bounce that has not happened.
    bounces[nextBounce] = farSide ? 1 : -1;
    // The index stops at 2, so further bounces overwrite the last slot instead of running past the
    // array.
    if (nextBounce < 2) ++nextBounce;
    if (placeSpot) {
        spotPosition = position - Vec3{Fixed{}, kSpotDrop, Fixed{}};
        // Scale 1.0 makes the spot visible again; updateEffects then grows it until it reaches
        // kSpotHidden and is no longer drawn.
        spotScale = kFixedOne;
    }
}

// A change in either direction hides the trail, and the next markHit shows it again. Repeating the
// current value does nothing.
void Ball::setDead(bool flag) {
    if (flag == dead) return;
    dead = flag;
    trail.colour = kHiddenTrailColour;
}

// Not a plain query: the first time the ball is below ScoreHeight or slot 2 is filled it calls
// setDead, and from then on it answers true until the flag is cleared.
bool Ball::isDead() {
    if (dead) return true;
    if (position.y < constant("ScoreHeight") || bounces[2] != 0) {
        setDead(true);
        return true;
    }
    return false;
}

bool Ball::decidePoint() const {
    const std::int32_t a = bounces[1];
    const std::int32_t b = bounces[2];
    // With no bounce in slot 1 the last hitter alone decides. Slot 0, the first bounce of a serve,
    // is never looked at.
    if (a == 0) return lastHitter == 0;
    // After a net touch only slot 1 counts; otherwise slot 2 overrides it when filled. Far then
    // near (1, -1) gives true normally but false with netTouched set.
    if (netTouched) return a < 0;
    if (b != 0) return b < 0;
    return a < 0;
}

void Ball::setAppearance(std::int32_t index) {
    const auto look = static_cast<std::int8_t>(index);
    if (look == appearance) return;
    appearance = look;
    // These looks leave the model's frame as it is; followingEmitter maps them to skill emitters 0
    // to 5.
    if (look >= 3 && look <= 8) return;   // a skill's particles follow the ball instead
    if (state == nullptr) return;
    // A model without material 0 or its first layer has no frame to set.
    Material* material = state->assets.ballModel.material(0);
    if (material == nullptr) return;
    if (TextureList* layer = material->layer(0)) layer->setFrame(static_cast<std::uint8_t>(look));
}

void Ball::move() {
    const Fixed g = constant("gravity");
    const Fixed dt = stepTime;
    position.x += velocity.x * dt;
    // Uses the velocity from the start of the step. From rest, with gravity -10 and a step of 0.1,
    // the ball drops 0.05; had applyGravity already run in that step, it would drop 0.15.
    position.y += velocity.y * dt + ((g * kHalf) * dt) * dt;
    position.z += velocity.z * dt;
}

void Ball::applyGravity() { velocity.y += constant("gravity") * stepTime; }

// The shot kind takes precedence over the appearance. A special shot with a skill out of range
// gives null and does not fall back to the appearance.
ParticleEmitter* Ball::followingEmitter() {
    if (shotKind == kShotSpecial) return skill >= 0 && skill < kSkills ? &skillEmitters[skill] : nullptr;
    if (shotKind == kShotSmash) return &smashEmitter;
    if (appearance >= 3 && appearance <= 8) return &skillEmitters[appearance - 3];
    return nullptr;
}

void Ball::updateEffects() {
    if (spotScale < kSpotHidden) spotScale += kSpotGrowth;
    // The hit particles stay where the hit took place, while the following emitter is moved to the
    // ball.
    hitEmitter.updateInPlace();
    if (ParticleEmitter* following = followingEmitter()) following->update(position);
    if (inPlay) trail.addPoint(position);
    // Fading goes on when the ball is out of play, so a trail that gets no new points still dies
    // away.
    trail.fade();
}

Vec3 Ball::shadowPosition() const {
    const bool overTable = -kTableHalfWidth < position.x && position.x < kTableHalfWidth &&
                           -kTableHalfLength < position.z && position.z < kTableHalfLength;
    return {position.x, overTable ? kShadowOnTable : kShadowOnFloor, position.z};
}

// Reads state without a test, relying on draw to have returned early when it is null.
void Ball::drawModel(Scene3D& model, Vec3 at, Fixed scale, const Camera* camera) {
    Device3D* device = Device3D::current();
    // Scaled about the model's origin first, then placed: the translation is not scaled.
    Matrix4 root = FixedMath::matrixIdentity();
    FixedMath::matrixTranslate(root, at);
    FixedMath::matrixScale(root, scale);
    model.updateHierarchy(0, &root);
    state->renderStates.reset();
    model.draw(device, camera, &state->renderStates, nullptr);
}

void Ball::draw(const Camera* camera) {
    Device3D* device = Device3D::current();
    if (!inPlay || state == nullptr || device == nullptr) return;
    AssetSet& assets = state->assets;
    drawModel(assets.ballShadowModel, shadowPosition(), kModelScale, camera);
    drawModel(assets.ballModel, position, kModelScale, camera);
    if (shotKind == kShotSpecial) {
        if (specialMode == kSpecialTwin) {
            // The twin is the ball mirrored across x = 0: at x = 0.3 the copy appears at -0.3. It
            // is a picture only and gets no shadow.
            drawModel(assets.ballModel, {-position.x, position.y, position.z}, kModelScale, camera);
        } else if (specialMode == kSpecialScatter) {
            for (std::int32_t k = 1; k <= copiesAbove; ++k) {
                // With scatterTimer at 10 the second copy stands about 10 x 2 x 0.8 x 0.01 = 0.16
                // above the ball, so the copies spread as the timer grows.
                const Fixed up = ((scatterTimer * Fixed::fromInt(k)) * kModelScale) * kScatterSpread;
                drawModel(assets.ballModel, {position.x, position.y + up, position.z}, kModelScale, camera);
            }
            for (std::int32_t k = 1; k <= copiesBelow; ++k) {
                const Fixed down = ((scatterTimer * Fixed::fromInt(k)) * kModelScale) * kScatterSpread;
                drawModel(assets.ballModel, {position.x, position.y - down, position.z}, kModelScale, camera);
            }
        }
    }
    // Both emitters are drawn between one beginDraw and endDraw pair; the spot and the trail
    // follow outside it.
    ParticleEmitter::beginDraw(device);
    hitEmitter.draw(device, kFixedOne);
    if (ParticleEmitter* following = followingEmitter()) following->draw(device, kFixedOne);
    ParticleEmitter::endDraw(device);
    if (spotScale < kSpotHidden) drawModel(assets.ballHitModel, spotPosition, spotScale, camera);
    trail.render(camera);
}
