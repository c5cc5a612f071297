/*
 * Checks that a Camera keeps its matrices and frustum planes in step with its look-at and
 * projection settings, and that it hands the right matrices to a device. Setting the look-at
 * rebuilds the view side and setting the projection rebuilds the projection side; either one must
 * also refresh the combined matrix and the planes. The tests compare the matrices with direct
 * FixedMath calls, then probe the planes with small boxes, so stale planes are noticed even when
 * the matrices are right.
 */
#include "framework/scene3d/Camera.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "framework/math/FixedMath.h"
#include "testing/FixedLiterals.h"
#include "testing/RecordingDevice3D.h"

namespace {

using Kind = RecordingDevice3D::Kind;

Vec3 vec(std::int32_t x, std::int32_t y, std::int32_t z) { return {whole(x), whole(y), whole(z)}; }

// A unit cube centred on c.
BoundingBox cubeAt(Vec3 c) { return {c - vec(1, 1, 1), c + vec(1, 1, 1)}; }

// The box reaches 1 unit from c along each axis, so a point meant to be out of sight must lie
// further than that outside a plane.
bool sees(const Camera& camera, Vec3 c) { return boxInFrustum(cubeAt(c), camera.planes); }

TEST(CameraTest, DefaultsLookFromTheOriginAlongPlusZ) {
    const Camera camera;
    EXPECT_EQ(camera.eye, vec(0, 0, 0));
    EXPECT_EQ(camera.target, vec(0, 0, 100));
    EXPECT_EQ(camera.up, vec(0, 1, 0));
    // This is pi / 4 in 16.16 fixed point, cut off and not rounded: 0.785398 * 65536 is about
    // 51471.85.
    EXPECT_EQ(camera.fieldOfView.raw, 51471);
    EXPECT_EQ(camera.nearZ, whole(1));
    EXPECT_EQ(camera.farZ, whole(1000));
    EXPECT_EQ(camera.viewportWidth, 240);
    EXPECT_EQ(camera.viewportHeight, 320);

    EXPECT_EQ(camera.cameraMatrix, Matrix4::identity());
    EXPECT_EQ(camera.view, Matrix4::identity());
    // perspective takes the height before the width, the reverse of setProjection.
    EXPECT_EQ(camera.projection, FixedMath::perspective(whole(320), whole(240), kPiOver4, whole(1), whole(1000)));
    // Portrait: the horizontal scale is the larger by height / width.
    EXPECT_GT(camera.projection.at(0, 0), camera.projection.at(1, 1));
    // The default view is the identity, so the product with it is the projection itself.
    EXPECT_EQ(camera.viewProjection, camera.projection);

    FrustumPlanes want;
    extractFrustumPlanes(want, camera.projection);
    for (int i = 0; i < FrustumPlanes::kCount; ++i) EXPECT_EQ(camera.planes.plane[i], want.plane[i]) << i;

    EXPECT_TRUE(sees(camera, vec(0, 0, 50)));
    EXPECT_FALSE(sees(camera, vec(0, 0, -50)));    // behind
    EXPECT_FALSE(sees(camera, vec(0, 0, 2000)));   // beyond far
}

TEST(CameraTest, ProjectionKeepsTheViewportSideThatIsNotPositive) {
    struct Case { const char* what; std::int32_t width, height, wantWidth, wantHeight; };
    const Case cases[] = {
        {"both zero keep the defaults", 0, 0, 240, 320},
        {"zero height keeps the height", 320, 0, 320, 320},
        {"negative width keeps the width", -5, 100, 240, 100},
        {"both given", 320, 240, 320, 240},
    };
    for (const Case& c : cases) {
        // A new camera for each case means that a side which is kept has its default, 240 or 320,
        // and not a value left by the case before. The two sides are judged separately: -5 by 100
        // gives 240 by 100.
        Camera camera;
        const Fixed fov = Fixed::fromRaw(52428), nearZ = Fixed::fromRaw(0x1999), farZ = whole(50);
        camera.setProjection(fov, nearZ, farZ, c.width, c.height);
        EXPECT_EQ(camera.viewportWidth, c.wantWidth) << c.what;
        EXPECT_EQ(camera.viewportHeight, c.wantHeight) << c.what;
        EXPECT_EQ(camera.fieldOfView, fov) << c.what;
        EXPECT_EQ(camera.nearZ, nearZ) << c.what;
        EXPECT_EQ(camera.farZ, farZ) << c.what;
        EXPECT_EQ(camera.projection,
                  FixedMath::perspective(whole(c.wantHeight), whole(c.wantWidth), fov, nearZ, farZ))
            << c.what;
    }
    Camera landscape;
    landscape.setProjection(kPiOver4, whole(1), whole(1000), 320, 240);
    EXPECT_LT(landscape.projection.at(0, 0), landscape.projection.at(1, 1));
}

TEST(CameraTest, LookAtMovesTheViewAndPlanesButNotTheProjection) {
    Camera camera;
    camera.setProjection(kPiOver4, whole(1), whole(100), 320, 240);
    const Matrix4 projection = camera.projection;

    // Turned round and moved: now at (0, 0, 10) looking toward -z.
    camera.setLookAt(vec(0, 0, 10), vec(0, 0, -100), vec(0, 1, 0));
    EXPECT_EQ(camera.projection, projection);
    EXPECT_EQ(camera.cameraMatrix, FixedMath::lookAt(vec(0, 0, 10), vec(0, 0, -100), vec(0, 1, 0)));
    // The camera matrix places the camera in the world; the view goes the other way, so it is the
    // inverse.
    EXPECT_EQ(camera.view, FixedMath::invertRigid(camera.cameraMatrix));
    EXPECT_EQ(camera.viewProjection, Matrix4::multiply(camera.view, camera.projection));
    EXPECT_EQ(FixedMath::transformPoint(camera.view, vec(0, 0, 0)), vec(0, 0, 10));   // 10 ahead

    EXPECT_TRUE(sees(camera, vec(0, 0, -50)));
    EXPECT_FALSE(sees(camera, vec(0, 0, 50)));     // behind the new eye
    EXPECT_FALSE(sees(camera, vec(0, 0, -200)));   // beyond far, 210 away
}

TEST(CameraTest, ProjectionMovesThePlanesButNotTheView) {
    Camera camera;
    camera.setLookAt(vec(5, 0, 0), vec(5, 0, 100), vec(0, 1, 0));
    const Matrix4 view = camera.view;
    EXPECT_TRUE(sees(camera, vec(5, 0, 500)));
    // At depth 30 the portrait field reaches about 30 * tan(pi / 8) * 240 / 320 = 9.3 to the side,
    // so a box centred 5 off the axis fits.
    EXPECT_TRUE(sees(camera, vec(10, 0, 30)));     // 5 off the axis at 30: inside the portrait field

    camera.setProjection(Fixed::fromRaw(6554), whole(1), whole(100), 240, 240);   // 0.1 rad
    EXPECT_EQ(camera.view, view);
    EXPECT_EQ(camera.viewProjection, Matrix4::multiply(view, camera.projection));
    EXPECT_FALSE(sees(camera, vec(5, 0, 500)));    // beyond the new far
    // At 0.1 rad the field reaches only about 30 * tan(0.05) = 1.5 to the side, while the box
    // begins 4 off the axis.
    EXPECT_FALSE(sees(camera, vec(10, 0, 30)));    // outside the narrow field
    EXPECT_TRUE(sees(camera, vec(5, 0, 50)));
}

TEST(CameraTest, ResetRestoresEverything) {
    const Camera fresh;
    Camera camera;
    // Both setters are given values unlike the defaults, so the comparisons below can match only
    // if reset puts them back and rebuilds what depends on them.
    camera.setLookAt(vec(1, 2, 3), vec(4, 5, 6), vec(1, 0, 0));
    camera.setProjection(whole(1), whole(2), whole(30), 92, 188);
    camera.reset();
    EXPECT_EQ(camera.eye, fresh.eye);
    EXPECT_EQ(camera.up, fresh.up);
    EXPECT_EQ(camera.viewportWidth, 240);
    EXPECT_EQ(camera.viewportHeight, 320);
    EXPECT_EQ(camera.view, fresh.view);
    EXPECT_EQ(camera.cameraMatrix, fresh.cameraMatrix);
    EXPECT_EQ(camera.projection, fresh.projection);
    EXPECT_EQ(camera.viewProjection, fresh.viewProjection);
    for (int i = 0; i < FrustumPlanes::kCount; ++i) EXPECT_EQ(camera.planes.plane[i], fresh.planes.plane[i]) << i;
}

TEST(CameraTest, ApplyLoadsViewThenProjectionOnly) {
    Camera camera;
    camera.setLookAt(vec(0, 3, -10), vec(0, 0, 0), vec(0, 1, 0));
    RecordingDevice3D device;
    const Matrix4 world = FixedMath::matrixTranslation(vec(7, 0, 0));
    device.setMatrix(kMatrixWorld, world);
    // Setting the world matrix was recorded as well. Dropping that event leaves just those made by
    // apply to count, while the matrix stays set, so the last comparison can show that apply did
    // not touch it.
    device.clearEvents();

    camera.apply(&device);
    const auto matrices = device.ofKind(Kind::Matrix);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0]->id, kMatrixView);
    EXPECT_EQ(matrices[0]->matrix, camera.view);
    EXPECT_EQ(matrices[1]->id, kMatrixProjection);
    EXPECT_EQ(matrices[1]->matrix, camera.projection);
    EXPECT_EQ(device.matrix(kMatrixWorld), world);

    camera.apply(nullptr);   // ignored
}

}  // namespace
