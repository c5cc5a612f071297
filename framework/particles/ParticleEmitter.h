#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "platform/RandomState.h"

class Device3D;
class DeviceTexture;
class Sprite2D;
class NamedResource;
class ParticleArt;
class ParticleDef;
class ResourceManager;
struct VertexBuffer;

// One particle of an emitter's ring.
struct Particle {
    static constexpr std::uint8_t kDead = 255;

    std::uint8_t state = kDead;   // index of its picture in the emitter's table, or kDead
    Vec3 position;
    Vec3 velocity;                // added to the position each step
    Fixed spinAngle;              // radians, 0 at birth
    Fixed spinRate;               // radians per step
    Fixed life;                   // also the opacity: alpha = life x 255
    Fixed lifeRate;               // taken from life each step

    bool isDead() const { return state == kDead; }
};

// How a particle looks at its age: colour channels and opacity 0..255, size factors.
struct ParticleLook {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;   // life x 255
    Fixed scaleX;
    Fixed scaleY;
};

// The look of particle p of definition d: its age runs from 0 at lifeStart to 1.0 at lifeEnd;
// red, green and blue go from colourStart to colourEnd and the size from startScale to
// endScale with the age; the opacity is the life. Channels outside 0..1.0 are clamped.
ParticleLook particleLook(const ParticleDef& d, const Particle& p);

// Runs one particle effect described by a ParticleDef: places new particles at a point, on a
// circle or along a line, moves them each logic step (velocity, acceleration, attraction and a
// swirl about the emitter), spins and fades them over their life, and draws them as
// camera-facing textured quads in 3D or as 2D sprites.
//
// Use: construct, start, then any number of (trigger or reset, update each logic step, draw each
// frame between beginDraw and endDraw), stop. Nothing is allocated after start: particles live
// in a fixed ring, and a full ring drops its oldest particle for a new one.
class ParticleEmitter {
public:
    // Largest ring an emitter makes, whatever the definition asks for.
    static constexpr std::int32_t kMaxRingSize = 2048;
    // Smallest: one slot of the ring always stays free, so a ring of one would show nothing.
    static constexpr std::int32_t kMinRingSize = 2;
    // Pictures an emitter holds by default, and at most (a particle keeps its picture's index
    // in a byte whose top value marks it dead).
    static constexpr std::int32_t kDefaultTableCapacity = 10;
    static constexpr std::int32_t kMaxTableCapacity = 255;

    // Stopped and empty; the random state is seeded from the clock.
    ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    virtual ~ParticleEmitter() { stop(); }

    // Starts on definition (not owned; it must outlive the emitter's run), taking pictures from
    // resources through art (null: defaultParticleArt()). ringSize 0 or less sizes the ring for
    // every particle the definition can have alive at once (perEmission x lifeSteps / period
    // + 1, and room for at least one whole emission); the ring is at least kMinRingSize;
    // tableCapacity 0 or less holds 10
    // pictures; both are capped (kMaxRingSize, kMaxTableCapacity). A picture that cannot be had
    // is left out. Returns false, and stays stopped, when already started, when resources or
    // definition is null, when memory runs out, and for a definition the emitter cannot run:
    // period 0, life steps 0, equal life at birth and death, a line of fewer than 2 points, a
    // disc (circle inside the rim) of radius below 1.0, or random circle placement whose angle
    // step is not above 0 and at most 360 degrees.
    bool start(ResourceManager* resources, const ParticleDef* definition, std::int32_t ringSize,
               std::int32_t tableCapacity, const ParticleArt* art = nullptr);
    // Kills every particle and gives back everything start took. Nothing when not started.
    void stop();
    // Kills every particle and clears the counters, placement and trigger: idle.
    void reset();
    // Resets, moves the emitter to position and arms it. Returns false, changing nothing, when
    // not started or when the emitter holds no picture.
    bool trigger(Vec3 position);
    // One logic step at position: emits what is due there, then moves every live particle.
    // Returns false when inactive (nothing happens then).
    bool update(Vec3 position);
    // update at the emitter's own position (where it last emitted or was triggered).
    bool updateInPlace() { return update(m_position); }
    // Armed, a particle alive, or emission still to come since the last trigger (a looping
    // definition never ends on its own).
    bool isActive() const;

    // Bracket the drawing of any number of emitters: beginDraw keeps the device states that
    // drawing changes and sets culling off, blending on, lighting and depth writes off and the
    // world matrix to identity; endDraw puts the kept states back (not the world matrix).
    static void beginDraw(Device3D* device);
    static void endDraw(Device3D* device);
    // Drops what an unfinished bracket kept, touching no device (the device it was begun on
    // may be gone), so that the next endDraw puts nothing back.
    static void forgetKeptDrawStates();
    // Draws the live particles, their sizes multiplied by sizeScale (3D only). Particles whose
    // picture has no device texture or sprite are skipped. Returns false when inactive or the
    // device is null.
    bool draw(Device3D* device, Fixed sizeScale);

    // Adds the picture of that file to the table: the resource manager's one when it holds the
    // name after the last '/' (the name textures and images keep), else a new one made by the
    // art and added to the manager. Returns false when not started, the table is full, the
    // name is null or no picture can be had.
    bool addTexture(const char* fileName);
    // Gives back every picture of the table to the resource manager.
    void releaseTextures();

    bool isStarted() const { return m_started; }
    // What was drawn from and where (tests, and callers that follow an effect).
    RandomState& randomState() { return m_random; }
    Vec3 position() const { return m_position; }
    std::int32_t ringSize() const { return m_ringSize; }
    std::int32_t oldestSlot() const { return m_oldest; }
    std::int32_t nextSlot() const { return m_next; }
    // Slot i of the ring, or null outside it.
    const Particle* particle(std::int32_t slot) const;
    std::int32_t liveCount() const;
    std::int32_t pictureCount() const { return m_lastPicture + 1; }
    NamedResource* picture(std::int32_t i) const;

private:
    bool emit(Vec3 position);
    bool mayStillEmit() const;
    void freeAll();
    // The 4-vertex buffer of the 3D quads (positions, colours, one texture set), or null when
    // memory runs out.
    static VertexBuffer* makeQuadBuffer();
    static void freeQuadBuffer(VertexBuffer* buffer);
    // The texture the last quad was drawn with: the device is told only of changes.
    struct QuadTexture {
        std::int32_t state = -1;              // picture index; -1 before the first quad
        DeviceTexture* texture = nullptr;     // null: the picture has none, its quads are skipped
        std::int32_t width = 0;               // texels
        std::int32_t height = 0;
    };
    void drawQuad(Device3D* device, const Particle& p, Fixed sizeScale, QuadTexture& quad) const;
    void drawSprite(const Particle& p, Sprite2D* sprite) const;

    ResourceManager* m_resources = nullptr;    // not owned
    const ParticleArt* m_art = nullptr;        // not owned
    NamedResource** m_pictures = nullptr;      // one counted reference each
    std::int32_t m_pictureCapacity = 0;
    std::int32_t m_lastPicture = -1;
    bool m_images2D = false;                   // the pictures are 2D images (from the definition)
    VertexBuffer* m_vertexBuffer = nullptr;    // 3D only: the quad every particle reuses
    RandomState m_random;
    bool m_started = false;
    std::uint32_t m_stepCounter = 0;           // logic steps since the last reset
    const ParticleDef* m_definition = nullptr; // not owned
    bool m_repeat = false;                     // the definition loops
    Particle* m_ring = nullptr;
    std::int32_t m_ringSize = 0;
    std::int32_t m_next = 0;                   // slot of the next emission
    std::int32_t m_oldest = 0;                 // first live slot; live: oldest up to next
    bool m_armed = false;                      // triggered, nothing emitted yet
    bool m_emitting = false;                   // triggered since the last reset
    Vec3 m_position;                           // centre of attraction and swirl
    Fixed m_placementAngle;                    // degrees, circle shape
    std::int32_t m_lineIndex = 0;
    bool m_lineMovingDown = true;
};
