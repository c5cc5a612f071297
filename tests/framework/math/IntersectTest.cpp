#include <cstdint>

#include <gtest/gtest.h>

#include "framework/math/Intersect.h"
#include "framework/math/FixedMath.h"
#include "testing/FixedLiterals.h"

namespace {

Fixed half() { return Fixed::fromRaw(0x8000); }
Vec3 vec(std::int32_t x, std::int32_t y, std::int32_t z) { return {whole(x), whole(y), whole(z)}; }

const BoundingBox kUnitBox(vec(0, 0, 0), vec(1, 1, 1));

TEST(RayBoxTest, HitsTheEntryFaceAndMissesBehind) {
    Vec3 hit;
    Vec3 normal;
    ASSERT_TRUE(intersectRayBox(kUnitBox, {whole(-2), half(), half()}, vec(1, 0, 0), hit, &normal));
    EXPECT_EQ(hit, (Vec3{{}, half(), half()}));
    EXPECT_EQ(normal, vec(-1, 0, 0));
    EXPECT_FALSE(intersectRayBox(kUnitBox, {whole(-2), half(), half()}, vec(-1, 0, 0), hit, &normal));
    // From above, falling: the top face with normal +y.
    ASSERT_TRUE(intersectRayBox(kUnitBox, {half(), whole(3), half()}, vec(0, -2, 0), hit, &normal));
    EXPECT_EQ(hit, (Vec3{half(), kFixedOne, half()}));
    EXPECT_EQ(normal, vec(0, 1, 0));
    // Passing beside the box.
    EXPECT_FALSE(intersectRayBox(kUnitBox, {whole(-2), whole(2), half()}, vec(1, 0, 0), hit, nullptr));
}

TEST(RayBoxTest, OriginInsideIsAHitAtTheOriginWithoutANormal) {
    Vec3 hit;
    Vec3 normal = vec(9, 9, 9);
    const Vec3 origin{half(), half(), Fixed::fromRaw(1)};
    ASSERT_TRUE(intersectRayBox(kUnitBox, origin, vec(0, 0, 1), hit, &normal));
    EXPECT_EQ(hit, origin);
    EXPECT_EQ(normal, vec(9, 9, 9));
}

TEST(RayBoxTest, EqualDistancesTakeTheLowerAxis) {
    Vec3 hit;
    Vec3 normal;
    // Towards the edge x = 0, y = 0: both planes are one unit away.
    ASSERT_TRUE(intersectRayBox(kUnitBox, {whole(-1), whole(-1), half()}, vec(1, 1, 0), hit, &normal));
    EXPECT_EQ(normal, vec(-1, 0, 0));
    EXPECT_EQ(hit, (Vec3{{}, {}, half()}));
}

TEST(RayBoxTest, NearlyParallelRaysDoNotWrapIntoNearHits) {
    Vec3 hit;
    // The box is 2.0 away along a direction of 1/65536 per unit: t = 131072, beyond 16.16.
    // Its low 32 bits are 0, which once read as a hit on the face at no distance.
    EXPECT_FALSE(intersectRayBox(kUnitBox, {whole(-2), half(), half()}, {Fixed::fromRaw(1), {}, {}}, hit));
    // Slow but within range: t = 200.0 still hits.
    ASSERT_TRUE(intersectRayBox(kUnitBox, {whole(-2), half(), half()}, {Fixed::fromRaw(655), {}, {}}, hit));
    EXPECT_EQ(hit, (Vec3{{}, half(), half()}));
    // A far box whose gap (60000.0) does not fit 16.16, reached at t = 15000.0.
    const BoundingBox far(vec(30000, 0, 0), vec(30001, 1, 1));
    ASSERT_TRUE(intersectRayBox(far, {whole(-30000), half(), half()}, vec(4, 0, 0), hit));
    EXPECT_EQ(hit, (Vec3{whole(30000), half(), half()}));
    // The same at one unit per step would be reached only at t = 60000.0: out of range.
    EXPECT_FALSE(intersectRayBox(far, {whole(-30000), half(), half()}, vec(1, 0, 0), hit));
}

struct TriangleHit {
    bool hit;
    Fixed u, v, t;
    Vec3 normal;
};

TriangleHit castAtTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 direction) {
    TriangleHit r{};
    r.hit = intersectRayTriangle(p0, p1, p2, origin, direction, r.u, r.v, r.t, &r.normal);
    return r;
}

TEST(RayTriangleTest, FrontFaceHitGivesWeightsDistanceAndNormal) {
    // In the plane z = 0, facing -z: a ray from z = -4 along +z sees its front.
    const TriangleHit r = castAtTriangle(vec(0, 0, 0), vec(0, 2, 0), vec(2, 0, 0),
                                         {half(), half(), whole(-4)}, vec(0, 0, 2));
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.u.raw, 0x4000, 2);   // weight of p1: y / 2
    EXPECT_NEAR(r.v.raw, 0x4000, 2);   // weight of p2: x / 2
    EXPECT_NEAR(r.t.raw, whole(2).raw, 2);
    EXPECT_EQ(r.normal, vec(0, 0, -1));
    // Behind the origin: still a hit, with negative t.
    const TriangleHit behind = castAtTriangle(vec(0, 0, 0), vec(0, 2, 0), vec(2, 0, 0),
                                              {half(), half(), whole(3)}, vec(0, 0, 1));
    ASSERT_TRUE(behind.hit);
    EXPECT_NEAR(behind.t.raw, whole(-3).raw, 2);
}

TEST(RayTriangleTest, BackFacesParallelRaysAndOutsidePointsMiss) {
    const Vec3 p0 = vec(0, 0, 0), p1 = vec(0, 2, 0), p2 = vec(2, 0, 0);
    EXPECT_FALSE(castAtTriangle(p0, p2, p1, {half(), half(), whole(-4)}, vec(0, 0, 1)).hit);   // back
    EXPECT_FALSE(castAtTriangle(p0, p1, p2, {half(), half(), whole(-4)}, vec(1, 0, 0)).hit);   // parallel
    EXPECT_FALSE(castAtTriangle(p0, p1, p2, {whole(-1), half(), whole(-4)}, vec(0, 0, 1)).hit);
    EXPECT_FALSE(castAtTriangle(p0, p1, p2, {half(), whole(-1), whole(-4)}, vec(0, 0, 1)).hit);
    EXPECT_FALSE(castAtTriangle(p0, p1, p2, {whole(3), whole(3), whole(-4)}, vec(0, 0, 1)).hit);
}

TEST(RayTriangleTest, PointsPastTheLongEdgeMissThoughEachWeightIsBelowOne) {
    // The long edge of (0, 0), (0, 2), (2, 0) runs where x + y = 2, that is u + v = 1.0.
    const Vec3 p0 = vec(0, 0, 0), p1 = vec(0, 2, 0), p2 = vec(2, 0, 0);
    struct Case { const char* what; double x, y; bool hit; };
    const Case cases[] = {
        {"middle of the square past the edge", 1.5, 1.5, false},
        {"just past the edge", 1.0, 1.0625, false},
        {"near p1, past the edge", 0.25, 1.875, false},
        {"on the edge", 1.0, 1.0, true},
        {"just inside the edge", 0.9375, 1.0, true},
    };
    for (const Case& c : cases) {
        const Vec3 origin{fx(c.x), fx(c.y), whole(-4)};
        const TriangleHit r = castAtTriangle(p0, p1, p2, origin, vec(0, 0, 1));
        EXPECT_EQ(r.hit, c.hit) << c.what;
        if (c.hit) {
            EXPECT_LE(r.u.raw + r.v.raw, kFixedOne.raw + 2) << c.what;
        }
    }
}

TEST(RayTriangleTest, ExtremeDeterminantsSaturateInsteadOfWrapping) {
    // Determinant 1/65536 (the smallest accepted), aimed at the corner p1 so that u is one raw
    // unit: 1 / det scaled is 2^32, which does not fit 32 bits and once came out negative.
    // The weights must stay in [0, 1.0] and the distance positive.
    const TriangleHit tiny = castAtTriangle(vec(0, 0, 0), vec(0, 1, 0), vec(1, 0, 0),
                                            {Fixed::fromRaw(0x100), kFixedOne, Fixed::fromRaw(-0x100)},
                                            {{}, {}, Fixed::fromRaw(1)});
    ASSERT_TRUE(tiny.hit);
    EXPECT_GE(tiny.u.raw, 0);
    EXPECT_GE(tiny.v.raw, 0);
    EXPECT_LE(tiny.u.raw + tiny.v.raw, kFixedOne.raw);
    EXPECT_GT(tiny.t.raw, 0);
    // Determinant 40000: beyond 32768.0, where the wrapping conversion turns it negative and a
    // plain hit on a large triangle was rejected as a back face.
    const TriangleHit large = castAtTriangle(vec(0, 0, 0), vec(0, 200, 0), vec(200, 0, 0),
                                             vec(50, 50, -10), vec(0, 0, 1));
    ASSERT_TRUE(large.hit);
    EXPECT_NEAR(large.t.raw, whole(10).raw, 2);
}

NodeTransform orientedBox(Vec3 centre, Vec3 halfExtents, const Matrix4& rotation) {
    NodeTransform box;
    box.setFromMatrix(rotation);
    box.position = centre;
    box.halfExtents = halfExtents;
    return box;
}

TEST(RayOrientedBoxTest, FromOutsideTheEntryFaceFromInsideTheExitFace) {
    const NodeTransform box = orientedBox(vec(10, 0, 0), vec(1, 2, 3), Matrix4::identity());
    Fixed distance;
    Vec3 normal;
    ASSERT_TRUE(intersectRayOrientedBox(vec(0, 0, 0), vec(1, 0, 0), box, distance, &normal));
    EXPECT_EQ(distance, whole(9));
    EXPECT_EQ(normal, vec(-1, 0, 0));
    // Inside, going up: leaves through the top face two units away.
    ASSERT_TRUE(intersectRayOrientedBox(vec(10, 0, 0), vec(0, 1, 0), box, distance, &normal));
    EXPECT_EQ(distance, whole(2));
    EXPECT_EQ(normal, vec(0, 1, 0));
    // Pointing away.
    EXPECT_FALSE(intersectRayOrientedBox(vec(0, 0, 0), vec(-1, 0, 0), box, distance, &normal));
}

TEST(RayOrientedBoxTest, ParallelToASlabAndOutsideItMisses) {
    const NodeTransform box = orientedBox(vec(10, 0, 0), vec(1, 2, 3), Matrix4::identity());
    Fixed distance;
    EXPECT_FALSE(intersectRayOrientedBox(vec(0, 5, 0), vec(1, 0, 0), box, distance));
    EXPECT_TRUE(intersectRayOrientedBox(vec(0, 1, 0), vec(1, 0, 0), box, distance));
}

TEST(RayOrientedBoxTest, TurnedBoxUsesItsOwnAxes) {
    // Turned an eighth about Y: its corner points at the ray, 10 - sqrt(2) away.
    const Matrix4 turn = FixedMath::matrixRotationY(kPiOver4);
    const NodeTransform box = orientedBox(vec(0, 0, 10), vec(1, 1, 1), turn);
    Fixed distance;
    Vec3 normal;
    ASSERT_TRUE(intersectRayOrientedBox(vec(0, 0, 0), {{}, {}, whole(1)}, box, distance, &normal));
    EXPECT_NEAR(distance.raw, (10.0 - 1.41421356) * 65536, 8);
    // A ray beside it, 1.5 to the side, passes the corner.
    EXPECT_FALSE(intersectRayOrientedBox({Fixed::fromRaw(0x18000), {}, {}}, vec(0, 0, 1), box, distance));
}

}  // namespace
