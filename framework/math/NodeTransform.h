#pragma once

#include "framework/math/Matrix3.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"

// The oriented box of a collision node: centre, the box's local axes in world space (rows of
// axes), half extents along them, and the axes again with their transpose.
struct NodeTransform {
    Vec3 position;
    Matrix3 axes = Matrix3::identity();
    Vec3 halfExtents;
    Matrix3 basis = Matrix3::identity();
    Matrix3 basisTransposed = Matrix3::identity();

    void reset();
    // Position := row 3 of m; axes and basis := its upper-left 3 x 3; basis transposed := the
    // transpose. The half extents stay.
    void setFromMatrix(const Matrix4& m);
};
