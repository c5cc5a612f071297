#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

// The normalisation shared by Vec2 and Vec3 (a Vec2 is a Vec3 with z = 0, which changes
// nothing below). It uses neither division nor square root: the components are prescaled by a
// power of two so that the largest magnitude lies in [1.0, 2.0), then the scale factor is found
// by bisection from 1.0 in steps of 1/2, 1/4, ... 1/65536, guided by whether the squared length
// before each step is above or below 1.0; exactly 1.0 stops at once. A zero vector stays zero.
// Written on scalars so that the whole loop stays in registers.
namespace normalize_detail {

constexpr std::int32_t square(std::int32_t v) {
    return static_cast<std::int32_t>((std::int64_t{v} * v) >> 16);   // Fixed::mul
}

constexpr void normalize(std::int32_t& x, std::int32_t& y, std::int32_t& z) {
    const auto magnitude = [](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return v < 0 ? 0u - u : u;                  // |INT32_MIN| is 0x80000000 as unsigned
    };
    const std::uint32_t m = magnitude(x) | magnitude(y) | magnitude(z);
    // Index of the highest set bit, found by halving the search range.
    int h = (m & 0xFFFF0000u) ? 16 : 0;
    if (m & (0xFF00u << h)) h += 8;
    if (m & (0xF0u << h)) h += 4;
    if (m & (0xCu << h)) h += 2;
    if (m & (0x2u << h)) h += 1;
    const auto prescale = [h](std::int32_t v) {
        if (h < 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << (16 - h));
        return v >> (h - 16);                       // arithmetic
    };
    std::uint32_t cx = static_cast<std::uint32_t>(prescale(x));
    std::uint32_t cy = static_cast<std::uint32_t>(prescale(y));
    std::uint32_t cz = static_cast<std::uint32_t>(prescale(z));
    std::int32_t dx = static_cast<std::int32_t>(cx);
    std::int32_t dy = static_cast<std::int32_t>(cy);
    std::int32_t dz = static_cast<std::int32_t>(cz);
    for (int pass = 0; pass < 16; ++pass) {
        const auto lengthSquared = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(square(static_cast<std::int32_t>(cx))) +
            static_cast<std::uint32_t>(square(static_cast<std::int32_t>(cy))) +
            static_cast<std::uint32_t>(square(static_cast<std::int32_t>(cz))));
        dx >>= 1;
        dy >>= 1;
        dz >>= 1;
        if (lengthSquared == kFixedOne.raw) break;
        // All ones when the vector is too long: (d ^ sign) - sign is then -d, else d.
        // Taken from the sign bit rather than a comparison: the direction is unpredictable.
        const auto sign = static_cast<std::uint32_t>((std::int64_t{kFixedOne.raw} - lengthSquared) >> 63);
        cx += (static_cast<std::uint32_t>(dx) ^ sign) - sign;
        cy += (static_cast<std::uint32_t>(dy) ^ sign) - sign;
        cz += (static_cast<std::uint32_t>(dz) ^ sign) - sign;
    }
    x = static_cast<std::int32_t>(cx);
    y = static_cast<std::int32_t>(cy);
    z = static_cast<std::int32_t>(cz);
}

}  // namespace normalize_detail
