/*
 * Applies one matrix to two directions in turn.
 */
#include "framework/math/Vec3.h"

#include "framework/math/FixedMath.h"

void Vec3::rotatePair(Vec3 a, Vec3 b, const Matrix4& m, Vec3& outA, Vec3& outB) {
    // b is a copy, so outA may overwrite its source.
    outA = FixedMath::transformDirection(m, a);
    outB = FixedMath::transformDirection(m, b);
}
