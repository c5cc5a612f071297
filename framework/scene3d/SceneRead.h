#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vec3.h"

class FileStream;

// Field readers shared by the 3D scene and animation files. Floats go through Fixed's own
// conversion of the bits, so a value out of the 16.16 range wraps or gives 0 instead of
// reaching an undefined float-to-int cast. A short read gives 0 for the fields it misses.
namespace SceneRead {

Fixed readFixed(FileStream& stream);
Vec3 readVec3(FileStream& stream);
Quaternion readQuaternion(FileStream& stream);   // x, y, z, w

// The bytes between the read position and the end of the file. Counts read from a file are
// checked against it before anything is allocated for them, so a hostile count cannot ask for
// more memory than the file could fill.
std::int64_t bytesLeft(FileStream& stream);

// Whether count items of itemBytes bytes each still fit in the file.
bool fits(FileStream& stream, std::uint64_t count, std::uint64_t itemBytes);

}  // namespace SceneRead
