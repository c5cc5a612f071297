#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class Device3D;

// The named presets over the device's render states that the 3D scene files, the particles and
// the trail ribbons store as numbers.
namespace BlendMode {
inline constexpr std::int32_t kOpaque = 1;
inline constexpr std::int32_t kAlphaTest = 2;            // alpha blend, alpha-tested at the reference
inline constexpr std::int32_t kAlpha = 4;
inline constexpr std::int32_t kDestinationColour = 8;    // no depth writes
inline constexpr std::int32_t kAdditive = 16;            // no depth writes
}  // namespace BlendMode

namespace ShadeMode {
inline constexpr std::int32_t kFlat = 1;
inline constexpr std::int32_t kFlat2 = 2;
inline constexpr std::int32_t kSmooth4 = 4;
inline constexpr std::int32_t kSmooth = 8;               // what every unknown mode becomes
}  // namespace ShadeMode

// Writes, in this order, blending (4), source factor (5), destination factor (6), depth
// writes (15) and the alpha reference (39, a Fixed state):
//   1 opaque          off, one, zero, on, 0
//   2 alpha test      on, source alpha, one minus source alpha, on, getAlphaReference()
//   4 alpha blend     on, source alpha, one minus source alpha, on, 0
//   8 dest. colour    on, destination colour, one minus source alpha, off, 0
//   16 additive       on, source alpha, one, off, 0
// Any other mode, or a null device, writes nothing.
void applyBlendMode(Device3D* device, std::int32_t mode);
// Sets shading (state 2) to the mode for 1, 2 and 4, and to 8 (smooth) for every other mode.
// A null device is ignored.
void applyShadeMode(Device3D* device, std::int32_t mode);

// The alpha-test reference of blend mode 2: 0.8 truncated (raw 52428), fixed for the whole run.
Fixed getAlphaReference();

// The colour key that every 16-bit texture's surface is given when it is loaded, and its
// switch. Both are 0 (off) until the game sets them, before the first texture load.
void setColorKey(std::uint32_t colour);
// Keeps the low 8 bits of flag.
void setColorKeyEnabled(std::int32_t flag);
std::uint32_t getColorKey();
std::uint8_t getColorKeyEnabled();
