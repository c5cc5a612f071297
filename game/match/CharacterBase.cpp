#include "game/match/CharacterBase.h"

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

constexpr Fixed kHalf = Fixed::fromRaw(0x8000);
constexpr Fixed kNearPlane = Fixed::fromInt(1);
constexpr Fixed kFarPlane = Fixed::fromInt(50);
constexpr Vec3 kUp{Fixed{}, kFixedOne, Fixed{}};
// A lane step counts as reached 65/65536 short of a whole step.
constexpr Fixed kLaneSlack = Fixed::fromRaw(65);
// Depth at which the near side meets the ball, and how far out a crossing makes a second
// lane step.
constexpr Fixed kMeetDepth = Fixed::fromInt(-2);
constexpr Fixed kWideCrossing = Fixed::fromRaw(0x8000);   // 0.5
// The follow camera's look stays within the table's length, and looks over the net between
// rallies.
constexpr Fixed kLookDepthLimit = Fixed::fromRaw(104857);   // 1.6
constexpr Vec3 kServeLook{Fixed{}, Fixed::fromRaw(85196), Fixed{}};   // (0, 1.3, 0)
// The sway: degrees to radians, and its two amplitudes.
constexpr Fixed kDegree = Fixed::fromRaw(1143);
constexpr Fixed kSwayDown = Fixed::fromRaw(1966);    // 0.03
constexpr Fixed kSwaySide = Fixed::fromRaw(655);     // 0.01

Fixed clampAbs(Fixed v, Fixed limit) {
    if (v > limit) return limit;
    if (v < -limit) return -limit;
    return v;
}

}  // namespace

Vec3 solveShotWith(Fixed g, Fixed r, Fixed speed, Vec3 start, Vec3 target, bool bounce) {
    const Vec3 d = target - start;
    // A zero speed, a target at the start's depth or a repulsion of 0 have no arc; the
    // quotients below would saturate into a wild launch.
    if (speed.raw == 0 || d.z.raw == 0) return {};
    const Fixed fourR = r.mulInt(4);
    const Fixed k = fourR * r + fourR;
    Fixed t = d.z / speed;
    const Fixed gg = ((g * g) * t) * t;
    t = FixedMath::abs(t);
    if (t.raw == 0) return {};
    if (!bounce) return {d.x / t, d.y / t - (g * kHalf) * t, speed};
    if (k.raw == 0) return {};
    const Fixed w = gg - k * (((k + kFixedOne) * d.y).mulInt(2) * g - gg);
    if (w < Fixed{}) return {};
    return {d.x / t, (g * t - FixedMath::sqrt(w)) / k, speed};
}

Vec3 solveShot(const GameState* state, Fixed speed, Vec3 start, Vec3 target, bool bounce) {
    const ConstantsIndex* constants = state != nullptr ? state->constantsIndex : nullptr;
    const Fixed g = constants != nullptr ? constants->lookupValue("gravity") : Fixed{};
    const Fixed r = constants != nullptr ? constants->lookupValue("repulsion_const") : Fixed{};
    return solveShotWith(g, r, speed, start, target, bounce);
}

Fixed CharacterBase::constant(const char* name) const {
    if (gameState == nullptr || gameState->constantsIndex == nullptr) return Fixed{};
    return gameState->constantsIndex->lookupValue(name);
}

void CharacterBase::init(GameState* theGameState, Ball* theBall, std::int32_t theSide) {
    gameState = theGameState;
    ball = theBall;
    side = theSide;
    laneX = Fixed{};
    position = Vec3{};
    camera.setProjection(constant("fov"), kNearPlane, kFarPlane, Device3D::screenWidth(), Device3D::screenHeight());
    camera.setLookAt(position, {constant("tgt_x"), constant("tgt_y"), constant("tgt_z")}, kUp);
}

void CharacterBase::stepToLane() {
    const Fixed step = constant("nc_x_step");
    const Fixed d = laneX - position.x;
    if (d >= step - kLaneSlack)
        position.x += step;
    else if (d <= -step + kLaneSlack)
        position.x -= step;
}

void CharacterBase::aimSideways(std::int32_t code) {
    const Fixed w = constant("nc_x_width");
    const Fixed step = constant("nc_x_step");
    if (FixedMath::abs(laneX - position.x) >= step) return;   // still walking
    const bool right = gameState != nullptr && code == gameState->keys[kKeyRight];
    const bool left = gameState != nullptr && code == gameState->keys[kKeyLeft];
    if (!right && !left) return;
    if (right && laneX < w) laneX += w;
    if (left && laneX > -w) laneX -= w;
    // A ball coming wide on that side takes the character straight to the outer lane.
    if (ball == nullptr || ball->velocity.z >= Fixed{}) return;
    const Fixed crossing = ball->position.x + ball->velocity.x * ((ball->position.z - kMeetDepth) / -ball->velocity.z);
    if (right && laneX < w && crossing > kWideCrossing) laneX += w;
    if (left && laneX > -w && crossing < -kWideCrossing) laneX -= w;
}

Camera* CharacterBase::followCamera(std::int32_t n) {
    Vec3 target;
    if (ball != nullptr) target = {ball->position.x, ball->position.y, clampAbs(ball->position.z, kLookDepthLimit)};
    if (ball == nullptr || ball->isDead() || state == 1) target = kServeLook;
    target.y = constant("nc_y_target");

    Vec3 eye = position;
    eye.z = -constant("CamNearZAbs") + constant("CamZMoveSpeed") * target.z;
    eye.y = constant("nc_y_source");
    target.x = eye.x * kHalf;

    // The distance along z stays between the near and far settings, on the side it is on.
    const Fixed nearZ = constant("CamNearZAbs");
    const Fixed farZ = constant("CamFarZAbs");
    const bool behind = eye.z < Fixed{};
    Fixed distance = FixedMath::abs(eye.z);
    if (distance > farZ) distance = farZ;
    if (distance < nearZ) distance = nearZ;
    eye.z = behind ? -distance : distance;

    const Fixed a = constant("nc_up_down_velocity") * (Fixed::fromInt(n) * kDegree);
    const Fixed s = FixedMath::sin(a);
    eye.y -= (s * s) * kSwayDown;
    eye.x += FixedMath::cos(a) * kSwaySide;

    camera.setLookAt(eye, target, kUp);
    if (Device3D* device = Device3D::current(); device != nullptr) camera.apply(device);
    return &camera;
}
