/*
 * Pins down the arithmetic of the 16.16 Fixed type at the raw-integer level, where 1.0 is 65536.
 * Most checks compare raw values exactly, because rounding direction and overflow behaviour are
 * what they test. Products round down, quotients round toward zero, and results too large for 32
 * bits wrap, while division by zero saturates. Conversions from float come in two kinds that treat
 * out-of-range input differently: fromFloat wraps, scaledFloatToRaw saturates.
 */
#include "framework/math/Fixed.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

// fromFloat takes the 32-bit pattern of a float, not its value; fromFloatValue takes the float
// itself.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(FixedTest, ProductsFloorAndQuotientsTruncate) {
    struct Case { const char* what; std::int32_t got; std::int32_t want; };
    // A product is the 64-bit raw product divided by 65536: -0x8000 x 1 is -0.5 after scaling and
    // floors to -1. A quotient scales the dividend first: -65536 / 131072 is also -0.5 but
    // truncates to 0. Wrapping keeps the low 32 bits, so 256 x 256, raw 2^32, becomes 0.
    const Case cases[] = {
        {"negative product floors",    Fixed::fromRaw(-0x8000).mul(Fixed::fromRaw(1)).raw, -1},
        {"positive product floors",    Fixed::fromRaw(0x8000).mul(Fixed::fromRaw(1)).raw,   0},
        {"product of whole numbers",   (Fixed::fromInt(-3) * Fixed::fromInt(7)).raw,        -21 * 65536},
        {"oversized product wraps",    (Fixed::fromInt(256) * Fixed::fromInt(256)).raw,     0},
        {"quotient truncates",         Fixed::fromRaw(-1).div(Fixed::fromInt(2)).raw,       0},
        {"negative quotient",          (Fixed::fromInt(-7) / Fixed::fromInt(2)).raw,        -0x38000},
        {"oversized quotient wraps",   Fixed::fromInt(256).div(Fixed::fromRaw(1)).raw,      0},
        {"integer division truncates", Fixed::fromRaw(-3).divInt(2).raw,                   -1},
        {"min by -1 wraps, no trap",   Fixed::fromRaw(INT32_MIN).divInt(-1).raw,   INT32_MIN},
        {"integer product wraps",      Fixed::fromInt(0x4000).mulInt(4).raw,                0},
        {"negation of the minimum",    Fixed::fromRaw(INT32_MIN).neg().raw,         INT32_MIN},
        {"sum wraps",                  (Fixed::fromRaw(INT32_MAX) + Fixed::fromRaw(1)).raw, INT32_MIN},
        {"difference wraps",           (Fixed::fromRaw(INT32_MIN) - Fixed::fromRaw(1)).raw, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(FixedTest, DivisionByZeroSaturatesToTheDividendsSign) {
    EXPECT_EQ(Fixed::fromInt(5).div(Fixed{}).raw, INT32_MAX);
    EXPECT_EQ(Fixed::fromRaw(-1).div(Fixed{}).raw, INT32_MIN);
    EXPECT_EQ(Fixed{}.div(Fixed{}).raw, 0);
    EXPECT_EQ(Fixed::fromInt(5).divInt(0).raw, INT32_MAX);
    EXPECT_EQ(Fixed::fromInt(-5).divInt(0).raw, INT32_MIN);
    EXPECT_EQ(Fixed{}.divInt(0).raw, 0);
    // Constant evaluation rejects a division by zero, so this compiles only while div handles a
    // zero divisor before dividing.
    static_assert(Fixed::fromInt(1).div(Fixed{}).raw == INT32_MAX, "usable in constant expressions");
}

TEST(FixedTest, FromFloatIsTheBitLevelTruncation) {
    struct Case { float in; std::int32_t want; };
    // 49152 x 65536 is 0xC0000000, which reads as -16384 x 65536 in a signed 32-bit integer.
    // 1.0e12f gives 0 because its lowest mantissa bit is worth 2^16, so the scaled value is a
    // multiple of 2^32. Infinities and NaN also give 0.
    const Case cases[] = {
        {1.5f, 0x18000},
        {-1.5f, -0x18000},
        {0.00003f, 1},
        {-0.00003f, -1},
        {0.99999994f, 0xFFFF},
        {49152.0f, -16384 * 65536},                      // wraps modulo 2^32
        {1.0e12f, 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::denorm_min(), 0},
        {0.0f, 0},
        {-0.0f, 0},
        {-32768.0f, INT32_MIN},
        {0.00001f, 0},                                   // below 1/65536 truncates to 0
    };
    for (const Case& c : cases) EXPECT_EQ(Fixed::fromFloat(bits(c.in)).raw, c.want) << c.in;
}

TEST(FixedTest, FromFloatEqualsTimes65536TruncatedInsideTheRange) {
    // A sweep over many magnitudes and both signs: the file reader relies on this identity.
    for (float f = 1.0e-5f; f < 32768.0f; f *= 1.37f) {
        for (const float v : {f, -f}) {
            // Multiplying by 65536 only changes the exponent, so the cast is the sole rounding
            // step. The loop bound keeps the product below 2^31 in magnitude, where the cast is
            // defined.
            const auto want = static_cast<std::int32_t>(v * 65536.0f);
            EXPECT_EQ(Fixed::fromFloat(bits(v)).raw, want) << v;
            EXPECT_EQ(Fixed::fromFloatValue(v).raw, want) << v;
        }
    }
}

TEST(FixedTest, FloatFactorsTruncateAndSaturate) {
    EXPECT_EQ(Fixed::fromInt(3).mulFloat(0.5f).raw, 0x18000);
    EXPECT_EQ(Fixed::fromRaw(-1).mulFloat(0.5f).raw, -1);                 // mul floors
    EXPECT_EQ(Fixed::fromInt(1).addFloat(-0.25f).raw, 0xC000);
    Fixed a = Fixed::fromInt(2);
    a.mulFloatInPlace(1.5f);
    EXPECT_EQ(a.raw, 0x30000);
    // Out-of-contract factors: the scaled value saturates instead of wrapping or being UB.
    EXPECT_EQ(Fixed::scaledFloatToRaw(1.0e9f), INT32_MAX);
    EXPECT_EQ(Fixed::scaledFloatToRaw(-1.0e9f), INT32_MIN);
    EXPECT_EQ(Fixed::scaledFloatToRaw(std::numeric_limits<float>::quiet_NaN()), 0);
    // Infinity saturates here, although fromFloat turns it into 0.
    EXPECT_EQ(Fixed::scaledFloatToRaw(std::numeric_limits<float>::infinity()), INT32_MAX);
    EXPECT_EQ(Fixed::fromInt(0).addFloat(1.0e9f).raw, INT32_MAX);
}

TEST(FixedTest, EqualIsExactEquality) {
    // Raw 7 and 8 are only 1/65536 apart and still count as different: there is no tolerance.
    EXPECT_TRUE(Fixed::fromRaw(7).equal(Fixed::fromRaw(7)));
    EXPECT_FALSE(Fixed::fromRaw(7).equal(Fixed::fromRaw(8)));
    // These differ by 2^31: a wrapped "absolute difference" would read the gap as negative.
    EXPECT_FALSE(Fixed::fromRaw(INT32_MIN).equal(Fixed::fromRaw(0)));
    EXPECT_FALSE(Fixed::fromRaw(INT32_MAX).equal(Fixed::fromRaw(-1)));
}

}  // namespace
