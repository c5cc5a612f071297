#include "framework/particles/ParticleDef.h"

#include <cstddef>

#include "framework/core/ShortString.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

namespace {

// Every field before the names is 4 bytes; the names start here.
constexpr std::size_t kFixedPartBytes = 228;

// Reads the fixed part of a ".nxp" file from a buffer, little-endian, field after field.
class FieldCursor {
public:
    explicit FieldCursor(const unsigned char* bytes) : m_bytes(bytes) {}

    std::uint32_t u32() {
        const unsigned char* b = m_bytes + m_offset;
        m_offset += 4;
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    bool flag() { return u32() != 0; }
    // An IEEE single, truncated toward zero to 16.16.
    Fixed f32() { return Fixed::fromFloat(u32()); }
    Vec3 vec3() {
        Vec3 v;
        v.x = f32();
        v.y = f32();
        v.z = f32();
        return v;
    }
    Vec4 vec4() {
        Vec4 v;
        v.x = f32();
        v.y = f32();
        v.z = f32();
        v.w = f32();
        return v;
    }

private:
    const unsigned char* m_bytes;
    std::size_t m_offset = 0;
};

}  // namespace

bool ParticleDef::load(const char* fileName, Fixed scale) {
    if (m_loaded) return false;   // a second load needs an unload first
    if (fileName == nullptr) {
        m_loaded = true;           // the definition as it stands
        return true;
    }
    if (!read(fileName, scale)) return false;
    m_loaded = true;
    return true;
}

void ParticleDef::unload() {
    if (!m_loaded) return;
    freeNames();
    m_loaded = false;
}

void ParticleDef::freeNames() {
    heapDeleteArray(m_textureNames);
    m_textureNames = nullptr;
    m_textureCount = 0;
}

const char* ParticleDef::textureName(std::int32_t i) const {
    if (i < 0 || i >= m_textureCount || m_textureNames == nullptr) return nullptr;
    return m_textureNames[i].text();
}

bool ParticleDef::read(const char* fileName, Fixed scale) {
    if (fileName == nullptr) return false;
    FileStream* file = FileStream::open(fileName, "rb", kSourceAny);
    if (file == nullptr) return false;

    unsigned char bytes[kFixedPartBytes];
    if (file->read(bytes, 1, kFixedPartBytes) != kFixedPartBytes) {
        FileStream::close(file);
        return false;
    }
    FieldCursor in(bytes);
    if (in.f32() != kFixedOne) {   // version 1.0 is the only one there is
        FileStream::close(file);
        return false;
    }

    ParticleDefFields f = *this;   // a shape value we do not know keeps the current shape
    const std::int32_t shapeValue = in.i32();
    if (shapeValue == kShapePoint || shapeValue == kShapeCircle || shapeValue == kShapeLine)
        f.shape = static_cast<ParticleShape>(shapeValue);
    f.axis = in.vec3();
    f.radius = in.f32();
    f.angleStep = in.f32();
    f.rimOnly = in.flag();
    f.randomPlacement = in.flag();
    f.lineVector = in.vec3();
    f.lineBackAndForth = in.flag();
    f.linePoints = in.i32();
    f.startScale = in.vec3();
    f.endScale = in.vec3();
    f.velocity = in.vec3();
    f.velocityJitter = in.vec3();
    f.spinRate = in.f32();
    f.spinJitter = in.f32();
    f.swirlY = in.f32();   // the file's order is Y, Z, X
    f.swirlZ = in.f32();
    f.swirlX = in.f32();
    f.lifeStart = in.f32();
    f.lifeEnd = in.f32();
    f.lifeSteps = in.u32();
    f.unusedWord = in.u32();
    f.colourStart = in.vec4();
    f.colourEnd = in.vec4();
    f.acceleration = in.vec3();
    f.attraction = in.vec3();
    f.emissionSteps = in.u32();
    f.period = in.u32();
    f.perEmission = in.i32();
    f.loop = in.flag();
    f.images2D = in.flag();
    f.blendMode = in.u32();
    f.unusedShort = static_cast<std::int16_t>(in.i32());            // kept as 16 bits
    const auto count = static_cast<std::int16_t>(in.i32());        // kept as 16 bits
    if (count < 1) {   // an effect that draws nothing is a bad file
        FileStream::close(file);
        return false;
    }

    ShortString* names = heapNewArray<ShortString>(static_cast<std::size_t>(count));
    if (names == nullptr) {
        FileStream::close(file);
        return false;
    }
    for (std::int16_t i = 0; i < count; ++i) {
        // 0 is a short read (or no room for the name): the file is cut off.
        if (names[i].read(file) == 0) {
            heapDeleteArray(names);
            FileStream::close(file);
            return false;
        }
    }
    FileStream::close(file);

    // Distances follow the scale; directions, angles, life, colours and counts do not.
    f.radius = f.radius * scale;
    f.lineVector = f.lineVector.scale(scale);
    f.startScale = f.startScale.scale(scale);
    f.endScale = f.endScale.scale(scale);
    f.velocity = f.velocity.scale(scale);
    f.velocityJitter = f.velocityJitter.scale(scale);
    f.acceleration = f.acceleration.scale(scale);
    f.attraction = f.attraction.scale(scale);

    static_cast<ParticleDefFields&>(*this) = f;
    freeNames();
    m_textureNames = names;
    m_textureCount = count;
    return true;
}
