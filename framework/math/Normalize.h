#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

// The normalisation shared by Vec2 and Vec3. It uses neither division nor square root: the
// components are prescaled by a power of two so that the largest magnitude lies in [1.0, 2.0),
// then the scale factor is found by bisection from 1.0 in steps of 1/2, 1/4, ... 1/65536,
// guided by whether the squared length is above or below 1.0.
namespace normalize_detail {

// Prescales components[0..count) in place. A zero vector stays zero.
constexpr void prescale(Fixed* components, int count) {
    std::uint32_t m = 0;
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<std::uint32_t>(components[i].raw);
        m |= components[i].raw < 0 ? 0u - u : u;     // |INT32_MIN| is 0x80000000 as unsigned
    }
    // Index of the highest set bit, found by halving the search range.
    int h = (m & 0xFFFF0000u) ? 16 : 0;
    if (m & (0xFF00u << h)) h += 8;
    if (m & (0xF0u << h)) h += 4;
    if (m & (0xCu << h)) h += 2;
    if (m & (0x2u << h)) h += 1;
    for (int i = 0; i < count; ++i) {
        if (h < 16)
            components[i].raw = static_cast<std::int32_t>(static_cast<std::uint32_t>(components[i].raw) << (16 - h));
        else
            components[i].raw >>= (h - 16);          // arithmetic
    }
}

constexpr void bisect(Fixed* c, int count) {
    Fixed d[3] = {};
    for (int i = 0; i < count; ++i) d[i] = c[i];
    for (int pass = 0; pass < 16; ++pass) {
        Fixed lengthSquared{};
        for (int i = 0; i < count; ++i) lengthSquared = lengthSquared + c[i] * c[i];
        for (int i = 0; i < count; ++i) d[i].raw >>= 1;
        if (lengthSquared == kFixedOne) return;
        const bool tooLong = lengthSquared > kFixedOne;
        for (int i = 0; i < count; ++i) c[i] = tooLong ? c[i] - d[i] : c[i] + d[i];
    }
}

constexpr void normalize(Fixed* components, int count) {
    prescale(components, count);
    bisect(components, count);
}

}  // namespace normalize_detail
