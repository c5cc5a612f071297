#pragma once

#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"

class FileStream;

// An axis-aligned box given by its two corners, both (0, 0, 0) unless set. In files: six
// floats, min x, y, z, then max x, y, z.
class BoundingBox {
public:
    Vec3 min;
    Vec3 max;

    BoundingBox() = default;
    BoundingBox(Vec3 lo, Vec3 hi) : min(lo), max(hi) {}
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;
    virtual ~BoundingBox() = default;

    void reset();
    // Returns false, leaving the box unchanged, when the stream is null or at its end before
    // the first value. Otherwise reads six floats (each x 65536 truncated toward zero) and
    // returns true; a stream ending in the middle yields what readFloat32 gives there (0).
    bool read(FileStream* stream);
    // In place: the eight corners transformed as points by m (the translation applies), and
    // the box taken anew around them. Nothing when m is null.
    void transform(const Matrix4* m);
    // out := the box around a and b (out may be either).
    static void unite(BoundingBox& out, const BoundingBox& a, const BoundingBox& b);
};
