/*
 * Moves the serve training's ball one step at a time and tests the path it flew, first against the
 * standing target blocks and then against the venue's collision scene. reset reads the blocks'
 * places, startLevel decides which of them stand, and only animate hands the places to the block
 * scenes, so the three belong in that order before a ball step. A hit scores at once, but its
 * block stays standing until the hit animation ends, when the block above may start to drop. Hit
 * and drop share one clock and never run together.
 */
#include "game/training/ServeBlocks.h"

#include <cstdio>
#include <strings.h>

#include "framework/core/RenderStateCache.h"
#include "framework/math/FixedMath.h"
#include "framework/math/Matrix4.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/SceneNode.h"
#include "framework/scene3d/TransformNode.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Ball.h"
#include "game/match/PlayScreen.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

constexpr Vec3 kUp{Fixed{}, kFixedOne, Fixed{}};
constexpr Fixed kHalf = Fixed::fromRaw(0x8000);
// Each HUD digit of the score pops with its own animation.
constexpr const char* kScoreLayers[3] = {"training_num_00", "training_num_01", "training_num_02"};
constexpr const char* kScorePops[3] = {"point_01", "point_02", "point_03"};

// Case is ignored, and a node without a name matches nothing.
bool isNamed(const SceneNode* node, const char* name) {
    const char* own = node->name();
    return own != nullptr && strcasecmp(own, name) == 0;
}

// The side of something the ball flies into, when a pick that starts inside it reports no face.
Vec3 facing(Vec3 incoming) { return {Fixed{}, Fixed{}, incoming.z > Fixed{} ? -kFixedOne : kFixedOne}; }

}  // namespace

void ServeBlocks::playEffect(const char* name) const {
    if (state != nullptr) state->sound.playEffect(name, kFixedOne, false);
}

void ServeBlocks::reset(GameState* theState) {
    state = theState;
    // Everything is cleared before the null check below, so that without a state no block from an
    // earlier run is left standing.
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        places[i] = Vec3{};
        placed[i] = false;
        standing[i] = false;
    }
    hitRunning = false;
    dropRunning = false;
    animationTime = Fixed{};
    droppedBlock = 0;
    hitBlock = 0;
    score = 0;
    runEnded = false;
    if (state == nullptr) return;
    AssetSet& assets = state->assets;
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        // The rest pose undoes the last run's hits and drops.
        assets.serveBlocks[i].resetPose();
        char name[8];
        // The node names count from 1: block 0 looks for "01" and block 15 for "16".
        std::snprintf(name, sizeof name, "%02d", static_cast<int>(i + 1));
        std::uint16_t index = 0;
        if (!assets.dummyBlock.nodeIndex(name, index)) continue;
        SceneNode* node = assets.dummyBlock.nodeAt(index);
        // The cast below is valid only for a transform node. A block that is skipped here keeps
        // placed false, so startLevel leaves it down.
        if (node == nullptr || !node->isA(NodeType::kTransform)) continue;
        places[i] = static_cast<const TransformNode*>(node)->animated.position;
        placed[i] = true;
    }
}

// Level 0 overwrites the places of blocks 0-7, so reset has to read them again before a higher
// level starts; otherwise both tiers would share the lower row's places.
void ServeBlocks::startLevel(std::int32_t level) {
    if (level == 0) {
        // The first level's eight blocks stand on the table where the lower row would.
        for (std::int32_t j = 0; j < kTier; ++j) {
            places[j] = places[j + kTier];
            placed[j] = placed[j + kTier];
        }
    }
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        // On level 0 blocks 8-15 stay down, so allDown needs only the first eight to fall.
        const bool inLevel = level != 0 || i < kTier;
        standing[i] = inLevel && placed[i] && state != nullptr && state->assets.serveBlocks[i].isLoaded();
    }
}

const SceneNode* bounceOffCourt(Ball& ball, const GameState* state, Venue* venue, Vec3 from, Vec3 incoming) {
    Scene3D* scene = venue != nullptr ? venue->scene() : nullptr;
    if (scene == nullptr) return nullptr;
    Vec3 hit;
    Fixed distance;
    Vec3 normal = facing(incoming);
    // The ball has already moved, so the segment runs from its old position to its new one. The
    // normal goes in preset to the side facing the ball, which is what remains if the pick reports
    // none.
    SceneNode* node = scene->rayPick(from, ball.position, hit, distance, Scene3D::kPickLimit, false, &normal);
    if (node == nullptr) return nullptr;
    if (isNamed(node, "bound_net")) {
        if (normal == Vec3{}) normal = facing(incoming);
        ball.netTouched = true;   // every later bounce of this serve is silent
        bounceBallOff(ball, state, hit, normal, incoming, from);
        // Halved after the bounce, because it is the bounced velocity that has to lose speed.
        ball.velocity.scaleInPlace(kHalf);
        return node;
    }
    // Only the far half shows where a serve landed; the own half's bounce is part of every serve.
    if (isNamed(node, "bound_table")) ball.recordBounce(hit.z > Fixed{}, hit.z >= Fixed{});
    bounceBallOff(ball, state, hit, kUp, incoming, from);
    return node;
}

void ServeBlocks::stepBall(Ball& ball, Venue* venue) {
    if (!ball.inPlay) return;
    // Both are taken before move and applyGravity change the ball: the picks need the start of the
    // segment, and the bounce works from the velocity that flew it.
    const Vec3 from = ball.position;
    const Vec3 incoming = ball.velocity;
    ball.move();
    ball.applyGravity();
    const Vec3 to = ball.position;
    // A block hit ends the step, so the ball bounces at most once in it.
    if (hitBlocks(ball, from, to, incoming)) return;
    const SceneNode* node = bounceOffCourt(ball, state, venue, from, incoming);
    if (node == nullptr || isNamed(node, "bound_net")) return;
    // The speed is the one left after the bounce, so a ball that has nearly come to rest on the
    // table makes no more noise.
    if (FixedMath::abs(ball.velocity.y) > kBoundMinSpeed && !ball.netTouched) playEffect("bound");
}

// Index order decides, not distance: if the segment meets blocks 2 and 10, the result is 2 even
// when 10 is nearer. On -1 the contact and normal mean nothing, as the tries that missed may have
// written to them.
std::int32_t ServeBlocks::firstBlockMet(Vec3 from, Vec3 to, Vec3 incoming, Vec3& contact, Vec3& normal) const {
    if (state == nullptr) return -1;
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        if (!standing[i]) continue;
        Fixed distance;
        normal = facing(incoming);
        if (state->assets.serveBlocks[i].rayPick(from, to, contact, distance, Scene3D::kPickLimit, false, &normal) == nullptr)
            continue;
        if (normal == Vec3{}) normal = facing(incoming);
        return i;
    }
    return -1;
}

bool ServeBlocks::hitBlocks(Ball& ball, Vec3 from, Vec3 to, Vec3 incoming) {
    // One clock and one hitBlock serve all blocks, so a second hit has to wait. Until then the
    // blocks do not stop the ball, and stepBall goes on to the venue. This also keeps a falling
    // block, which still counts as standing, from scoring twice.
    if (hitRunning || dropRunning || state == nullptr) return false;
    Vec3 hit;
    Vec3 normal;
    const std::int32_t i = firstBlockMet(from, to, incoming, hit, normal);
    if (i < 0) return false;
    AssetSet& assets = state->assets;
    Scene3D& block = assets.serveBlocks[i];

    hitBlock = i;
    animationTime = Fixed{};
    hitRunning = true;
    assets.blockHitAnimation.bind(&block);

    score += kPointsPerBlock;
    for (std::int32_t d = 0; d < 3; ++d)
        if (SpriteLayer* layer = assets.serveTrainingScene.findLayer(kScoreLayers[d])) layer->play(kScorePops[d], true);

    ball.markHit(1, false);
    ball.setShotKind(kShotDrive, true);
    bounceBallOff(ball, state, hit, normal, incoming, from);
    ball.velocity.scaleInPlace(kHalf);

    assets.trainingTextScene.play("nice", true);
    // Only sixteen hits reach 96. Level 0 ends at 8 x 6 = 48 points, so there it is animate that
    // ends the run, once allDown holds.
    if (score == kAllBlocksScore) {
        runEnded = true;
        playEffect("clap");
    }
    return true;
}

void ServeBlocks::animate() {
    if (state == nullptr) return;
    AssetSet& assets = state->assets;
    if (hitRunning) {
        animationTime += kAnimationStep;
        // The last frame still gets shown: with 21 frames last is 20, tick 40 applies 20.0, and
        // tick 41 at 20.5 ends the animation.
        const Fixed last = Fixed::fromInt(assets.blockHitAnimation.frameCount()) - kFixedOne;
        if (animationTime > last) {
            // With block 11 hit, block 3 drops. The clock restarts at 0, and the drop takes its
            // first half frame further down in this same tick.
            if (hitBlock >= kTier) {
                // The block that stood on it comes down into its place.
                droppedBlock = hitBlock - kTier;
                dropRunning = true;
                animationTime = Fixed{};
                assets.blockFallAnimation.bind(&assets.serveBlocks[droppedBlock]);
            }
            hitRunning = false;
            // Cleared only now, so that render kept drawing the block while it toppled. It must
            // come before allDown, or the last block would still count as standing.
            standing[hitBlock] = false;
            playEffect("block");
            if (allDown()) {
                runEnded = true;
                playEffect("clap");
            }
        } else {
            assets.blockHitAnimation.apply(&assets.serveBlocks[hitBlock], animationTime, kFixedOne);
        }
    }
    if (dropRunning) {
        animationTime += kAnimationStep;
        const Fixed last = Fixed::fromInt(assets.blockFallAnimation.frameCount()) - kFixedOne;
        if (animationTime > last)
            dropRunning = false;   // the last pose stays until the next run
        else
            assets.blockFallAnimation.apply(&assets.serveBlocks[droppedBlock], animationTime, kFixedOne);
    }
    // Runs after the poses are applied, so the hierarchy is built from this tick's pose. Blocks
    // that are down are placed too; render and the hit test skip them by standing.
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        Matrix4 m = FixedMath::matrixIdentity();
        FixedMath::matrixTranslate(m, standingPlace(i));
        assets.serveBlocks[i].updateHierarchy(0, &m);
    }
}

// Once block 11 is down, a hit on block 3 plays at places[11]; before and after that hit the
// result is places[3]. The i < kTier test also keeps i + kTier inside the array.
Vec3 ServeBlocks::standingPlace(std::int32_t i) const {
    // The hit animation starts from the block's own rest pose, not from the drop's last one, so
    // a block that dropped plays its hit from the lower place.
    if (i < kTier && !standing[i + kTier] && hitRunning && hitBlock == i) return places[i + kTier];
    return places[i];
}

void ServeBlocks::render(const Camera* camera) {
    Device3D* device = Device3D::current();
    if (state == nullptr || device == nullptr) return;
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        if (!standing[i]) continue;
        state->renderStates.reset();
        state->assets.serveBlocks[i].draw(device, camera, &state->renderStates, nullptr);
    }
}

// Also true before startLevel, when nothing stands yet, so the answer says something about a run
// only once its level has started.
bool ServeBlocks::allDown() const {
    for (const bool up : standing)
        if (up) return false;
    return true;
}
