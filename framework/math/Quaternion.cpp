#include "framework/math/Quaternion.h"

#include <bit>
#include <cstdint>

#include "framework/math/FixedMath.h"

namespace {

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

}  // namespace

Quaternion Quaternion::shortestArc(Vec3 p, Vec3 q) {
    const Vec3 axis = q.cross(p);   // p x q in the usual notation
    const Fixed dot = q.dot(p);
    const float s2 = (static_cast<float>(dot.raw) / 65536.0f + 1.0f) * 2.0f;
    const Fixed s = FixedMath::sqrt(Fixed::fromFloat(std::bit_cast<std::uint32_t>(s2)));
    if (s.raw == 0) {
        // Opposite vectors: every axis perpendicular to p turns it into q; the formula below
        // would divide by zero. A particle file's emission axis can point straight down.
        const Vec3 half = perpendicularTo(p);
        return Quaternion{half.x, half.y, half.z, Fixed{}};
    }
    const Fixed two = Fixed::fromInt(2);
    return Quaternion{axis.x / s, axis.y / s, axis.z / s, s / two};
}
