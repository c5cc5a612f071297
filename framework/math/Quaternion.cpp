#include "framework/math/Quaternion.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "framework/math/FixedMath.h"

namespace {

// Below this s (about the angle, in radians, between q and the opposite of p) the half-angle
// formula has too few bits left in s and in the axis: for an axis 0.006 off straight down its
// quaternion turned a unit vector into one 1.2 long. Above it the formula lands within 0.001.
constexpr std::int32_t kNearlyOppositeRaw = 6554;   // 0.1

// A unit axis perpendicular to p: p crossed with the world axis it leans on least.
Vec3 perpendicularTo(Vec3 p) {
    const Fixed ax = FixedMath::abs(p.x), ay = FixedMath::abs(p.y), az = FixedMath::abs(p.z);
    Vec3 other;
    if (ax <= ay && ax <= az) other.x = kFixedOne;
    else if (ay <= az) other.y = kFixedOne;
    else other.z = kFixedOne;
    Vec3 axis = p.cross(other);
    axis.normalize();
    return axis;
}

// r scaled to unit length, each component rounded to nearest. The roundings of the formula
// leave it a little long or short, and a turn by it would stretch what it turns by the square.
Quaternion unitLength(Quaternion r) {
    const double x = r.x.raw, y = r.y.raw, z = r.z.raw, w = r.w.raw;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length == 0.0) return Quaternion{};
    const auto unit = [length](double v) {
        return Fixed::fromRaw(static_cast<std::int32_t>(std::lround(v * 65536.0 / length)));
    };
    return Quaternion{unit(x), unit(y), unit(z), unit(w)};
}

}  // namespace

Quaternion Quaternion::shortestArc(Vec3 p, Vec3 q) {
    const Vec3 axis = q.cross(p);   // p x q in the usual notation
    const Fixed dot = q.dot(p);
    const float s2 = (static_cast<float>(dot.raw) / 65536.0f + 1.0f) * 2.0f;
    const Fixed s = FixedMath::sqrt(Fixed::fromFloat(std::bit_cast<std::uint32_t>(s2)));
    if (s.raw < kNearlyOppositeRaw) {
        // Nearly opposite: a half turn about an axis perpendicular to p takes p to -p, and from
        // there the formula has a short, well-conditioned arc left to q. A particle file's
        // emission axis can point straight down, where only the half turn is left.
        const Vec3 half = perpendicularTo(p);
        const Quaternion halfTurn{half.x, half.y, half.z, Fixed{}};
        return unitLength(Quaternion::multiply(shortestArc(p.negate(), q), halfTurn));
    }
    const Fixed two = Fixed::fromInt(2);
    return unitLength(Quaternion{axis.x / s, axis.y / s, axis.z / s, s / two});
}
