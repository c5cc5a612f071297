#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/math/Fixed.h"

class FileStream;

// The width of every name field of a ".fls" file: 32 characters and a terminator.
inline constexpr std::size_t kSpriteNameBytes = 33;

// Reads the little-endian fields of a ".fls" file and knows how many bytes are left, so that
// counts read from the file can be checked against what the file could still hold before
// anything is allocated for them. Every read says whether it got all its bytes.
class SpriteFileReader {
public:
    // stream is not owned. A null stream has no bytes.
    explicit SpriteFileReader(FileStream* stream);

    std::int64_t bytesLeft() const { return m_bytesLeft; }

    bool readBytes(void* out, std::size_t sizeBytes);
    bool readI32(std::int32_t& out);
    bool readU32(std::uint32_t& out);
    // A 33-byte name field; the last byte is forced to zero whatever the file holds.
    bool readName(char (&out)[kSpriteNameBytes]);
    bool skip(std::size_t sizeBytes);

    // Whether count records of at least recordBytes each could still follow. False for a
    // negative count.
    bool canHold(std::int32_t count, std::int64_t recordBytes) const;

private:
    FileStream* m_stream = nullptr;
    std::int64_t m_bytesLeft = 0;
};

// Little-endian decoding of a field inside a record already read.
std::int32_t decodeI32(const std::uint8_t* bytes);
// An IEEE single converted to Fixed by truncation toward zero.
Fixed decodeF32(const std::uint8_t* bytes);
