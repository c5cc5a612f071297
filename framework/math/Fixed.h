#pragma once

#include <bit>
#include <compare>
#include <cstdint>

// A 16.16 fixed-point number: raw / 65536, so 1.0 is 0x10000. The number type of every
// position, angle, time factor, scale and colour in the game.
//
// Every operation is total: sums, products and quotients wrap modulo 2^32 (the low 32 bits
// are kept), nothing traps, and a division by zero gives a stated saturated value. Signed
// overflow never happens inside: wrapping is done in uint32_t, products and quotients in
// 64 bits.
struct Fixed {
    std::int32_t raw = 0;

    static constexpr Fixed fromRaw(std::int32_t r) { return Fixed{r}; }
    static constexpr Fixed fromInt(std::int32_t n) { return fromRaw(wrap(std::uint32_t(n) << 16)); }

    // The bit-level conversion of an IEEE single (given as its 32 bits): truncates toward
    // zero. Zero, denormals, infinities and NaNs give 0; magnitudes from 32768.0 wrap modulo
    // 2^32 (49152.0 gives -16384.0); magnitudes of 2^39 and above give 0. Inside +-32768.0 it
    // equals the float times 65536 truncated toward zero, which is how file values are read.
    static constexpr Fixed fromFloat(std::uint32_t bits);
    // The same conversion of a float value (for constants written in code).
    static constexpr Fixed fromFloatValue(float f) { return fromFloat(std::bit_cast<std::uint32_t>(f)); }

    // f x 65536 truncated toward zero, saturated to the 32-bit range (NaN gives 0). Used where a
    // float result is brought back to 16.16 and a wrap would turn a large value into a small one.
    static constexpr std::int32_t scaledFloatToRaw(float f);

    constexpr Fixed add(Fixed b) const { return fromRaw(wrap(std::uint32_t(raw) + std::uint32_t(b.raw))); }
    constexpr Fixed sub(Fixed b) const { return fromRaw(wrap(std::uint32_t(raw) - std::uint32_t(b.raw))); }
    // -(-32768.0) stays -32768.0.
    constexpr Fixed neg() const { return fromRaw(wrap(0u - std::uint32_t(raw))); }
    // 64-bit product shifted right by 16: floors toward minus infinity; low 32 bits kept.
    constexpr Fixed mul(Fixed b) const {
        return fromRaw(static_cast<std::int32_t>((std::int64_t{raw} * b.raw) >> 16));
    }
    // Dividend widened and shifted left by 16, divided with truncation toward zero; low 32
    // bits kept (256.0 / (1/65536) gives 0). A zero divisor gives the largest value of the
    // dividend's sign, and 0 for 0 / 0.
    constexpr Fixed div(Fixed b) const {
        if (b.raw == 0) return saturated(raw);
        return fromRaw(static_cast<std::int32_t>((std::int64_t{raw} * 65536) / b.raw));
    }
    // Plain 32-bit product with wrap-around.
    constexpr Fixed mulInt(std::int32_t n) const {
        return fromRaw(wrap(std::uint32_t(raw) * std::uint32_t(n)));
    }
    // Truncates toward zero. Done in 64 bits: -32768.0 / -1 wraps to -32768.0 where a 32-bit
    // division would trap. A zero divisor saturates as div does.
    constexpr Fixed divInt(std::int32_t n) const {
        if (n == 0) return saturated(raw);
        return fromRaw(static_cast<std::int32_t>(std::int64_t{raw} / n));
    }
    // f x 65536 in single precision, truncated toward zero, then mul. Factors whose scaled value
    // does not fit in 32 bits saturate (NaN counts as 0).
    constexpr Fixed mulFloat(float f) const { return mul(fromRaw(scaledFloatToRaw(f))); }
    constexpr void mulFloatInPlace(float f) { *this = mulFloat(f); }
    // a + (f x 65536 truncated toward zero, saturated as in mulFloat), with wrap-around.
    constexpr Fixed addFloat(float f) const { return add(fromRaw(scaledFloatToRaw(f))); }
    // Exact equality of the two values.
    constexpr bool equal(Fixed b) const { return raw == b.raw; }

    constexpr float toFloat() const { return static_cast<float>(raw) * (1.0f / 65536.0f); }

    constexpr bool operator==(const Fixed&) const = default;
    constexpr auto operator<=>(const Fixed&) const = default;

private:
    static constexpr std::int32_t wrap(std::uint32_t u) { return static_cast<std::int32_t>(u); }
    static constexpr Fixed saturated(std::int32_t sign) {
        return fromRaw(sign > 0 ? INT32_MAX : sign < 0 ? INT32_MIN : 0);
    }
};

constexpr Fixed Fixed::fromFloat(std::uint32_t bits) {
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    if (exponent == 0) return Fixed{};
    const std::uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    // After shifting the mantissa by this much, bit 16 stands for 1.0.
    const std::int32_t shift = static_cast<std::int32_t>(exponent) - 134;
    std::uint32_t magnitude = 0;
    if (shift >= 0) {
        if (shift <= 31) magnitude = mantissa << shift;
    } else if (shift >= -31) {
        magnitude = mantissa >> -shift;
    }
    if (bits & 0x80000000u) magnitude = 0u - magnitude;
    return fromRaw(wrap(magnitude));
}

constexpr std::int32_t Fixed::scaledFloatToRaw(float f) {
    const float scaled = f * 65536.0f;
    if (!(scaled == scaled)) return 0;                  // NaN
    if (scaled >= 2147483648.0f) return INT32_MAX;      // 2^31, exactly representable
    if (scaled <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(scaled);           // truncates toward zero
}

constexpr Fixed operator+(Fixed a, Fixed b) { return a.add(b); }
constexpr Fixed operator-(Fixed a, Fixed b) { return a.sub(b); }
constexpr Fixed operator-(Fixed a) { return a.neg(); }
constexpr Fixed operator*(Fixed a, Fixed b) { return a.mul(b); }
constexpr Fixed operator/(Fixed a, Fixed b) { return a.div(b); }
constexpr Fixed& operator+=(Fixed& a, Fixed b) { return a = a.add(b); }
constexpr Fixed& operator-=(Fixed& a, Fixed b) { return a = a.sub(b); }

inline constexpr Fixed kFixedOne = Fixed::fromRaw(0x10000);
inline constexpr Fixed kPiOver4 = Fixed::fromRaw(51471);   // radians
