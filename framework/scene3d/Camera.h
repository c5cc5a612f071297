#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Frustum.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"

class Device3D;

// A perspective camera in the form the 3D device and the culling need. Every setter rebuilds
// what depends on what it changed, so the matrices and planes are always current. The fields
// are public: camera nodes write the near and far distances and the field of view straight
// from their files, and meshes read the planes. Writing a field directly rebuilds nothing.
//
// Defaults: eye (0, 0, 0), target (0, 0, 100.0), up (0, 1.0, 0), field of view pi/4, near 1.0,
// far 1000.0, a viewport 240 wide and 320 high (portrait; every camera loaded into the device
// is given the real size with setProjection first).
class Camera {
public:
    static constexpr std::int32_t kDefaultViewportWidth = 240;    // pixels
    static constexpr std::int32_t kDefaultViewportHeight = 320;

    Vec3 eye;
    Vec3 target;
    Vec3 up;
    Fixed fieldOfView;             // radians, vertical
    Fixed nearZ;                   // distances along the view
    Fixed farZ;
    std::int32_t viewportWidth = kDefaultViewportWidth;     // pixels
    std::int32_t viewportHeight = kDefaultViewportHeight;
    Matrix4 view;                  // world to camera: the rigid inverse of cameraMatrix
    Matrix4 cameraMatrix;          // the camera's placement: rows right, up, forward, eye
    Matrix4 projection;
    Matrix4 viewProjection;        // view applied first
    FrustumPlanes planes;          // of viewProjection, in world space

    Camera() { reset(); }
    Camera(const Camera&) = default;
    Camera& operator=(const Camera&) = default;
    virtual ~Camera() = default;

    // Back to the defaults, with every matrix and the planes rebuilt.
    void reset();
    // Places the camera; the projection stays as it is.
    void setLookAt(Vec3 newEye, Vec3 newTarget, Vec3 newUp);
    // Shapes the projection for a viewport of width x height pixels; the view stays as it is.
    // A width or height of 0 or less keeps the current one.
    void setProjection(Fixed newFieldOfView, Fixed newNearZ, Fixed newFarZ, std::int32_t width, std::int32_t height);
    // Loads the view (matrix 2) and the projection (matrix 3) into the device; the world matrix
    // is left to the drawing code. A null device is ignored.
    void apply(Device3D* device) const;

private:
    void rebuildView();
    void rebuildProjection();
    void rebuildViewProjection();
};
