/*
 * Reads fields from a stream while counting down the bytes that remain. The field readers and skip
 * all go through readBytes, which checks the request against that count, so the count stays in
 * step with the stream. The stream must not be moved by anyone else while the reader is in use.
 */
#include "framework/sprite2d/SpriteFileReader.h"

#include <cstring>

#include "platform/FileStream.h"

SpriteFileReader::SpriteFileReader(FileStream* stream) : m_stream(stream) {
    if (stream == nullptr) return;
    const std::int64_t here = stream->tell();
    // A failed seek leaves the count at 0, so later reads are refused.
    if (!stream->seek(0, 2)) return;
    const std::int64_t size = stream->tell();
    if (!stream->seek(here, 0)) return;
    m_bytesLeft = size > here ? size - here : 0;
}

bool SpriteFileReader::readBytes(void* out, std::size_t sizeBytes) {
    // A request that is too long is refused before the stream is touched, so the position and the
    // count stay as they were.
    if (m_stream == nullptr || static_cast<std::int64_t>(sizeBytes) > m_bytesLeft) return false;
    if (sizeBytes == 0) return true;
    if (m_stream->read(out, sizeBytes, 1) != 1) {
        // After a failed read the position is uncertain, so the count drops to 0 and further
        // fields are refused.
        m_bytesLeft = 0;
        return false;
    }
    m_bytesLeft -= static_cast<std::int64_t>(sizeBytes);
    return true;
}

bool SpriteFileReader::readI32(std::int32_t& out) {
    std::uint8_t bytes[4];
    if (!readBytes(bytes, sizeof bytes)) return false;
    out = decodeI32(bytes);
    return true;
}

bool SpriteFileReader::readU32(std::uint32_t& out) {
    std::int32_t value = 0;
    if (!readI32(value)) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool SpriteFileReader::readName(char (&out)[kSpriteNameBytes]) {
    if (!readBytes(out, kSpriteNameBytes)) {
        // Leaves an empty string, not a partly filled name without a terminator.
        out[0] = '\0';
        return false;
    }
    out[kSpriteNameBytes - 1] = '\0';
    return true;
}

bool SpriteFileReader::skip(std::size_t sizeBytes) {
    std::uint8_t scratch[64];
    while (sizeBytes > 0) {
        // Skipping reads into a scratch block to keep the count right: 100 bytes go as 64 and then
        // 36.
        const std::size_t part = sizeBytes < sizeof scratch ? sizeBytes : sizeof scratch;
        if (!readBytes(scratch, part)) return false;
        sizeBytes -= part;
    }
    return true;
}

bool SpriteFileReader::canHold(std::int32_t count, std::int64_t recordBytes) const {
    if (count < 0) return false;
    // Widened before multiplying, so a large count cannot overflow 32 bits and appear to fit.
    return std::int64_t{count} * recordBytes <= m_bytesLeft;
}

std::int32_t decodeI32(const std::uint8_t* bytes) {
    // Built from unsigned bytes, so the result does not depend on the machine's byte order: 78 56
    // 34 12 becomes 0x12345678.
    const std::uint32_t u = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
                            (std::uint32_t{bytes[3]} << 24);
    return static_cast<std::int32_t>(u);
}

Fixed decodeF32(const std::uint8_t* bytes) {
    // fromFloat takes the bit pattern of the single, not its numeric value: 0x3F800000 stands for
    // 1.0.
    return Fixed::fromFloat(static_cast<std::uint32_t>(decodeI32(bytes)));
}
