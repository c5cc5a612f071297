#pragma once

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Normalize.h"

// A 3D vector of Fixed components, zero unless set. Sums wrap; products are Fixed::mul.
struct Vec3 {
    Fixed x, y, z;

    constexpr void set(Fixed nx, Fixed ny, Fixed nz) { x = nx; y = ny; z = nz; }

    constexpr Vec3 add(Vec3 b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr Vec3 sub(Vec3 b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr Vec3 negate() const { return {-x, -y, -z}; }
    constexpr Vec3 scale(Fixed s) const { return {x * s, y * s, z * s}; }
    constexpr void scaleInPlace(Fixed s) { *this = scale(s); }
    // Each component by Fixed::div, so a zero divisor saturates per component.
    constexpr Vec3 divide(Fixed s) const { return {x / s, y / s, z / s}; }
    constexpr Fixed dot(Vec3 b) const { return x * b.x + y * b.y + z * b.z; }
    // Mind the order: this is b x a in the usual notation, so X.cross(Y) is -Z. Look-at, the
    // ray-triangle test and the shortest-arc rotation are written for this order.
    constexpr Vec3 cross(Vec3 b) const {
        return {z * b.y - y * b.z, x * b.z - z * b.x, y * b.x - x * b.y};
    }
    // In place, without division: prescale into [1.0, 2.0), then 16 halving steps on the
    // length. A zero vector stays zero. (3.0, 4.0, 0) becomes raw (39322, 52429, 0).
    constexpr void normalize() {
        normalize_detail::normalize(x.raw, y.raw, z.raw);
    }

    // v - 2 (v . n) n for a unit normal n: t = v . -n doubled with wrap-around, then n t + v.
    static constexpr Vec3 reflect(Vec3 v, Vec3 n) {
        const Fixed t = Fixed::fromRaw(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(v.dot(n.negate()).raw) * 2u));
        return n.scale(t).add(v);
    }

    // out := v as a row times the upper-left 3 x 3 of m (no translation).
    static constexpr void rotate(Vec3& out, const Matrix4& m, Vec3 v) {
        out = {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8],
               v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
               v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
    }
    // FixedMath::transformDirection of a, then of b, by m.
    static void rotatePair(Vec3 a, Vec3 b, const Matrix4& m, Vec3& outA, Vec3& outB);

    constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return a.add(b); }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return a.sub(b); }
constexpr Vec3 operator-(Vec3 a) { return a.negate(); }
