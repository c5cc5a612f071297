#pragma once

#include "framework/math/BoundingBox.h"
#include "framework/math/Fixed.h"
#include "framework/math/NodeTransform.h"
#include "framework/math/Vec3.h"

// Ray tests of the scene's ray picks. A ray is an origin and a direction of any length;
// distances are in multiples of the direction. Nothing allocates; a miss is false.

// Against an axis-aligned box, by the candidate face planes. With the origin inside the box the
// hit is the origin and the normal is not written. Otherwise the hit lies on the face the ray
// enters and the normal is that face's (-1.0 or 1.0 on one axis). There is no upper limit on
// the distance, except that a hit beyond the 16.16 range (t > 32767.0) counts as a miss.
bool intersectRayBox(const BoundingBox& box, Vec3 origin, Vec3 direction, Vec3& hit,
                     Vec3* normal = nullptr);

// Against the front face of a triangle (Moller-Trumbore; the determinant and the distance in
// single precision). On a hit u and v are the barycentric weights of p1 and p2 and t the
// distance, which may be negative (the triangle lies behind the origin). Back faces, edge-on
// triangles and determinants below 1/65536 miss. On a miss u and v may have been written.
// The normal, when asked for, is e1 x e2 normalised. Results beyond the 16.16 range saturate.
bool intersectRayTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 direction, Fixed& u,
                          Fixed& v, Fixed& t, Vec3* normal = nullptr);

// Against an oriented box, by slabs in single precision. From outside, the distance and the
// outward normal of the entry face; from inside, those of the exit face.
bool intersectRayOrientedBox(Vec3 origin, Vec3 direction, const NodeTransform& box,
                             Fixed& distance, Vec3* normal = nullptr);
