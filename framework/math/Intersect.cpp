#include "framework/math/Intersect.h"

#include <cstdint>

namespace {

constexpr float kRawToFloat = 1.0f / 65536.0f;   // 2^-16, exact

float scaled(Fixed f) { return static_cast<float>(f.raw) * kRawToFloat; }

// The components of a vector by index, for the per-axis loops.
Fixed component(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void setComponent(Vec3& v, int i, Fixed f) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = f; }

std::int32_t saturate(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

}  // namespace

bool intersectRayBox(const BoundingBox& box, Vec3 origin, Vec3 direction, Vec3& hit, Vec3* normal) {
    enum Side { kInside, kBelow, kAbove };
    Side side[3];
    Fixed candidate[3];
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const Fixed o = component(origin, i);
        if (o < component(box.min, i)) {
            side[i] = kBelow;
            candidate[i] = component(box.min, i);
            inside = false;
        } else if (o > component(box.max, i)) {
            side[i] = kAbove;
            candidate[i] = component(box.max, i);
            inside = false;
        } else {
            side[i] = kInside;
        }
    }
    if (inside) {
        hit = origin;
        return true;
    }

    // Distances to the candidate planes. A nearly parallel ray gives a quotient far beyond
    // 32 bits; it saturates, where keeping its low bits could make a distant plane look near.
    std::int32_t tmax[3];
    for (int i = 0; i < 3; ++i) {
        const std::int32_t d = component(direction, i).raw;
        if (side[i] != kInside && d != 0) {
            const std::int64_t gap = std::int64_t{candidate[i].raw} - component(origin, i).raw;
            tmax[i] = saturate(gap * 65536 / d);
        } else {
            tmax[i] = -kFixedOne.raw;
        }
    }
    int w = 0;
    if (tmax[0] < tmax[1]) w = 1;
    if (tmax[w] < tmax[2]) w = 2;
    if (tmax[w] < 0) return false;
    if (tmax[w] == INT32_MAX) return false;   // beyond what a hit point can express

    Vec3 point;
    for (int i = 0; i < 3; ++i) {
        if (i == w) {
            setComponent(point, i, candidate[i]);
            continue;
        }
        // In 64 bits: a wrapped coordinate could land inside the box by accident.
        const std::int64_t coordinate =
            std::int64_t{component(origin, i).raw} + ((std::int64_t{tmax[w]} * component(direction, i).raw) >> 16);
        if (coordinate < component(box.min, i).raw || coordinate > component(box.max, i).raw) return false;
        setComponent(point, i, Fixed::fromRaw(static_cast<std::int32_t>(coordinate)));
    }
    hit = point;
    if (normal != nullptr) {
        *normal = Vec3{};
        setComponent(*normal, w, side[w] == kBelow ? -kFixedOne : kFixedOne);
    }
    return true;
}

bool intersectRayTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 direction, Fixed& u,
                          Fixed& v, Fixed& t, Vec3* normal) {
    const Vec3 nd = direction.negate();
    const Vec3 e1 = p1 - p0;
    const Vec3 e2 = p2 - p0;
    const Vec3 pv = nd.cross(e2);   // direction x e2 in the usual notation
    const float det = (static_cast<float>(pv.z.raw) * static_cast<float>(e1.z.raw) +
                       static_cast<float>(pv.y.raw) * static_cast<float>(e1.y.raw) +
                       static_cast<float>(pv.x.raw) * static_cast<float>(e1.x.raw)) *
                      (kRawToFloat * kRawToFloat);
    // Saturating: a large determinant must not wrap into a small or negative one.
    const Fixed detFixed = Fixed::fromRaw(Fixed::scaledFloatToRaw(det));
    if (detFixed.raw <= 0) return false;

    const Vec3 s = origin - p0;
    const Fixed uu = s.dot(pv);
    u = uu;
    if (uu.raw < 0 || uu > detFixed) return false;
    const Vec3 qv = s.cross(e1);    // e1 x s in the usual notation
    const Fixed vv = nd.dot(qv);
    v = vv;
    // u + v in 64 bits: two values near the 32-bit limit must not wrap into a small sum.
    if (vv.raw < 0 || std::int64_t{uu.raw} + vv.raw > detFixed.raw) return false;

    // det >= 1/65536 here, so inv can reach 65536.0 and its scaled value 2^32: saturate.
    const float inv = 1.0f / det;
    u = Fixed::fromRaw(Fixed::scaledFloatToRaw(inv)).mul(uu);
    v = vv;
    v.mulFloatInPlace(inv);
    const float along = scaled(qv.z) * scaled(e2.z) + scaled(qv.y) * scaled(e2.y) + scaled(qv.x) * scaled(e2.x);
    t = Fixed::fromRaw(Fixed::scaledFloatToRaw(-(along * inv)));
    if (normal != nullptr) {
        Vec3 n = e2.cross(e1);      // e1 x e2 in the usual notation
        n.normalize();
        *normal = n;
    }
    return true;
}

bool intersectRayOrientedBox(Vec3 origin, Vec3 direction, const NodeTransform& box, Fixed& distance,
                             Vec3* normal) {
    float tmin = -32766.0f;
    float tmax = 32766.0f;
    int faceMin = 0;
    int faceMax = 0;
    const Vec3 gap = box.position - origin;
    const float px = scaled(gap.x), py = scaled(gap.y), pz = scaled(gap.z);
    for (int k = 0; k < 3; ++k) {
        const Vec3 axisRow = box.axes.row(k);
        const float ax = scaled(axisRow.x), ay = scaled(axisRow.y), az = scaled(axisRow.z);
        const float h = scaled(component(box.halfExtents, k));
        const float e = az * pz + ay * py + ax * px;
        const float f = (az * static_cast<float>(direction.z.raw) + ay * static_cast<float>(direction.y.raw) +
                         ax * static_cast<float>(direction.x.raw)) *
                        kRawToFloat;
        // Saturating: a huge f must not wrap to 0 and pass for a parallel ray.
        if (Fixed::scaledFloatToRaw(f) != 0) {
            const float inv = 1.0f / f;
            float t1 = (h + e) * inv;   // the face at +h
            float t2 = (e - h) * inv;   // the face at -h
            int face1 = k;
            int face2 = k + 3;
            if (t1 > t2) {
                const float tt = t1;
                t1 = t2;
                t2 = tt;
                const int ff = face1;
                face1 = face2;
                face2 = ff;
            }
            if (t1 > tmin) {
                tmin = t1;
                faceMin = face1;
            }
            if (t2 < tmax) {
                tmax = t2;
                faceMax = face2;
            }
            if (tmin > tmax || tmax < 0.0f) return false;
        } else if (-e - h > 0.0f || h - e < 0.0f) {
            return false;   // parallel to this slab and outside it
        }
    }
    const bool outside = tmin > 0.0f;
    distance = Fixed::fromRaw(Fixed::scaledFloatToRaw(outside ? tmin : tmax));
    if (normal != nullptr) {
        const int face = outside ? faceMin : faceMax;
        const Vec3 axisRow = box.axes.row(face % 3);
        *normal = face < 3 ? axisRow : axisRow.scale(-kFixedOne);
    }
    return true;
}
