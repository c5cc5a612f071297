/*
 * Pins the arithmetic of the fixed-point vectors down to single raw units. Normalisation gets
 * three views: known raw results, a bit-for-bit match with a plain reference version, and a
 * comparison with floating point for direction and length. The remaining tests fix the operand
 * order of the cross product, the saturating divide, reflection, and the unpacking of packed
 * colours.
 */
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "framework/math/Fixed.h"
#include "framework/math/Vec2.h"
#include "framework/math/Vec3.h"
#include "framework/math/Vec4.h"
#include "testing/FixedLiterals.h"

namespace {

Fixed raw(std::int32_t r) { return Fixed::fromRaw(r); }

// normalize works in place, so a by-value copy leaves the constant table entries untouched.
Vec3 normalized(Vec3 v) {
    v.normalize();
    return v;
}

TEST(VectorTest, NormalizeByBisectionGivesTheKnownRawValues) {
    struct Case { const char* what; Vec3 in; Vec3 want; };
    // Expected values are the nearest raw units: 0.6 x 65536 = 39321.6 gives 39322, 0.8 x 65536 =
    // 52428.8 gives 52429, and 1 / sqrt(3) gives 37837. The two single-axis extremes prescale to
    // exactly -1.0: -1 shifted up by 16 and INT32_MIN shifted down by 15 are both -65536.
    const Case cases[] = {
        {"3-4-5", {whole(3), whole(4), {}}, {raw(39322), raw(52429), {}}},
        {"diagonal", {kFixedOne, kFixedOne, kFixedOne}, {raw(37837), raw(37837), raw(37837)}},
        {"long axis", {{}, whole(10), {}}, {{}, kFixedOne, {}}},
        {"zero stays zero", {}, {}},
        // Prescaled to exactly 1.0: the first pass sees length 1.0 and stops unchanged.
        {"unit axis", {kFixedOne, {}, {}}, {kFixedOne, {}, {}}},
        {"one raw unit", {{}, {}, raw(-1)}, {{}, {}, -kFixedOne}},
        {"most negative value", {raw(INT32_MIN), {}, {}}, {-kFixedOne, {}, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(normalized(c.in), c.want) << c.what;
}

// The normalisation step by step as the game defines it, written plainly: prescale by the
// highest set bit, then 16 passes that halve the step by an arithmetic shift (which floors, so
// an odd negative step moves by one more than a truncating halving would).
Vec3 referenceNormalized(Vec3 v) {
    // 64 bits are needed because negating INT32_MIN does not fit in 32.
    std::int64_t c[3] = {v.x.raw, v.y.raw, v.z.raw};
    std::uint32_t m = 0;
    // The highest set bit of the OR is that of the largest magnitude, so one scan serves all three
    // components.
    for (const std::int64_t k : c) m |= static_cast<std::uint32_t>(k < 0 ? -k : k);
    int h = 0;
    for (int bit = 31; bit >= 0; --bit) {
        if (m & (1u << bit)) {
            h = bit;
            break;
        }
    }
    for (std::int64_t& k : c) {
        // Moves the highest bit to bit 16, which puts the largest component between 1.0 and 2.0 in
        // magnitude. For (3, 4, 0) the bit is 18, so a shift right by 2 gives (0.75, 1.0, 0). The
        // upward case multiplies, as left-shifting a negative value is not defined before C++20.
        const std::int64_t scaled = h < 16 ? k * (std::int64_t{1} << (16 - h)) : k >> (h - 16);
        k = static_cast<std::int32_t>(static_cast<std::uint32_t>(scaled));
    }
    // The step starts as the prescaled vector and is halved each pass. Adding or subtracting it
    // changes the length while keeping the direction, apart from rounding.
    std::int64_t d[3] = {c[0], c[1], c[2]};
    for (int pass = 0; pass < 16; ++pass) {
        std::int64_t length = 0;
        // This is the squared length, with each square floored before summing. No root is needed,
        // because the square is 1.0 exactly when the length is.
        for (const std::int64_t k : c) length += (k * k) >> 16;
        length = static_cast<std::int32_t>(static_cast<std::uint32_t>(length));
        // A positive step eventually reaches 0, but a negative one stops at -1, since -1 >> 1 is
        // -1. Mixed signs therefore differ in their last units, which is why the cases below
        // include them.
        for (std::int64_t& k : d) k >>= 1;
        if (length == 65536) break;
        for (int i = 0; i < 3; ++i) c[i] += length > 65536 ? -d[i] : d[i];
    }
    return {raw(static_cast<std::int32_t>(c[0])), raw(static_cast<std::int32_t>(c[1])),
            raw(static_cast<std::int32_t>(c[2]))};
}

TEST(VectorTest, NormalizeMatchesTheShiftAndHalveStepsBitForBit) {
    struct Case { const char* what; Vec3 in; };
    const Case cases[] = {
        {"all negative", {whole(-3), whole(-4), whole(-12)}},
        {"mixed signs", {whole(5), whole(-7), raw(-12345)}},
        {"negative odd raw values", {raw(-77777), raw(33333), raw(-1)}},
        {"tiny negative", {raw(-3), raw(-4), {}}},
        {"tiny mixed", {raw(1), raw(-2), raw(2)}},
        {"tiny against large", {raw(-1), whole(100), raw(7)}},
        {"negative x only", {whole(-9), {}, {}}},
        {"just below one", {raw(-65535), raw(65535), raw(-65535)}},
        {"large negative", {whole(-30000), whole(-20000), whole(10000)}},
        {"highest bit below 16", {raw(-0x7FFF), raw(0x1234), raw(-0x0FFF)}},
        {"highest bit above 16", {raw(-0x12345678), raw(0x0ABCDEF0), raw(-0x00FEDCBA)}},
    };
    for (const Case& c : cases) EXPECT_EQ(normalized(c.in), referenceNormalized(c.in)) << c.what;
    Vec2 v{raw(-77777), raw(33333)};
    v.normalize();
    // The two-component version must agree with the three-component steps when z is zero.
    const Vec3 want = referenceNormalized({raw(-77777), raw(33333), {}});
    EXPECT_EQ(v, (Vec2{want.x, want.y}));
}

TEST(VectorTest, NormalizeKeepsDirectionAndUnitLength) {
    const Vec3 inputs[] = {{whole(-7), raw(12345), whole(300)}, {raw(5), raw(-9), raw(2)},
                           {whole(20000), whole(-20000), whole(1)}};
    for (const Vec3& in : inputs) {
        const Vec3 n = normalized(in);
        // The raw scale cancels in the quotient, so raw lengths can be used directly. The
        // tolerance of 1e-4 is about 6.5 raw units.
        const double len = std::hypot(in.x.raw, in.y.raw, in.z.raw);
        EXPECT_NEAR(n.x.raw / 65536.0, in.x.raw / len, 1e-4);
        EXPECT_NEAR(n.y.raw / 65536.0, in.y.raw / len, 1e-4);
        EXPECT_NEAR(n.z.raw / 65536.0, in.z.raw / len, 1e-4);
    }
    Vec2 v{whole(3), whole(-4)};
    v.normalize();
    EXPECT_EQ(v, (Vec2{raw(39322), raw(-52429)}));
}

TEST(VectorTest, CrossIsTheOperandCrossedWithTheObject) {
    const Vec3 x{kFixedOne, {}, {}};
    const Vec3 y{{}, kFixedOne, {}};
    // x.cross(y) computes y x x, hence -z where the usual reading would give +z. Callers that
    // build normals must order their operands accordingly.
    EXPECT_EQ(x.cross(y), (Vec3{{}, {}, -kFixedOne}));
    EXPECT_EQ(y.cross(x), (Vec3{{}, {}, kFixedOne}));
}

TEST(VectorTest, ArithmeticAndReflection) {
    const Vec3 a{whole(1), whole(2), whole(3)};
    const Vec3 b{whole(4), whole(-5), whole(6)};
    EXPECT_EQ(a.sub(b), (Vec3{whole(-3), whole(7), whole(-3)}));
    EXPECT_EQ(a.dot(b), whole(4 - 10 + 18));
    EXPECT_EQ(a.scale(Fixed::fromRaw(0x8000)), (Vec3{raw(0x8000), whole(1), raw(0x18000)}));
    EXPECT_EQ(b.divide(whole(2)), (Vec3{whole(2), raw(-0x28000), whole(3)}));
    // A zero divisor saturates per component instead of trapping.
    EXPECT_EQ((Vec3{whole(1), whole(-1), {}}).divide(Fixed{}), (Vec3{raw(INT32_MAX), raw(INT32_MIN), {}}));
    // Works on a copy, because a is still needed for the comparison with negate.
    Vec3 c = a;
    c.scaleInPlace(whole(-1));
    EXPECT_EQ(c, a.negate());
    c.set(whole(9), whole(8), whole(7));
    EXPECT_EQ(c, (Vec3{whole(9), whole(8), whole(7)}));
    // A ball falling at 45 degrees onto a floor with normal +y bounces up at 45 degrees.
    EXPECT_EQ(Vec3::reflect({whole(1), whole(-1), {}}, {{}, kFixedOne, {}}), (Vec3{whole(1), whole(1), {}}));
}

TEST(VectorTest, ColourFromArgbAndDefaults) {
    // The packed bytes run alpha, red, green, blue from the top, while the vector holds red,
    // green, blue, alpha. Components stay on the 0 to 255 scale: 0x80 becomes 128.0, not 0.5.
    EXPECT_EQ(Vec4::fromArgb(0x80FF4000u), (Vec4{whole(255), whole(64), whole(0), whole(128)}));
    EXPECT_EQ(Vec4{}, (Vec4{{}, {}, {}, kFixedOne}));
    // The subtraction covers the fourth component as well: 255 - 1 = 254 in all four.
    EXPECT_EQ(Vec4::fromArgb(0xFFFFFFFFu).sub(Vec4::fromArgb(0x01010101u)),
              (Vec4{whole(254), whole(254), whole(254), whole(254)}));
    EXPECT_EQ(Vec3{}, (Vec3{Fixed{}, Fixed{}, Fixed{}}));
}

}  // namespace
