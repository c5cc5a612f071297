#pragma once

#include "framework/math/BoundingBox.h"
#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"

// A plane a x + b y + c z + d = 0; points with a non-negative value are on its inner side.
// Not normalised.
struct Plane {
    Fixed a, b, c, d;

    constexpr bool operator==(const Plane&) const = default;
};

// The six planes of a view frustum, in this order.
struct FrustumPlanes {
    enum Index { kLeft = 0, kRight, kTop, kBottom, kNear, kFar, kCount };
    Plane plane[kCount];
};

// The planes of a view-projection matrix (row-vector, depth 0 at the near plane), from its
// columns: left col0 + col3, right col3 - col0, top col3 - col1, bottom col3 + col1,
// near col2, far col3 - col2, with wrap-around.
void extractFrustumPlanes(FrustumPlanes& out, const Matrix4& viewProjection);

// Returns false when the box lies wholly on the outer side of one plane, else true (inside or
// crossing every plane). Computed in 64 bits, so huge boxes are not misjudged by a wrap.
bool boxInFrustum(const BoundingBox& box, const FrustumPlanes& planes);
