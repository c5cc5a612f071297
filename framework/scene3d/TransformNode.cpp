/*
 * Reads placed scene nodes from a file and turns their transforms into world matrices, passing the
 * parent's matrix down. The rest pose is applied first and sets up the world matrix; later pose
 * updates replace it for dynamic nodes. Cameras and collision boxes run the shared transform step
 * first and then derive their own view or oriented box from the resulting matrix, which ray tests
 * then rely on.
 */
#include "framework/scene3d/TransformNode.h"

#include "framework/math/Intersect.h"
#include "framework/scene3d/SceneRead.h"
#include "platform/FileStream.h"
#include "framework/math/FixedMath.h"

// Works because v · v/|v| equals |v|: for (3, 4, 0) the unit vector is about (0.6, 0.8, 0), and
// 1.8 + 3.2 gives 5.
Fixed lengthOf(Vec3 v) {
    Vec3 unit = v;
    unit.normalize();
    return v.dot(unit);
}

namespace {

Matrix4 combined(const Matrix4& own, const Matrix4* parentWorld) {
    return parentWorld != nullptr ? Matrix4::multiply(own, *parentWorld) : own;
}

}  // namespace

bool TransformNode::read(FileStream& stream) {
    if (!HierarchyNode::read(stream)) return false;
    m_dynamic = stream.readU8() == 1;
    restTransform.read(&stream);
    // Holds the file's value until transformRestPose overwrites it with the world position.
    centre = SceneRead::readVec3(stream);
    centreW = SceneRead::readFixed(stream);
    localBox.read(&stream);
    return true;
}

void TransformNode::resetPose() {
    animated = restTransform;
    world = restWorld;
}

void TransformNode::transformRestPose(const Matrix4* parentWorld) {
    restWorld = combined(restTransform.toMatrix(), parentWorld);
    animated = restTransform;
    inverseRestWorld = FixedMath::invertRigid(restWorld);
    world = restWorld;
    // worldPosition reads the current world matrix, so this has to come after world is set.
    centre = worldPosition();
    worldBox = localBox;
    worldBox.transform(&world);
}

void TransformNode::transformUpdatePose(const Matrix4* parentWorld) {
    if (!isDynamic()) return;
    world = combined(animated.toMatrix(), parentWorld);
    // The box is transformed in place, so it starts again from the local box; otherwise one
    // update's movement would be added to the last.
    worldBox = localBox;
    worldBox.transform(&world);
}

void TransformNode::updatePose(const Matrix4* parentWorld) { transformUpdatePose(parentWorld); }
void TransformNode::applyRestPose(const Matrix4* parentWorld) { transformRestPose(parentWorld); }

bool TransformNode::rayTest(Vec3, Vec3, Fixed, Vec3&, Fixed&, Fixed, bool, Vec3*) { return false; }

bool CameraNode::read(FileStream& stream) {
    if (!TransformNode::read(stream)) return false;
    camera.nearZ = SceneRead::readFixed(stream);
    camera.farZ = SceneRead::readFixed(stream);
    camera.fieldOfView = SceneRead::readFixed(stream);
    if (camera.nearZ.raw <= 0) camera.nearZ = kFixedOne;
    return true;
}

void CameraNode::aim() {
    Vec3 forward, up;
    // Both axes are turned by the world matrix, so this must run after the transform step. The eye
    // plus the turned forward axis gives the point to look at.
    Vec3::rotatePair(Vec3{Fixed{}, -kFixedOne, Fixed{}}, Vec3{Fixed{}, Fixed{}, kFixedOne}, world, forward, up);
    const Vec3 eye = worldPosition();
    camera.setLookAt(eye, eye + forward, up);
}

void CameraNode::updatePose(const Matrix4* parentWorld) {
    transformUpdatePose(parentWorld);
    aim();
}

void CameraNode::applyRestPose(const Matrix4* parentWorld) {
    transformRestPose(parentWorld);
    aim();
}

bool CollisionBoxNode::read(FileStream& stream) {
    if (!TransformNode::read(stream)) return false;
    localOrientedBox.reset();
    const Fixed two = Fixed::fromInt(2);
    localOrientedBox.halfExtents.x = SceneRead::readFixed(stream) / two;
    localOrientedBox.halfExtents.y = SceneRead::readFixed(stream) / two;
    localOrientedBox.halfExtents.z = SceneRead::readFixed(stream) / two;
    worldOrientedBox = localOrientedBox;
    return true;
}

void CollisionBoxNode::placeBox() {
    // Starting from the local box brings back the file's half extents before the world matrix is
    // applied.
    worldOrientedBox = localOrientedBox;
    worldOrientedBox.setFromMatrix(world);
}

void CollisionBoxNode::updatePose(const Matrix4* parentWorld) {
    transformUpdatePose(parentWorld);
    placeBox();
}

void CollisionBoxNode::applyRestPose(const Matrix4* parentWorld) {
    transformRestPose(parentWorld);
    placeBox();
}

bool CollisionBoxNode::rayTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance,
                               Fixed limit, bool, Vec3* normal) {
    Fixed d;
    Vec3 faceNormal;
    if (!intersectRayOrientedBox(start, direction, worldOrientedBox, d, normal != nullptr ? &faceNormal : nullptr))
        return false;
    // A hit exactly at maxDistance counts, but one exactly at limit does not. A caller that passes
    // its nearest distance so far as limit therefore keeps the earlier of two equal hits. The
    // outputs are written after this test, so a rejected hit leaves them alone.
    if (d > maxDistance || !(d < limit)) return false;
    distance = d;
    point = start + direction.scale(d);
    if (normal != nullptr) *normal = faceNormal;
    return true;
}

bool GeometryNode::read(FileStream& stream) {
    if (!TransformNode::read(stream)) return false;
    m_collisionMode = stream.readU32();
    return true;
}
