/*
 * Keeps a camera's matrices and culling planes in step with its placement and lens. The placement
 * gives the view, the lens and viewport give the projection, and their product gives the planes. A
 * setter therefore rebuilds its own half first and the product last; the other way round, the
 * planes would lag one change behind.
 */
#include "framework/scene3d/Camera.h"

#include "platform/Device3D.h"
#include "framework/math/FixedMath.h"

void Camera::reset() {
    eye = {};
    target = {Fixed{}, Fixed{}, Fixed::fromInt(100)};
    up = {Fixed{}, kFixedOne, Fixed{}};
    fieldOfView = kPiOver4;
    nearZ = kFixedOne;
    farZ = Fixed::fromInt(1000);
    viewportWidth = kDefaultViewportWidth;
    viewportHeight = kDefaultViewportHeight;
    rebuildView();
    rebuildProjection();
    rebuildViewProjection();
}

void Camera::setLookAt(Vec3 newEye, Vec3 newTarget, Vec3 newUp) {
    eye = newEye;
    target = newTarget;
    up = newUp;
    rebuildView();
    rebuildViewProjection();
}

void Camera::setProjection(Fixed newFieldOfView, Fixed newNearZ, Fixed newFarZ, std::int32_t width,
                           std::int32_t height) {
    if (width > 0) viewportWidth = width;
    if (height > 0) viewportHeight = height;
    fieldOfView = newFieldOfView;
    nearZ = newNearZ;
    farZ = newFarZ;
    rebuildProjection();
    rebuildViewProjection();
}

// Sends the matrices as last rebuilt, so a field written directly has no effect here until the
// matching setter runs.
void Camera::apply(Device3D* device) const {
    if (device == nullptr) return;
    device->setMatrix(kMatrixView, view);
    device->setMatrix(kMatrixProjection, projection);
}

void Camera::rebuildView() {
    cameraMatrix = FixedMath::lookAt(eye, target, up);
    // The rigid inverse holds only for a rotation and a translation without scale.
    view = FixedMath::invertRigid(cameraMatrix);
}

// For the default 240 x 320 viewport the horizontal scale is 320 / 240, about 1.33 times the
// vertical one.
void Camera::rebuildProjection() {
    // Height first: the horizontal scale comes out as cot(fov / 2) x height / width.
    projection = FixedMath::perspective(Fixed::fromInt(viewportHeight), Fixed::fromInt(viewportWidth), fieldOfView,
                                        nearZ, farZ);
}

void Camera::rebuildViewProjection() {
    viewProjection = Matrix4::multiply(view, projection);
    extractFrustumPlanes(planes, viewProjection);
}
