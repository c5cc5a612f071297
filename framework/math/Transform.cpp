/*
 * Keeps scale, rotation and position apart for resetting and blending, and joins them only in
 * toMatrix.
 */
#include "framework/math/Transform.h"

#include "framework/math/FixedMath.h"

void Transform::reset() {
    scale = Vec3{kFixedOne, kFixedOne, kFixedOne};
    rotation = FixedMath::quatIdentity();
    position = Vec3{};
}

Matrix4 Transform::toMatrix() const {
    Matrix4 m = FixedMath::quatToMatrix(rotation);
    const Fixed factors[3] = {scale.x, scale.y, scale.z};
    // Scaling whole rows applies the scale before the rotation: scale.x = 2.0 doubles the image of
    // the x axis.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m.at(row, col) = m.at(row, col) * factors[row];
    m.at(3, 0) = position.x;
    m.at(3, 1) = position.y;
    m.at(3, 2) = position.z;
    return m;
}

void Transform::blend(Transform& out, const Transform& a, const Transform& b, Fixed t) {
    // Through a copy: the scene blends a node's transform into itself.
    Transform r;
    // t is not clamped here: from 2.0 to 6.0, t = 0.25 gives 2.0 + 4.0 * 0.25 = 3.0.
    r.position = a.position.add(b.position.sub(a.position).scale(t));
    r.scale = a.scale.add(b.scale.sub(a.scale).scale(t));
    r.rotation = FixedMath::quatSlerp(a.rotation, b.rotation, t);
    out.position = r.position;
    out.scale = r.scale;
    out.rotation = r.rotation;
}
