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

Vec3 normalized(Vec3 v) {
    v.normalize();
    return v;
}

TEST(VectorTest, NormalizeByBisectionGivesTheKnownRawValues) {
    struct Case { const char* what; Vec3 in; Vec3 want; };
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

TEST(VectorTest, NormalizeKeepsDirectionAndUnitLength) {
    const Vec3 inputs[] = {{whole(-7), raw(12345), whole(300)}, {raw(5), raw(-9), raw(2)},
                           {whole(20000), whole(-20000), whole(1)}};
    for (const Vec3& in : inputs) {
        const Vec3 n = normalized(in);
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
    Vec3 c = a;
    c.scaleInPlace(whole(-1));
    EXPECT_EQ(c, a.negate());
    c.set(whole(9), whole(8), whole(7));
    EXPECT_EQ(c, (Vec3{whole(9), whole(8), whole(7)}));
    // A ball falling at 45 degrees onto a floor with normal +y bounces up at 45 degrees.
    EXPECT_EQ(Vec3::reflect({whole(1), whole(-1), {}}, {{}, kFixedOne, {}}), (Vec3{whole(1), whole(1), {}}));
}

TEST(VectorTest, ColourFromArgbAndDefaults) {
    EXPECT_EQ(Vec4::fromArgb(0x80FF4000u), (Vec4{whole(255), whole(64), whole(0), whole(128)}));
    EXPECT_EQ(Vec4{}, (Vec4{{}, {}, {}, kFixedOne}));
    EXPECT_EQ(Vec4::fromArgb(0xFFFFFFFFu).sub(Vec4::fromArgb(0x01010101u)),
              (Vec4{whole(254), whole(254), whole(254), whole(254)}));
    EXPECT_EQ(Vec3{}, (Vec3{Fixed{}, Fixed{}, Fixed{}}));
}

}  // namespace
