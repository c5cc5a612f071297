#pragma once

#include <cstdint>

#include "framework/core/GeometryRead.h"

class FileStream;

// Field readers shared by the 3D scene and animation files: the geometry fields are those of
// the bounding boxes and transforms, plus the checks of counts read from a file.
namespace SceneRead {

using GeometryRead::readFixed;
using GeometryRead::readQuaternion;
using GeometryRead::readVec3;

// The bytes between the read position and the end of the file. Counts read from a file are
// checked against it before anything is allocated for them, so a hostile count cannot ask for
// more memory than the file could fill.
std::int64_t bytesLeft(FileStream& stream);

// Whether count items of itemBytes bytes each still fit in the file.
bool fits(FileStream& stream, std::uint64_t count, std::uint64_t itemBytes);

}  // namespace SceneRead
