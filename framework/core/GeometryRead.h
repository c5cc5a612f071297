#pragma once

#include "framework/math/Fixed.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vec3.h"

class FileStream;

// The readers of the 16.16 fields of every geometry record: bounding boxes and transforms
// here, and the 3D scene and animation files on top of them. Floats go through Fixed's own
// conversion of the bits, so a value out of the 16.16 range wraps or gives 0 instead of
// reaching an undefined float-to-int cast. A short read gives 0 for the fields it misses.
namespace GeometryRead {

Fixed readFixed(FileStream& stream);
Vec3 readVec3(FileStream& stream);          // x, y, z
Quaternion readQuaternion(FileStream& stream);   // x, y, z, w

}  // namespace GeometryRead
