#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Normalize.h"

// A 2D vector of Fixed components, zero unless set.
struct Vec2 {
    Fixed x, y;

    constexpr Vec2 add(Vec2 b) const { return {x + b.x, y + b.y}; }
    constexpr Vec2 sub(Vec2 b) const { return {x - b.x, y - b.y}; }
    constexpr Vec2 scale(Fixed s) const { return {x * s, y * s}; }
    // In place, without division: the largest component is prescaled into [1.0, 2.0), then the
    // length is brought to 1.0 by 16 halving steps. A zero vector stays zero.
    constexpr void normalize() {
        std::int32_t z = 0;
        normalize_detail::normalize(x.raw, y.raw, z);
    }

    constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return a.add(b); }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return a.sub(b); }
