/*
 * Checks the types that place things in space: BoundingBox, Transform, NodeTransform and the
 * rotation helpers of Vec3. Points are row vectors, so a matrix keeps its translation in row 3 and
 * its axes in the rows above. Whole-number cases are compared exactly; those that go through a
 * rounded sine or cosine mostly allow a few raw units. Several tests also write a result into one
 * of its own inputs, or compare two routes to the same result.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "framework/math/BoundingBox.h"
#include "framework/math/NodeTransform.h"
#include "framework/math/Transform.h"
#include "framework/math/FixedMath.h"
#include "testing/FixedLiterals.h"

namespace {

Vec3 vec(std::int32_t x, std::int32_t y, std::int32_t z) { return {whole(x), whole(y), whole(z)}; }

TEST(BoundingBoxTest, TransformTakesTheBoxAnewFromTheCorners) {
    BoundingBox box(vec(0, 0, 0), vec(1, 2, 3));
    Matrix4 m = Matrix4::identity();
    m.at(0, 0) = -kFixedOne;   // x negated
    m.at(3, 0) = whole(5);     // then moved by 5
    // x becomes 5 - x, so the old minimum 0 lands on 5 and the old maximum 1 on 4. Moving only the
    // two stored corners would leave min above max; the extremes must be taken again after the
    // transform.
    box.transform(&m);
    EXPECT_EQ(box.min, vec(4, 0, 0));
    EXPECT_EQ(box.max, vec(5, 2, 3));

    // A null matrix leaves the box as it was.
    box.transform(nullptr);
    EXPECT_EQ(box.min, vec(4, 0, 0));
    EXPECT_EQ(box.max, vec(5, 2, 3));

    // A quarter turn about Y: the box grows around the turned corners.
    BoundingBox turned(vec(-1, 0, 0), vec(1, 1, 4));
    const Matrix4 r = FixedMath::matrixRotationY(Fixed::fromRaw(102944));   // pi/2
    // The turn maps x to z and z to -x, so the z range 0 to 4 becomes the x range, and the x range
    // -1 to 1 becomes the z range.
    turned.transform(&r);
    EXPECT_NEAR(turned.min.x.raw, 0, 2);
    EXPECT_NEAR(turned.max.x.raw, whole(4).raw, 2);
    EXPECT_NEAR(turned.min.z.raw, whole(-1).raw, 2);
    EXPECT_NEAR(turned.max.z.raw, whole(1).raw, 2);
}

TEST(BoundingBoxTest, UniteAndReset) {
    BoundingBox a(vec(-1, 0, 2), vec(1, 5, 3));
    const BoundingBox b(vec(0, -2, 1), vec(4, 1, 2));
    // The output is also the first operand, which unite must allow.
    BoundingBox::unite(a, a, b);
    EXPECT_EQ(a.min, vec(-1, -2, 1));
    EXPECT_EQ(a.max, vec(4, 5, 3));
    // A reset box is the single point at the origin, not an empty set: uniting it with another box
    // pulls the origin in.
    a.reset();
    EXPECT_EQ(a.min, Vec3{});
    EXPECT_EQ(a.max, Vec3{});
}

TEST(TransformTest, MatrixScalesThenRotatesThenTranslates) {
    Transform t;
    t.scale = vec(2, 1, 1);
    t.position = vec(5, 0, 0);
    // 1 x 2 + 5 = 7; translating before scaling would give 12.
    EXPECT_EQ(FixedMath::transformPoint(t.toMatrix(), vec(1, 0, 0)), vec(7, 0, 0));

    // With a quarter turn about Y (+z toward +x): (1, 0, 0) scaled to (2, 0, 0), turned to
    // (0, 0, -2), moved to (5, 0, -2).
    const Fixed s = FixedMath::sin(Fixed::fromRaw(51472));   // pi/4: half the angle
    // A quaternion holds the sine and cosine of half the angle. At pi/4 the two are equal, so s
    // serves as both y and w.
    t.rotation = Quaternion{{}, s, {}, s};
    const Vec3 p = FixedMath::transformPoint(t.toMatrix(), vec(1, 0, 0));
    EXPECT_NEAR(p.x.raw, whole(5).raw, 4);
    EXPECT_NEAR(p.y.raw, 0, 4);
    EXPECT_NEAR(p.z.raw, whole(-2).raw, 4);
    Matrix4 out;
    t.toMatrix(out);
    EXPECT_EQ(out, t.toMatrix());
    EXPECT_EQ(out.at(0, 3), Fixed{});
    EXPECT_EQ(out.at(3, 3), kFixedOne);

    t.reset();
    EXPECT_EQ(t.scale, vec(1, 1, 1));
    // A default Quaternion is the identity rotation, with w at 1.0, not four zeros.
    EXPECT_EQ(t.rotation, Quaternion{});
    EXPECT_EQ(t.position, Vec3{});
    EXPECT_EQ(t.toMatrix(), Matrix4::identity());
}

TEST(TransformTest, BlendInterpolatesAndMayWriteIntoItsOperand) {
    Transform a;
    Transform b;
    a.position = vec(0, 2, 0);
    b.position = vec(4, 0, 0);
    b.scale = vec(3, 3, 3);
    const Fixed s = FixedMath::sin(Fixed::fromRaw(51472));
    b.rotation = Quaternion{{}, s, {}, s};   // a quarter turn about Y
    const Fixed half = Fixed::fromRaw(0x8000);
    Transform out;
    Transform::blend(out, a, b, half);
    EXPECT_EQ(out.position, vec(2, 1, 0));
    EXPECT_EQ(out.scale, vec(2, 2, 2));
    EXPECT_EQ(out.rotation, FixedMath::quatSlerp(a.rotation, b.rotation, half));
    // The result overwrites a, so blend must read each value of a before replacing it. This call
    // comes last because a no longer holds its starting pose afterwards.
    Transform::blend(a, a, b, half);
    EXPECT_EQ(a.position, out.position);
    EXPECT_EQ(a.scale, out.scale);
    EXPECT_EQ(a.rotation, out.rotation);
}

TEST(TransformTest, BlendTakesTheShareFromTheFirstOperandTowardTheSecond) {
    Transform a;
    Transform b;
    a.position = vec(0, 4, 0);
    b.position = vec(8, 0, 0);
    b.scale = vec(5, 5, 5);
    const Fixed s = FixedMath::sin(Fixed::fromRaw(51472));
    b.rotation = Quaternion{{}, s, {}, s};   // a quarter turn about Y
    struct Case { std::int32_t tRaw; Vec3 position; Vec3 scale; };
    // Shares other than one half show the direction, since at 0x8000 swapped operands would give
    // the same position and scale. At 0x4000, a quarter, x is 0 + 8 / 4 = 2, y is 4 - 4 / 4 = 3
    // and scale is 1 + 4 / 4 = 2.
    const Case cases[] = {
        {0x4000, vec(2, 3, 0), vec(2, 2, 2)},
        {0xC000, vec(6, 1, 0), vec(4, 4, 4)},
    };
    for (const Case& c : cases) {
        const Fixed t = Fixed::fromRaw(c.tRaw);
        Transform out;
        Transform::blend(out, a, b, t);
        EXPECT_EQ(out.position, c.position) << c.tRaw;
        EXPECT_EQ(out.scale, c.scale) << c.tRaw;
        EXPECT_EQ(out.rotation, FixedMath::quatSlerp(a.rotation, b.rotation, t)) << c.tRaw;
    }
}

TEST(NodeTransformTest, SetFromMatrixTakesPositionAxesAndTranspose) {
    NodeTransform box;
    box.halfExtents = vec(1, 2, 3);
    // A turn about Z gives entries (0, 1) and (1, 0) opposite signs, so a missing transpose would
    // show.
    Matrix4 m = FixedMath::matrixRotationZ(Fixed::fromRaw(30000));
    m.at(3, 0) = whole(7);
    m.at(3, 2) = whole(-2);
    box.setFromMatrix(m);
    EXPECT_EQ(box.position, vec(7, 0, -2));
    EXPECT_EQ(box.axes, Matrix3::fromMatrix4(m));
    EXPECT_EQ(box.basis, box.axes);
    EXPECT_EQ(box.basisTransposed.at(0, 1), box.axes.at(1, 0));
    EXPECT_EQ(box.basisTransposed.at(1, 0), box.axes.at(0, 1));
    // The matrix says nothing about the box's size, so setFromMatrix keeps halfExtents; reset
    // clears them.
    EXPECT_EQ(box.halfExtents, vec(1, 2, 3));
    box.reset();
    EXPECT_EQ(box.position, Vec3{});
    EXPECT_EQ(box.halfExtents, Vec3{});
    EXPECT_EQ(box.axes, Matrix3::identity());
    EXPECT_EQ(box.basisTransposed, Matrix3::identity());
}

TEST(Vec3Test, RotateUsesTheUpperThreeByThreeOnly) {
    Matrix4 m = FixedMath::matrixRotationY(Fixed::fromRaw(102944));
    // If the translation row were used, x would come out near 101 instead of 1.
    m.at(3, 0) = whole(100);
    Vec3 out;
    Vec3::rotate(out, m, vec(0, 0, 1));
    EXPECT_NEAR(out.x.raw, kFixedOne.raw, 2);
    EXPECT_NEAR(out.z.raw, 0, 2);
    Vec3 a;
    Vec3 b;
    // rotatePair takes its outputs last, whereas rotate takes its output first.
    Vec3::rotatePair(vec(0, 0, 1), vec(1, 0, 0), m, a, b);
    EXPECT_EQ(a, out);
    EXPECT_EQ(b, FixedMath::transformDirection(m, vec(1, 0, 0)));
}

}  // namespace
