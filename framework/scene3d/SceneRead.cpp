/*
 * Measures what remains of an open file, so that a count can be compared with it.
 */
#include "framework/scene3d/SceneRead.h"

#include "platform/FileStream.h"

namespace SceneRead {

std::int64_t bytesLeft(FileStream& stream) {
    const std::int64_t here = stream.tell();
    if (!stream.seek(0, 2)) return 0;
    const std::int64_t end = stream.tell();
    // Measuring moved the read position to the end, so it is put back for the next field.
    stream.seek(here, 0);
    return end > here ? end - here : 0;
}

bool fits(FileStream& stream, std::uint64_t count, std::uint64_t itemBytes) {
    return count * itemBytes <= static_cast<std::uint64_t>(bytesLeft(stream));
}

}  // namespace SceneRead
