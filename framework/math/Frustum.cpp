/*
 * Turns the clip limits of a matrix into six planes, then tests boxes against them. A row-vector
 * point's clip coordinates are its dot products with the matrix columns, so a limit such as x + w
 * >= 0 is itself a plane. The planes are copies: extract them again when the matrix changes.
 */
#include "framework/math/Frustum.h"

#include <cstdint>

namespace {

Fixed col(const Matrix4& m, int row, int column) { return m.at(row, column); }

Plane columnPlane(const Matrix4& m, int c, int sign, int base) {
    // sign * column c + column base (base < 0: no second column).
    Plane p;
    Fixed* out[4] = {&p.a, &p.b, &p.c, &p.d};
    for (int row = 0; row < 4; ++row) {
        Fixed v = sign < 0 ? -col(m, row, c) : col(m, row, c);
        if (base >= 0) v = v + col(m, row, base);
        *out[row] = v;
    }
    return p;
}

std::int64_t product(Fixed a, std::int64_t b) { return (std::int64_t{a.raw} * b) >> 16; }

}  // namespace

void extractFrustumPlanes(FrustumPlanes& out, const Matrix4& m) {
    out.plane[FrustumPlanes::kLeft] = columnPlane(m, 0, 1, 3);
    out.plane[FrustumPlanes::kRight] = columnPlane(m, 0, -1, 3);
    out.plane[FrustumPlanes::kTop] = columnPlane(m, 1, -1, 3);
    out.plane[FrustumPlanes::kBottom] = columnPlane(m, 1, 1, 3);
    out.plane[FrustumPlanes::kNear] = columnPlane(m, 2, 1, -1);   // depth 0 at the near plane
    out.plane[FrustumPlanes::kFar] = columnPlane(m, 2, -1, 3);
}

bool boxInFrustum(const BoundingBox& box, const FrustumPlanes& planes) {
    // Centre and extent in 64 bits; halving truncates toward zero like Fixed::div by 2.0.
    const std::int64_t centre[3] = {(std::int64_t{box.max.x.raw} + box.min.x.raw) / 2,
                                    (std::int64_t{box.max.y.raw} + box.min.y.raw) / 2,
                                    (std::int64_t{box.max.z.raw} + box.min.z.raw) / 2};
    // Measured from the truncated centre, so centre plus extent gives max exactly.
    const std::int64_t extent[3] = {box.max.x.raw - centre[0], box.max.y.raw - centre[1], box.max.z.raw - centre[2]};
    for (const Plane& p : planes.plane) {
        // |a| as a 64-bit value: |-32768.0| must not stay negative.
        const auto absolute = [](Fixed f) { return f.raw < 0 ? -std::int64_t{f.raw} : std::int64_t{f.raw}; };
        // The most a corner can add to the centre's value s.
        const std::int64_t r = ((absolute(p.a) * extent[0]) >> 16) + ((absolute(p.b) * extent[1]) >> 16) +
                               ((absolute(p.c) * extent[2]) >> 16);
        const std::int64_t s = std::int64_t{p.d.raw} + product(p.a, centre[0]) + product(p.b, centre[1]) +
                               product(p.c, centre[2]);
        // The value at the innermost corner. For the plane x >= 0 and a box from x = -3.0 to -1.0,
        // s = -2.0 and r = 1.0 give -1.0: outside.
        if (s + r < 0) return false;
    }
    // Planes are tested separately, so a box outside near a frustum corner can still pass.
    return true;
}
