/*
 * Checks how six frustum planes are taken from a combined view and projection matrix, and how
 * boxes are judged against them. The first test compares the plane coefficients with the matrix
 * columns directly. The others build the planes of one fixed camera and ask boxInFrustum about
 * boxes in world space.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "framework/math/Frustum.h"
#include "framework/math/FixedMath.h"
#include "testing/FixedLiterals.h"

namespace {

Vec3 vec(std::int32_t x, std::int32_t y, std::int32_t z) { return {whole(x), whole(y), whole(z)}; }

// The camera at the origin looking along +z: a quarter-turn field of view, near 1, far 1000.
FrustumPlanes defaultPlanes() {
    // lookAt gives the camera's placement in the world, so it must be inverted to take world
    // points into camera space. The view goes first in the product because points are row vectors.
    const Matrix4 view = FixedMath::invertRigid(FixedMath::lookAt(vec(0, 0, 0), vec(0, 0, 100), vec(0, 1, 0)));
    // The height, 320, comes before the width, 240.
    const Matrix4 projection = FixedMath::perspective(whole(320), whole(240), kPiOver4, whole(1), whole(1000));
    FrustumPlanes planes;
    extractFrustumPlanes(planes, Matrix4::multiply(view, projection));
    return planes;
}

TEST(FrustumTest, PlanesAreTheColumnSumsAndDifferences) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = Fixed::fromRaw(i * 100 + 1);
    FrustumPlanes p;
    extractFrustumPlanes(p, m);
    for (int row = 0; row < 4; ++row) {
        const Fixed c0 = m.at(row, 0), c1 = m.at(row, 1), c2 = m.at(row, 2), c3 = m.at(row, 3);
        // A point is inside when each plane gives zero or more. With clip x = p.c0 and w = p.c3,
        // the left side -w <= x becomes c0 + c3. Near is c2 alone because clip depth starts at 0,
        // not -w.
        const Fixed want[6] = {c0 + c3, c3 - c0, c3 - c1, c3 + c1, c2, c3 - c2};
        for (int k = 0; k < 6; ++k) {
            const Plane& pl = p.plane[k];
            const Fixed got[4] = {pl.a, pl.b, pl.c, pl.d};
            EXPECT_EQ(got[row], want[k]) << "plane " << k << " row " << row;
        }
    }
}

TEST(FrustumTest, BoxesInsideCrossingAndOutside) {
    const FrustumPlanes planes = defaultPlanes();
    struct Case { const char* what; BoundingBox box; bool want; };
    // At z = 12 the view reaches about 3.7 to each side and 5.0 up and down, so x from -100 to -50
    // is outside while -20 to 0 crosses the left plane.
    const Case cases[] = {
        {"ahead", {vec(-1, -1, 10), vec(1, 1, 12)}, true},
        {"straddling the near plane", {vec(-1, -1, -5), vec(1, 1, 5)}, true},
        {"behind the camera", {vec(-1, -1, -10), vec(1, 1, -2)}, false},
        // The far plane sits within about 1% of 1000: 1 - far / (far - near) has few 16.16 digits.
        {"wholly beyond the far plane", {vec(-1, -1, 1020), vec(1, 1, 1100)}, false},
        {"crossing the far plane", {vec(-1, -1, 990), vec(1, 1, 1010)}, true},
        {"far to the left", {vec(-100, -1, 10), vec(-50, 1, 12)}, false},
        {"far to the right", {vec(50, -1, 10), vec(100, 1, 12)}, false},
        {"above", {vec(-1, 50, 10), vec(1, 60, 12)}, false},
        {"below", {vec(-1, -60, 10), vec(1, -50, 12)}, false},
        {"crossing the left side", {vec(-20, -1, 10), vec(0, 1, 12)}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(boxInFrustum(c.box, planes), c.want) << c.what;
}

TEST(FrustumTest, HugeBoxesAreNotMisjudgedByWrapAround) {
    const FrustumPlanes planes = defaultPlanes();
    // Corners at the ends of the range: their sum and the plane products do not fit 32 bits.
    const BoundingBox everything({Fixed::fromRaw(INT32_MIN), Fixed::fromRaw(INT32_MIN), Fixed::fromRaw(INT32_MIN)},
                                 {Fixed::fromRaw(INT32_MAX), Fixed::fromRaw(INT32_MAX), Fixed::fromRaw(INT32_MAX)});
    // The view lies inside this box, so false would drop something visible.
    EXPECT_TRUE(boxInFrustum(everything, planes));
}

}  // namespace
