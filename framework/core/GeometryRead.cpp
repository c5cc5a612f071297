// The file readers of the geometry records. They live beside the other file readers rather
// than with the arithmetic, so that the maths stays free of the file layer and of everything
// else below it.
#include "framework/math/BoundingBox.h"
#include "framework/math/Transform.h"

#include <bit>
#include <cstdint>

#include "platform/FileStream.h"

namespace {

Fixed readFixed(FileStream& stream) {
    return Fixed::fromFloat(std::bit_cast<std::uint32_t>(stream.readFloat32()));
}

Vec3 readVec3(FileStream& stream) {
    const Fixed x = readFixed(stream);
    const Fixed y = readFixed(stream);
    const Fixed z = readFixed(stream);
    return {x, y, z};
}

}  // namespace

bool BoundingBox::read(FileStream* stream) {
    if (stream == nullptr || stream->atEnd()) return false;
    min = readVec3(*stream);
    max = readVec3(*stream);
    return true;
}

bool Transform::read(FileStream* stream) {
    if (stream == nullptr || stream->atEnd()) return false;
    scale = readVec3(*stream);
    rotation.x = readFixed(*stream);
    rotation.y = readFixed(*stream);
    rotation.z = readFixed(*stream);
    rotation.w = readFixed(*stream);
    position = readVec3(*stream);
    return true;
}
