#include "game/match/PlayScreen.h"

#include <strings.h>

#include "framework/core/ConstantsIndex.h"
#include "framework/math/FixedMath.h"
#include "framework/math/Vec2.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/SceneNode.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"

namespace {

constexpr Vec3 kUp{Fixed{}, kFixedOne, Fixed{}};
constexpr Fixed kHalf = Fixed::fromRaw(0x8000);
constexpr Fixed kLowBounceFloor = Fixed::fromRaw(26214);   // 0.4
constexpr Fixed kReverseLift = Fixed::fromRaw(45875);      // 0.7
constexpr Fixed kScatterLift = Fixed::fromRaw(58982);      // 0.9
constexpr Fixed kScatterSpeed = Fixed::fromRaw(753664);    // 11.5

bool isNamed(const SceneNode* node, const char* name) {
    const char* own = node->name();
    return own != nullptr && strcasecmp(own, name) == 0;
}

}  // namespace

Fixed PlayScreen::constant(const char* name) const {
    if (m_state == nullptr || m_state->constantsIndex == nullptr) return Fixed{};
    return m_state->constantsIndex->lookupValue(name);
}

void PlayScreen::stepBall() {
    Ball& ball = m_ball;
    if (!ball.collides) return;
    const Vec3 before = ball.position;
    const Vec3 incoming = ball.velocity;
    ball.move();
    ball.applyGravity();
    const Vec3 after = ball.position;

    Scene3D* scene = m_venue != nullptr ? m_venue->scene() : nullptr;
    Vec3 hit;
    Fixed distance;
    // A pick that starts inside a box mesh has no face to report (it leaves the normal alone
    // or zero): the net then faces the ball, so the bounce still sends it back.
    const Vec3 facing{Fixed{}, Fixed{}, incoming.z > Fixed{} ? -kFixedOne : kFixedOne};
    Vec3 normal = facing;
    SceneNode* node = scene != nullptr ? scene->rayPick(before, after, hit, distance, Scene3D::kPickLimit, false, &normal) : nullptr;
    if (node != nullptr) {
        if (isNamed(node, "bound_net")) {
            if (normal == Vec3{}) normal = facing;
            // The mark lasts the rally: every later bounce of it is silent.
            ball.netTouched = true;
            bounceBall(hit, normal, incoming, before);
            ball.velocity.scaleInPlace(kHalf);
        } else {
            if (isNamed(node, "bound_table")) {
                if (ball.shotKind == kShotSpecial && ball.specialMode == kSpecialPhantom && ball.specialCount > 0) {
                    --ball.specialCount;
                    ball.position = before;
                    ball.velocity = incoming;
                    return;   // hovers where it was; the scatter timer waits too
                }
                ball.recordBounce(hit.z > Fixed{}, true);
            }
            // A ball rising into the top's underside passes through.
            if (incoming.y < Fixed{}) bounceBall(hit, kUp, incoming, before);
            if (ball.shotKind == kShotSpecial) {
                Vec3& v = ball.velocity;
                if (ball.specialMode == kSpecialLowBounce) {
                    // Tenths, worked out in floating point and truncated into 16.16.
                    const float factor = static_cast<float>(ball.specialCount) * 0.1f;
                    Fixed f = Fixed::fromRaw(static_cast<std::int32_t>(factor * 65536.0f));
                    if (f < kLowBounceFloor) f = kLowBounceFloor;
                    v.y = v.y * f;
                } else if (ball.specialMode == kSpecialReverse) {
                    v.x = -v.x;
                    v.y = v.y * kReverseLift;
                } else if (ball.specialMode == kSpecialScatter) {
                    v.y = v.y * kScatterLift;
                    Vec2 flat{v.x, v.z};
                    flat.normalize();
                    v.x = flat.x * kScatterSpeed;
                    v.z = flat.y * kScatterSpeed;
                }
            }
            if (FixedMath::abs(ball.velocity.y) >= kBoundMinSpeed && !ball.netTouched && m_state != nullptr)
                m_state->sound.playEffect("bound", kFixedOne, false);
        }
    }
    if (ball.shotKind == kShotSpecial && ball.specialMode == kSpecialScatter) ball.scatterTimer += kFixedOne;
}

void PlayScreen::bounceBall(Vec3 contact, Vec3 normal, Vec3 incoming, Vec3 before) {
    bounceBallOff(m_ball, m_state, contact, normal, incoming, before);
}

void bounceBallOff(Ball& ball, const GameState* state, Vec3 contact, Vec3 normal, Vec3 incoming, Vec3 before) {
    const ConstantsIndex* constants = state != nullptr ? state->constantsIndex : nullptr;
    const Fixed g = constants != nullptr ? constants->lookupValue("gravity") : Fixed{};
    const Fixed repulsion = constants != nullptr ? constants->lookupValue("repulsion_const") : Fixed{};
    const Vec3 lifted = contact + normal.scale(PlayScreen::kSurfaceLift);
    // The speed at the contact from the height fallen, so a step that overshot the surface
    // does not lose or gain energy.
    const Fixed fallen = before.y - lifted.y;
    const Fixed w = incoming.y * incoming.y - Fixed::fromInt(2) * g * fallen;
    Vec3 v = incoming;
    v.y = w > Fixed{} ? -FixedMath::sqrt(w) : Fixed{};
    v = Vec3::reflect(v, normal);
    v.scaleInPlace(repulsion);
    ball.position = lifted;
    ball.velocity = v;
}
