#pragma once

#include <cmath>
#include <cstdint>

#include "framework/math/Fixed.h"

// 16.16 values written as decimals in the tests. fx truncates toward zero, as the game's own
// conversions do: fx(1.5) is raw 0x18000, fx(-0.00001) is raw 0. Values outside the 16.16
// range are not for it.
constexpr Fixed fx(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(v * 65536.0)); }
// The nearest 16.16 value, for values computed in double (sines, unit vectors) whose
// truncation would lean every one of them toward zero.
inline Fixed fxNearest(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(std::lround(v * 65536.0))); }
constexpr Fixed whole(std::int32_t n) { return Fixed::fromInt(n); }
// The exact decimal value of a 16.16 number, for messages and tolerances.
constexpr double toDouble(Fixed f) { return f.raw / 65536.0; }
