#include "framework/scene3d/SceneRead.h"

#include <bit>

#include "platform/FileStream.h"

namespace SceneRead {

Fixed readFixed(FileStream& stream) { return Fixed::fromFloat(std::bit_cast<std::uint32_t>(stream.readFloat32())); }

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

std::int64_t bytesLeft(FileStream& stream) {
    const std::int64_t here = stream.tell();
    if (!stream.seek(0, 2)) return 0;
    const std::int64_t end = stream.tell();
    stream.seek(here, 0);
    return end > here ? end - here : 0;
}

bool fits(FileStream& stream, std::uint64_t count, std::uint64_t itemBytes) {
    return count * itemBytes <= static_cast<std::uint64_t>(bytesLeft(stream));
}

}  // namespace SceneRead
