#pragma once

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"

// A rotation as (x, y, z, w), w the scalar part; the identity (0, 0, 0, 1.0) unless set.
struct Quaternion {
    Fixed x, y, z;
    Fixed w = kFixedOne;

    // The Hamilton product q1 x q2, by the eight-product factorisation (every product by
    // Fixed::mul, sums wrapping, each halving by Fixed::divInt, which truncates toward zero).
    // The engine's vector rotation and the animation's combination of rest and sampled
    // rotations depend on these exact roundings.
    static constexpr Quaternion multiply(Quaternion q1, Quaternion q2) {
        const Fixed p1 = (q1.x + q1.w) * (q2.x + q2.w);
        const Fixed p2 = (q1.z - q1.y) * (q2.y - q2.z);
        const Fixed p3 = (q1.w - q1.x) * (q2.y + q2.z);
        const Fixed p4 = (q1.y + q1.z) * (q2.w - q2.x);
        const Fixed p5 = (q1.x + q1.z) * (q2.x + q2.y);
        const Fixed p6 = (q1.x - q1.z) * (q2.x - q2.y);
        const Fixed p7 = (q1.y + q1.w) * (q2.w - q2.z);
        const Fixed p8 = (q1.w - q1.y) * (q2.w + q2.z);
        Quaternion r;
        r.w = p2 + (-p5 - p6 + p7 + p8).divInt(2);
        r.x = p1 - (p5 + p6 + p7 + p8).divInt(2);
        r.y = p3 + (p5 - p6 + p7 - p8).divInt(2);
        r.z = p4 + (p5 - p6 - p7 + p8).divInt(2);
        return r;
    }

    constexpr void copy(Quaternion from) { *this = from; }

    // The rotation that turns the unit vector p into the unit vector q, of unit length. Within
    // 0.1 radians of opposite, where the half-angle formula loses its precision (and divides by
    // zero at exactly opposite), it is the half turn about an axis perpendicular to p followed
    // by the short arc from -p to q.
    static Quaternion shortestArc(Vec3 p, Vec3 q);

    constexpr bool operator==(const Quaternion&) const = default;
};
