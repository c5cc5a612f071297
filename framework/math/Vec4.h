#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

// A 4D vector of Fixed, (0, 0, 0, 1.0) unless set. As a colour it holds r, g, b, a in x, y,
// z, w, each channel on the scale 0 to 255.0 (not 0 to 1.0).
struct Vec4 {
    Fixed x, y, z;
    Fixed w = kFixedOne;

    // From a packed 0xAARRGGBB colour: each byte becomes a whole number 0 to 255.0.
    static constexpr Vec4 fromArgb(std::uint32_t argb) {
        return {channel(argb >> 16), channel(argb >> 8), channel(argb), channel(argb >> 24)};
    }

    constexpr Vec4 add(Vec4 b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    constexpr Vec4 sub(Vec4 b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }

    constexpr bool operator==(const Vec4&) const = default;

private:
    static constexpr Fixed channel(std::uint32_t shifted) {
        return Fixed::fromRaw(static_cast<std::int32_t>((shifted & 0xFFu) << 16));
    }
};

constexpr Vec4 operator+(Vec4 a, Vec4 b) { return a.add(b); }
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return a.sub(b); }
