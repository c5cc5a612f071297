/*
 * Writes a particle definition as the bytes of an .nxp file. Every field before the texture names
 * passes through putU32 as four bytes, so the names start at a fixed offset. The order of the
 * calls in nxpBytes is the file layout, and moving one shifts what a reader finds in the fields
 * after it.
 */
#include "testing/NxpWriter.h"

#include <bit>

namespace {

// Lowest byte first on any host: 0x01020304 gives 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void putI32(std::string& out, std::int32_t v) { putU32(out, static_cast<std::uint32_t>(v)); }
// Keeps the float's bit pattern: 1.0f is written as 0x3F800000.
void putF32(std::string& out, float v) { putU32(out, std::bit_cast<std::uint32_t>(v)); }
void putF32s(std::string& out, const float* v, int n) {
    for (int i = 0; i < n; ++i) putF32(out, v[i]);
}

}  // namespace

std::string nxpBytes(const NxpData& d) {
    std::string out;
    putF32(out, d.version);
    putI32(out, d.shape);
    putF32s(out, d.axis, 3);
    putF32(out, d.radius);
    putF32(out, d.angleStep);
    putI32(out, d.rimOnly);
    putI32(out, d.randomPlacement);
    putF32s(out, d.lineVector, 3);
    putI32(out, d.lineBackAndForth);
    putI32(out, d.linePoints);
    putF32s(out, d.startScale, 3);
    putF32s(out, d.endScale, 3);
    putF32s(out, d.velocity, 3);
    putF32s(out, d.velocityJitter, 3);
    putF32(out, d.spinRate);
    putF32(out, d.spinJitter);
    putF32(out, d.swirlY);
    putF32(out, d.swirlZ);
    putF32(out, d.swirlX);
    putF32(out, d.lifeStart);
    putF32(out, d.lifeEnd);
    putU32(out, d.lifeSteps);
    putU32(out, d.unusedWord);
    putF32s(out, d.colourStart, 4);
    putF32s(out, d.colourEnd, 4);
    putF32s(out, d.acceleration, 3);
    putF32s(out, d.attraction, 3);
    putU32(out, d.emissionSteps);
    putU32(out, d.period);
    putI32(out, d.perEmission);
    putI32(out, d.loop);
    putI32(out, d.images2D);
    putU32(out, d.blendMode);
    putI32(out, d.unusedShort);
    // The last of 57 four-byte values, which makes the 228 of kNxpNamesOffset.
    putI32(out, d.textureCount.value_or(static_cast<std::int32_t>(d.textureNames.size())));
    for (const std::string& name : d.textureNames) {
        // spark.png has 9 characters, so its length byte is 10. One byte holds names of up to 254
        // characters.
        out.push_back(static_cast<char>(name.size() + 1));
        out += name;
        out.push_back('\0');
    }
    return out;
}
