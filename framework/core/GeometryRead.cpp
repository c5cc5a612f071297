// The file readers of the geometry records. They live beside the other file readers rather
// than with the arithmetic, so that the maths stays free of the file layer and of everything
// else below it.
#include "framework/core/GeometryRead.h"

#include <bit>
#include <cstdint>

#include "framework/math/BoundingBox.h"
#include "framework/math/Transform.h"
#include "platform/FileStream.h"

namespace GeometryRead {

Fixed readFixed(FileStream& stream) {
    return Fixed::fromFloat(std::bit_cast<std::uint32_t>(stream.readFloat32()));
}

Vec3 readVec3(FileStream& stream) {
    const Fixed x = readFixed(stream);
    const Fixed y = readFixed(stream);
    const Fixed z = readFixed(stream);
    return {x, y, z};
}

Quaternion readQuaternion(FileStream& stream) {
    Quaternion q;
    q.x = readFixed(stream);
    q.y = readFixed(stream);
    q.z = readFixed(stream);
    q.w = readFixed(stream);
    return q;
}

}  // namespace GeometryRead

bool BoundingBox::read(FileStream* stream) {
    if (stream == nullptr || stream->atEnd()) return false;
    min = GeometryRead::readVec3(*stream);
    max = GeometryRead::readVec3(*stream);
    return true;
}

bool Transform::read(FileStream* stream) {
    if (stream == nullptr || stream->atEnd()) return false;
    scale = GeometryRead::readVec3(*stream);
    rotation = GeometryRead::readQuaternion(*stream);
    position = GeometryRead::readVec3(*stream);
    return true;
}
