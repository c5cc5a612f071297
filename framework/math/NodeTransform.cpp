/*
 * Writes the axes, their copy and their transpose together, so the three agree after either call.
 */
#include "framework/math/NodeTransform.h"

#include "framework/math/FixedMath.h"

void NodeTransform::reset() {
    position = Vec3{};
    axes = FixedMath::matrix3Identity();
    halfExtents = Vec3{};
    basis = FixedMath::matrix3Identity();
    basisTransposed = FixedMath::matrix3Identity();
}

void NodeTransform::setFromMatrix(const Matrix4& m) {
    position = Vec3{m.at(3, 0), m.at(3, 1), m.at(3, 2)};
    axes = Matrix3::fromMatrix4(m);
    basis = axes;
    // With orthonormal rows, a row vector times this gives its components along the box's axes.
    basisTransposed = FixedMath::matrix3Transpose(axes);
}
