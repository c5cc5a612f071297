/*
 * Resets, transforms and merges axis-aligned boxes by working on their minimum and maximum
 * corners.
 */
#include "framework/math/BoundingBox.h"

#include "framework/math/FixedMath.h"

void BoundingBox::reset() {
    min = Vec3{};
    max = Vec3{};
}

void BoundingBox::transform(const Matrix4* m) {
    if (m == nullptr) return;
    // The old corners are copied because min and max are overwritten from the first pass on.
    const Vec3 lo = min;
    const Vec3 hi = max;
    // Corner order: x varies fastest, then z, then y.
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick the sides: i = 5 has bits 1 and 4 set, giving hi.x, hi.y and lo.z.
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 4) ? hi.y : lo.y, (i & 2) ? hi.z : lo.z};
        const Vec3 p = FixedMath::transformPoint(*m, corner);
        if (i == 0) {
            min = max = p;
            continue;
        }
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.z < min.z) min.z = p.z;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.z > max.z) max.z = p.z;
    }
}

void BoundingBox::unite(BoundingBox& out, const BoundingBox& a, const BoundingBox& b) {
    const Vec3 lo{a.min.x < b.min.x ? a.min.x : b.min.x, a.min.y < b.min.y ? a.min.y : b.min.y,
                  a.min.z < b.min.z ? a.min.z : b.min.z};
    const Vec3 hi{a.max.x > b.max.x ? a.max.x : b.max.x, a.max.y > b.max.y ? a.max.y : b.max.y,
                  a.max.z > b.max.z ? a.max.z : b.max.z};
    // Written only after both corners are computed, so out may be a or b.
    out.min = lo;
    out.max = hi;
}
