#pragma once

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vec3.h"

class FileStream;

// Scale, rotation and position as the 3D files store them (ten floats: scale x, y, z;
// rotation x, y, z, w; position x, y, z). Reset: scale 1.0, identity rotation, position 0.
class Transform {
public:
    Vec3 scale{kFixedOne, kFixedOne, kFixedOne};
    Quaternion rotation;
    Vec3 position;

    Transform() = default;
    Transform(const Transform&) = default;
    Transform& operator=(const Transform&) = default;
    virtual ~Transform() = default;

    void reset();
    // Returns false, leaving the transform unchanged, when the stream is null or at its end
    // before the first value; otherwise reads the ten floats and returns true.
    bool read(FileStream* stream);
    // Scale, then rotation, then translation (row-vector): the rotation matrix with row i
    // multiplied by scale component i, and the position as row 3.
    Matrix4 toMatrix() const;
    void toMatrix(Matrix4& out) const { out = toMatrix(); }
    // out := position and scale interpolated linearly from a to b by t, the rotation along
    // the arc (FixedMath::quatSlerp). out may be a or b.
    static void blend(Transform& out, const Transform& a, const Transform& b, Fixed t);
};
