#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/math/Vec4.h"

class ShortString;

// Where a definition places new particles.
enum ParticleShape : std::int32_t {
    kShapePoint = 0,
    kShapeCircle = 1,    // around the axis, at a radius, one angle step after the other
    kShapeLine = 2,      // at linePoints points along lineVector
};

// The numbers of a particle effect, as a ".nxp" file stores them (colours 0 to 1.0, distances
// already multiplied by the load's scale). Plain data, so a file can be read into one and
// taken over only when the whole file was good.
struct ParticleDefFields {
    ParticleShape shape = kShapePoint;
    Vec3 axis;                                   // the way a circle faces (built around +y)
    Fixed radius = Fixed::fromInt(200);          // distance of circle placement
    Fixed angleStep = kFixedOne;                 // degrees between circle placements
    bool rimOnly = true;                         // circle: on the rim, else inside the disc
    bool randomPlacement = false;                // circle angle or line point chosen at random
    Vec3 lineVector;                             // the whole line, from the emitter's position
    bool lineBackAndForth = false;               // line index runs back and forth
    std::int32_t linePoints = 1;                 // points on the line, ends included
    Vec3 startScale{kFixedOne, kFixedOne, kFixedOne};   // size factors at birth (x and y used)
    Vec3 endScale{kFixedOne, kFixedOne, kFixedOne};     // and at death
    Vec3 velocity{Fixed{}, Fixed::fromInt(5), Fixed{}}; // per step
    Vec3 velocityJitter;                         // largest random deviation per component
    Fixed spinRate;                              // radians per step
    Fixed spinJitter;
    Fixed swirlZ;                                // radians per step about the emitter
    Fixed swirlY;
    Fixed swirlX;
    Fixed lifeStart = kFixedOne;                 // life is also the opacity, 1.0 opaque
    Fixed lifeEnd;
    std::uint32_t lifeSteps = 200;               // steps from lifeStart to lifeEnd
    std::uint32_t unusedWord = 0;                // read and kept, never used
    Vec4 colourStart;                            // red, green, blue, alpha, each 0 to 1.0;
    Vec4 colourEnd;                              // alpha is not used
    Vec3 acceleration;                           // added to the velocity each step
    Vec3 attraction;                             // per-axis pull toward the emitter each step
    std::uint32_t emissionSteps = 1000;          // steps after a trigger that emit (no loop)
    std::uint32_t period = 3;                    // steps between emissions
    std::int32_t perEmission = 1;                // particles per emission
    bool loop = false;                           // emit for as long as the emitter is updated
    bool images2D = false;                       // 2D images drawn as sprites, else 3D quads
    std::uint32_t blendMode = 4;                 // 3D blend preset, or the sprite blend operation
    std::int16_t unusedShort = 0;                // read and kept, never used

    bool operator==(const ParticleDefFields&) const = default;
};

// The read-only description of one particle effect, loaded from a ".nxp" file. Emitters
// (ParticleEmitter) run instances of it and read the fields directly.
//
// A constructed definition holds usable defaults (a point shape emitting one particle every 3
// steps, rising at 5.0 per step for 200 steps); a successful load replaces every field.
class ParticleDef : public ParticleDefFields {
public:
    ParticleDef() = default;
    ParticleDef(const ParticleDef&) = delete;
    ParticleDef& operator=(const ParticleDef&) = delete;
    // Frees the names also when they came from a read without a load.
    virtual ~ParticleDef() { freeNames(); }

    // Reads the file (binary, default source) with its distances multiplied by scale. A null
    // name only marks the definition loaded over its current values. Returns false when it is
    // already loaded or the file is missing, truncated, of another version or names no
    // texture; the definition is then unchanged and not loaded.
    bool load(const char* fileName, Fixed scale);
    // Frees the texture names (texture count 0) and clears the loaded flag; the other fields
    // keep their values. Nothing when not loaded.
    void unload();
    // The reader behind load: reads everything into a temporary and takes it over only when
    // the whole file was good, so a refused file leaves every field and name as it was. Does
    // not touch the loaded flag. Returns false for a null name and for the bad files of load.
    bool read(const char* fileName, Fixed scale);

    bool isLoaded() const { return m_loaded; }
    std::int16_t textureCount() const { return m_textureCount; }
    // Texture name i as a zero-terminated text, or null when i is out of range or the file
    // stored that name as absent.
    const char* textureName(std::int32_t i) const;

private:
    void freeNames();

    ShortString* m_textureNames = nullptr;   // m_textureCount names, owned (heapNewArray)
    std::int16_t m_textureCount = 0;
    bool m_loaded = false;
};
