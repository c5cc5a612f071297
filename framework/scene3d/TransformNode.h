#pragma once

#include <cstdint>

#include "framework/math/BoundingBox.h"
#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/NodeTransform.h"
#include "framework/math/Transform.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/Camera.h"
#include "framework/scene3d/SceneNode.h"

// A node with a place in the scene. It has three poses: the rest pose from the file (and its
// world matrix, combined down the hierarchy at load), the animated transform that animations
// write, and the current world matrix that the scene's hierarchy walk makes from the animated
// transform. The game reads the animated position and the current world matrix directly.
//
// Matrices are row-vector: a node's world matrix is its own matrix times its parent's.
class TransformNode : public HierarchyNode {
public:
    TransformNode() { m_typeId = NodeType::kTransform; }

    // The hierarchy part, U8 dynamic flag (1 dynamic, anything else static), the rest
    // transform (10 floats), the centre (4 floats) and the local box (6 floats). A short read
    // inside leaves what was read and still succeeds.
    bool read(FileStream& stream) override;

    virtual bool isDynamic() const { return m_dynamic; }
    virtual void setDynamic(bool dynamic) { m_dynamic = dynamic; }
    // Animated transform := rest transform, current world := rest world (the world box stays).
    virtual void resetPose();
    // For a dynamic node: current world := the animated transform's matrix times parentWorld
    // (or alone for null), and the world box follows. A static node keeps its matrix.
    virtual void updatePose(const Matrix4* parentWorld);
    // The rest world := the rest transform's matrix times parentWorld; the animated transform,
    // the inverse rest world, the current world, the centre and the world box follow it.
    virtual void applyRestPose(const Matrix4* parentWorld);
    // A ray from start along the unit direction, accepted up to maxDistance and below limit.
    // On a hit writes the point, the distance and (when asked) the normal and returns true; a
    // rejected hit writes nothing. A plain transform node is never hit.
    virtual bool rayTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance,
                         Fixed limit, bool firstHitOnly, Vec3* normal);

    Vec3 worldPosition() const { return {world.m[12], world.m[13], world.m[14]}; }

    Transform restTransform;
    Matrix4 restWorld = Matrix4::identity();
    Matrix4 inverseRestWorld = Matrix4::identity();
    Transform animated;
    Matrix4 world = Matrix4::identity();   // the current world matrix; row 3 is the position
    Vec3 centre;                           // the world position after the rest pose
    Fixed centreW;                         // the file's fourth centre value, kept
    BoundingBox localBox;                  // in the node's own space
    BoundingBox worldBox;                  // the local box through the current world matrix

protected:
    // The pose steps every transform class starts with.
    void transformRestPose(const Matrix4* parentWorld);
    void transformUpdatePose(const Matrix4* parentWorld);

private:
    bool m_dynamic = true;
};

// A camera looking along the node's local -Y axis with +Z up. The file sets its near and far
// distances and field of view; its projection is shaped by whoever loads it into the device
// (Camera::setProjection).
class CameraNode final : public TransformNode {
public:
    CameraNode() { m_typeId = NodeType::kCamera; }

    // The transform part, then near, far and the vertical field of view; a near distance that
    // is not above 0 becomes 1.0. The projection matrix is not rebuilt.
    bool read(FileStream& stream) override;
    // The transform step, then the camera is aimed by the current world matrix (also for a
    // static node).
    void updatePose(const Matrix4* parentWorld) override;
    void applyRestPose(const Matrix4* parentWorld) override;

    Camera camera;

private:
    void aim();
};

// A transform node that adds nothing: the base of the collision box.
class DummyNode : public TransformNode {};

// A box for ray picks that turns with its node: an oriented box of the file's size.
class CollisionBoxNode final : public DummyNode {
public:
    CollisionBoxNode() { m_typeId = NodeType::kCollisionBox; }

    // The transform part, then the full size along x, y and z (halved into the extents).
    bool read(FileStream& stream) override;
    void updatePose(const Matrix4* parentWorld) override;
    void applyRestPose(const Matrix4* parentWorld) override;
    // Against the oriented world box; the first-hit flag has no meaning for one box.
    bool rayTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance, Fixed limit,
                 bool firstHitOnly, Vec3* normal) override;

    NodeTransform localOrientedBox;
    NodeTransform worldOrientedBox;   // placed by the current world matrix

private:
    void placeBox();
};

// A node with geometry: how ray picks test it. A plain geometry node is never hit itself.
class GeometryNode : public TransformNode {
public:
    GeometryNode() { m_typeId = NodeType::kGeometry; }

    // The transform part, then the U32 collision mode.
    bool read(FileStream& stream) override;
    virtual std::uint32_t collisionMode() const { return m_collisionMode; }

protected:
    std::uint32_t m_collisionMode = CollisionMode::kNone;
};

// The length of v without division: v dotted with its normalised copy.
Fixed lengthOf(Vec3 v);
