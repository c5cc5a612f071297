/*
 * Checks the 16.16 matrix products and the quaternion product and shortest-arc rotation. Points
 * are row vectors, so translations sit in row 3 and a product applies its left operand first.
 * Matrix results are compared raw value for raw value, including when the output is also an
 * operand. Rotations are judged by effect instead: shortestArc builds a quaternion,
 * quatRotateVector turns the first vector with it, and the result must land near the second within
 * a small tolerance.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix3.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vec3.h"
#include "framework/math/FixedMath.h"
#include "testing/FixedLiterals.h"

namespace {

// The offset goes into row 3 because a row vector p * M picks up that row through its implied w of
// 1.0.
Matrix4 translation(std::int32_t x, std::int32_t y, std::int32_t z) {
    Matrix4 m = Matrix4::identity();
    m.at(3, 0) = whole(x);
    m.at(3, 1) = whole(y);
    m.at(3, 2) = whole(z);
    return m;
}

// A quarter turn that takes +x to +y (row-vector).
Matrix4 quarterTurnXToY() {
    // Only the non-zero cells are written, so the rest must start at zero. A 1.0 left at (0, 0)
    // would keep part of x in the turned point.
    Matrix4 m;
    m.at(0, 1) = kFixedOne;
    m.at(1, 0) = -kFixedOne;
    m.at(2, 2) = kFixedOne;
    m.at(3, 3) = kFixedOne;
    return m;
}

Vec3 apply(const Matrix4& m, Vec3 p) { return FixedMath::transformPoint(m, p); }

TEST(MatrixTest, ProductAppliesTheLeftOperandFirst) {
    const Matrix4 move = translation(5, 0, 0);
    const Matrix4 turn = quarterTurnXToY();
    const Vec3 p{kFixedOne, {}, {}};
    // Move then turn: (1,0,0) -> (6,0,0) -> (0,6,0). Turn then move: (0,1,0) -> (5,1,0).
    EXPECT_EQ(apply(Matrix4::multiply(move, turn), p), (Vec3{{}, whole(6), {}}));
    EXPECT_EQ(apply(Matrix4::multiply(turn, move), p), (Vec3{whole(5), kFixedOne, {}}));
    // The general rule behind both worked cases: one combined matrix gives the same point as
    // applying the two in turn.
    EXPECT_EQ(apply(Matrix4::multiply(move, turn), p), apply(turn, apply(move, p)));
}

// An output that is also an operand must not be read after it is overwritten. With left = a, cell
// (3, 0) becomes 2 x -1 + 3 x 3 = 7; cell (3, 1) still needs the old 1 there and would come out as
// 7 if it read the new value.
TEST(MatrixTest, ProductMayBeStoredIntoEitherOperand) {
    Matrix4 a = translation(1, 2, 3);
    // Extra cells outside the plain translation and turn make more of the sums depend on cells
    // that an in-place product could overwrite early.
    a.at(0, 1) = Fixed::fromRaw(0x8000);
    Matrix4 b = quarterTurnXToY();
    b.at(2, 0) = whole(3);
    const Matrix4 want = Matrix4::multiply(a, b);
    Matrix4 left = a;
    Matrix4::multiply(left, left, b);
    Matrix4 right = b;
    Matrix4::multiply(right, a, right);
    EXPECT_EQ(left, want);
    EXPECT_EQ(right, want);

    Matrix3 c = Matrix3::fromMatrix4(a);
    const Matrix3 d = Matrix3::fromMatrix4(b);
    const Matrix3 want3 = Matrix3::multiply(c, d);
    Matrix3::multiply(c, c, d);
    EXPECT_EQ(c, want3);
}

TEST(MatrixTest, ProductsUseFlooredFixedProductsAndWrappingSums) {
    Matrix4 a;
    Matrix4 b;
    a.at(0, 0) = Fixed::fromRaw(-1);
    a.at(0, 1) = Fixed::fromRaw(20000 * 65536);
    b.at(0, 0) = Fixed::fromRaw(0x8000);      // -1/65536 x 0.5 floors to -1/65536
    b.at(1, 0) = Fixed::fromInt(2);           // 20000 x 2 = 40000 wraps
    const Matrix4 r = Matrix4::multiply(a, b);
    // The sum is -1 + 2621440000 = 2621439999, which as a signed 32-bit value is -1673527297. A
    // product truncated toward zero would give 0 for the first term and a result one higher. The
    // expected value is built in unsigned arithmetic because signed overflow is undefined.
    EXPECT_EQ(r.at(0, 0).raw, static_cast<std::int32_t>(-1 + static_cast<std::uint32_t>(40000u * 65536u)));
    // The 3x3 part must keep its rows and columns in place; a transposing copy would put this
    // value at (1, 0).
    const Matrix3 m3 = Matrix3::fromMatrix4(a);
    EXPECT_EQ(m3.at(0, 1), a.at(0, 1));
    EXPECT_EQ(m3.row(0), (Vec3{a.at(0, 0), a.at(0, 1), a.at(0, 2)}));
}

TEST(QuaternionTest, HamiltonProduct) {
    const Quaternion i{kFixedOne, {}, {}, {}};
    const Quaternion j{{}, kFixedOne, {}, {}};
    // Components are listed x, y, z, w. Swapping the operands flips the sign of the result, so
    // these two lines fix the operand order.
    EXPECT_EQ(Quaternion::multiply(i, j), (Quaternion{{}, {}, kFixedOne, {}}));
    EXPECT_EQ(Quaternion::multiply(j, i), (Quaternion{{}, {}, -kFixedOne, {}}));
    EXPECT_EQ(Quaternion::multiply(Quaternion{}, Quaternion{}), Quaternion{});
    // i x i = -1.
    EXPECT_EQ(Quaternion::multiply(i, i), (Quaternion{{}, {}, {}, -kFixedOne}));
    Quaternion copy;
    copy.copy(j);
    EXPECT_EQ(copy, j);
}

// The rotation p -> q, checked by turning p with it.
void expectTurns(Vec3 p, Vec3 q) {
    // Both vectors must have about unit length, since a rotation cannot change p's length to match
    // q.
    const Quaternion r = Quaternion::shortestArc(p, q);
    const Vec3 turned = FixedMath::quatRotateVector(r, p);
    // 64 raw units are about 0.001, which leaves room for rounding in the quaternion and in the
    // turn.
    EXPECT_NEAR(turned.x.raw, q.x.raw, 64);
    EXPECT_NEAR(turned.y.raw, q.y.raw, 64);
    EXPECT_NEAR(turned.z.raw, q.z.raw, 64);
    // The squared length is summed in doubles so the check adds no fixed-point rounding of its
    // own.
    const double norm = (double(r.x.raw) * r.x.raw + double(r.y.raw) * r.y.raw + double(r.z.raw) * r.z.raw +
                         double(r.w.raw) * r.w.raw) / (65536.0 * 65536.0);
    EXPECT_NEAR(norm, 1.0, 1e-3);
}

TEST(QuaternionTest, ShortestArcTurnsTheFirstVectorIntoTheSecond) {
    const Vec3 up{{}, kFixedOne, {}};
    expectTurns(up, {kFixedOne, {}, {}});
    expectTurns(up, {{}, {}, -kFixedOne});
    Vec3 slanted{whole(1), whole(2), whole(-2)};
    slanted.normalize();
    expectTurns(up, slanted);
    EXPECT_EQ(Quaternion::shortestArc(up, up), Quaternion{});   // no turn at all
}

TEST(QuaternionTest, ShortestArcOfOppositeVectorsIsAHalfTurn) {
    // Straight down, as a particle file's axis may be: no division by zero, and a half turn
    // about an axis perpendicular to the first vector.
    const Vec3 up{{}, kFixedOne, {}};
    const Vec3 down{{}, -kFixedOne, {}};
    const Quaternion r = Quaternion::shortestArc(up, down);
    // The w of a rotation is the cosine of half its angle, and cos(90 degrees) is exactly 0.
    EXPECT_EQ(r.w.raw, 0);
    EXPECT_EQ((Vec3{r.x, r.y, r.z}).dot(up).raw, 0);
    expectTurns(up, down);
    // No component is zero here, so no coordinate axis is perpendicular to p and the turn axis has
    // to be derived from p itself.
    Vec3 p{whole(3), whole(-1), whole(2)};
    p.normalize();
    expectTurns(p, p.negate());
    expectTurns({kFixedOne, {}, {}}, {-kFixedOne, {}, {}});
}

// Near a half turn, 1 + dot almost vanishes. At 0.006 off it is about 0.000018, roughly one raw
// unit, so a single unit of rounding in the dot product can swing a result derived from it.
TEST(QuaternionTest, ShortestArcOfNearlyOppositeVectorsKeepsLengths) {
    // Targets just off the opposite of p, as an emission axis a little off straight down: the
    // turned p keeps its length and lands on the target direction.
    struct Case { const char* what; Vec3 p; Vec3 q; };
    const auto unit = [](double x, double y, double z) {
        Vec3 v{fxNearest(x), fxNearest(y), fxNearest(z)};
        v.normalize();
        return v;
    };
    const Vec3 up = unit(0, 1, 0);
    const Case cases[] = {
        {"0.006 off down toward +x", up, unit(0.006, -1, 0)},
        {"0.006 off down toward -z", up, unit(0, -1, -0.006)},
        {"0.008 off down, slanted", up, unit(0.0057, -1, 0.0057)},
        {"0.01 off down", up, unit(-0.01, -1, 0)},
        {"0.003 off down", up, unit(0.003, -1, 0)},
        {"0.05 off down", up, unit(0.05, -1, 0.02)},
        {"0.09 off down", up, unit(0, -1, 0.09)},
        {"0.14 off down", up, unit(-0.1, -1, 0.1)},
        {"0.008 off -x", unit(1, 0, 0), unit(-1, 0.008, 0)},
        {"slanted, 0.007 off opposite", unit(0.6, 0, 0.8), unit(-0.6, 0.007, -0.8)},
    };
    for (const Case& c : cases) {
        const Quaternion r = Quaternion::shortestArc(c.p, c.q);
        const Vec3 turned = FixedMath::quatRotateVector(r, c.p);
        // Raw values become doubles so that length and angle are measured without further
        // rounding.
        const double t[3] = {turned.x.raw / 65536.0, turned.y.raw / 65536.0, turned.z.raw / 65536.0};
        const double q[3] = {c.q.x.raw / 65536.0, c.q.y.raw / 65536.0, c.q.z.raw / 65536.0};
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        const double qLength = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        EXPECT_NEAR(length, 1.0, 1e-3) << c.what;
        // The angle between the turned vector and the target, in radians.
        const double cosine = (t[0] * q[0] + t[1] * q[1] + t[2] * q[2]) / (length * qLength);
        // Rounding can lift the cosine slightly above 1, where acos returns NaN and the comparison
        // would fail.
        EXPECT_LT(std::acos(std::min(cosine, 1.0)), 2e-3) << c.what;
    }
}

}  // namespace
