#include "framework/particles/ParticleEmitter.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/NamedResource.h"
#include "framework/core/ResourceManager.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Quaternion.h"
#include "framework/particles/ParticleArt.h"
#include "framework/particles/ParticleDef.h"
#include "framework/particles/RandomChoice.h"
#include "framework/texture/ImageName.h"
#include "platform/EngineHeap.h"
#include "framework/math/FixedMath.h"

namespace {

constexpr Fixed kFullTurnDegrees = Fixed::fromInt(360);
// Degrees to radians: pi / 180 as 16.16.
constexpr Fixed kRadiansPerDegree = Fixed::fromRaw(1143);
// A jitter step: a draw of -100..99 times this runs from about -1.0 to just under 1.0.
constexpr std::int32_t kJitterUnitRaw = 655;

std::int32_t integerPart(Fixed f) { return f.raw >> 16; }

// Whether the emitter can run the definition without dividing by zero.
bool isRunnable(const ParticleDef& d) {
    if (d.period == 0 || d.lifeSteps == 0) return false;
    if (d.lifeStart == d.lifeEnd) return false;   // a particle's age divides by the difference
    if (d.shape == kShapeLine && d.linePoints < 2) return false;
    if (d.shape == kShapeCircle) {
        // Points inside the disc are drawn modulo the radius's integer part.
        if (!d.rimOnly && integerPart(d.radius) < 1) return false;
        // Random angles are drawn modulo the number of steps in a full turn.
        if (d.randomPlacement &&
            (d.angleStep.raw <= 0 || integerPart(kFullTurnDegrees / d.angleStep) < 1))
            return false;
    }
    return true;
}

std::uint32_t defaultRingSize(const ParticleDef& d) {
    const std::uint64_t perEmission = d.perEmission > 0 ? static_cast<std::uint64_t>(d.perEmission) : 0;
    // Enough slots for every particle that can be alive at once. One slot always stays free
    // (live slots run from oldest up to next), so a short life must still leave room for one
    // whole emission, or the ring would drop every particle as it is born.
    std::uint64_t size = perEmission * d.lifeSteps / d.period + 1;
    if (size < perEmission + 1) size = perEmission + 1;
    constexpr auto kMax = static_cast<std::uint64_t>(ParticleEmitter::kMaxRingSize);
    return static_cast<std::uint32_t>(size > kMax ? kMax : size);
}

// A factor from about -1.0 to just under 1.0, from one draw.
Fixed jitterFactor(RandomState& random) {
    const std::int32_t step = static_cast<std::int32_t>(randomChoice(random, 200)) - 100;
    return Fixed::fromRaw(step * kJitterUnitRaw);
}

// The turn that takes +y to the definition's axis; none for a zero axis.
Quaternion axisTurn(Vec3 axis) {
    axis.normalize();
    if (axis.x.raw == 0 && axis.y.raw == 0 && axis.z.raw == 0) return Quaternion{};
    return Quaternion::shortestArc(Vec3{Fixed{}, kFixedOne, Fixed{}}, axis);
}

// One axis of the attraction: the velocity loses the pull on the far side of the emitter and
// gains it on the near side; nothing on the emitter's own plane.
void pullToward(Fixed offset, Fixed& velocity, Fixed pull) {
    if (offset > Fixed{})
        velocity -= pull;
    else if (offset < Fixed{})
        velocity += pull;
}

}  // namespace

ParticleEmitter::ParticleEmitter() { RandomState::seedFromClock(m_random); }

bool ParticleEmitter::start(ResourceManager* resources, const ParticleDef* definition, std::int32_t ringSize,
                            std::int32_t tableCapacity, const ParticleArt* art) {
    if (m_started || resources == nullptr || definition == nullptr) return false;
    if (!isRunnable(*definition)) return false;

    std::int32_t size = ringSize > 0 ? (ringSize > kMaxRingSize ? kMaxRingSize : ringSize)
                                     : static_cast<std::int32_t>(defaultRingSize(*definition));
    if (size < kMinRingSize) size = kMinRingSize;
    const std::int32_t capacity = tableCapacity > 0 ? (tableCapacity > kMaxTableCapacity ? kMaxTableCapacity : tableCapacity)
                                                    : kDefaultTableCapacity;

    m_ring = heapNewArray<Particle>(static_cast<std::size_t>(size));
    m_pictures = heapNewArray<NamedResource*>(static_cast<std::size_t>(capacity));
    if (m_ring == nullptr || m_pictures == nullptr) {
        freeAll();
        return false;
    }
    m_ringSize = size;
    m_pictureCapacity = capacity;
    m_lastPicture = -1;
    m_images2D = definition->images2D;
    if (!m_images2D) {
        m_vertexBuffer = makeQuadBuffer();
        if (m_vertexBuffer == nullptr) {
            freeAll();
            return false;
        }
    }
    m_resources = resources;
    m_definition = definition;
    m_art = art != nullptr ? art : defaultParticleArt();
    m_started = true;   // addTexture works on a started emitter
    for (std::int32_t i = 0; i < definition->textureCount(); ++i) addTexture(definition->textureName(i));
    reset();
    RandomState::seedFromClock(m_random);
    return true;
}

void ParticleEmitter::stop() {
    if (!m_started) return;
    reset();
    releaseTextures();
    freeAll();
}

void ParticleEmitter::freeAll() {
    freeQuadBuffer(m_vertexBuffer);
    m_vertexBuffer = nullptr;
    heapDeleteArray(m_pictures);
    m_pictures = nullptr;
    m_pictureCapacity = 0;
    m_lastPicture = -1;
    heapDeleteArray(m_ring);
    m_ring = nullptr;
    m_ringSize = 0;
    m_next = m_oldest = 0;
    m_definition = nullptr;
    m_resources = nullptr;
    m_art = nullptr;
    m_armed = m_emitting = m_repeat = false;
    m_started = false;
}

bool ParticleEmitter::addTexture(const char* fileName) {
    if (!m_started || m_resources == nullptr || fileName == nullptr || fileName[0] == '\0') return false;
    if (m_lastPicture + 1 >= m_pictureCapacity) return false;
    // Textures and images keep the name after the last '/' (as texture lists look them up), so
    // the picture another emitter made from "fx/spark.tga" is found as "spark.tga".
    char key[kImageNameBytes];
    stripDirectory(key, sizeof key, fileName);
    NamedResource* picture = m_resources->acquire(key);
    if (picture == nullptr) {
        if (m_art == nullptr) return false;
        picture = m_art->create(fileName, m_images2D);
        if (picture == nullptr) return false;
        if (!m_resources->add(picture)) {
            heapDelete(picture);
            return false;
        }
    }
    m_pictures[++m_lastPicture] = picture;
    return true;
}

void ParticleEmitter::releaseTextures() {
    for (std::int32_t i = 0; i <= m_lastPicture; ++i) {
        if (m_resources != nullptr) m_resources->releaseResource(m_pictures[i]);
        m_pictures[i] = nullptr;
    }
    m_lastPicture = -1;
}

void ParticleEmitter::reset() {
    m_next = m_oldest = 0;
    m_stepCounter = 0;
    m_position = Vec3{};
    m_placementAngle = Fixed{};
    m_lineIndex = 0;
    m_lineMovingDown = true;
    for (std::int32_t i = 0; i < m_ringSize; ++i) m_ring[i] = Particle{};
    m_repeat = m_definition != nullptr && m_definition->loop;
    m_armed = false;
    m_emitting = false;
}

bool ParticleEmitter::trigger(Vec3 position) {
    if (!m_started || m_definition == nullptr || m_lastPicture < 0) return false;
    reset();
    m_position = position;
    m_armed = true;
    m_emitting = true;
    return true;
}

bool ParticleEmitter::mayStillEmit() const {
    if (!m_emitting || m_definition == nullptr || m_definition->perEmission <= 0) return false;
    if (m_repeat) return true;
    // The first step from now at which the counter is a multiple of the period.
    const std::uint64_t period = m_definition->period;
    const std::uint64_t nextEmission = (std::uint64_t{m_stepCounter} + period - 1) / period * period;
    return nextEmission < m_definition->emissionSteps;
}

bool ParticleEmitter::isActive() const { return m_armed || m_oldest != m_next || mayStillEmit(); }

const Particle* ParticleEmitter::particle(std::int32_t slot) const {
    if (slot < 0 || slot >= m_ringSize) return nullptr;
    return &m_ring[slot];
}

std::int32_t ParticleEmitter::liveCount() const {
    if (m_ringSize == 0) return 0;
    return (m_next - m_oldest + m_ringSize) % m_ringSize;
}

NamedResource* ParticleEmitter::picture(std::int32_t i) const {
    if (i < 0 || i > m_lastPicture) return nullptr;
    return m_pictures[i];
}

bool ParticleEmitter::update(Vec3 position) {
    if (!isActive()) return false;
    const ParticleDef& d = *m_definition;
    // The definition is not ours: should its owner load other values into it while we run,
    // values we cannot run stop the emitter's updates instead of dividing by zero.
    if (!isRunnable(d)) return false;

    // More particles in one step than the ring holds would only overwrite each other.
    const std::int32_t perEmission = d.perEmission < m_ringSize ? d.perEmission : m_ringSize;
    for (std::int32_t i = 0; i < perEmission; ++i) {
        if (m_stepCounter % d.period == 0 && (m_repeat || m_stepCounter < d.emissionSteps)) emit(position);
    }
    ++m_stepCounter;

    // A row vector is turned about Z first, then X, then Y.
    Matrix4 swirl = FixedMath::matrixIdentity();
    FixedMath::matrixRotateY(swirl, d.swirlY);
    FixedMath::matrixRotateX(swirl, d.swirlX);
    FixedMath::matrixRotateZ(swirl, d.swirlZ);

    for (std::int32_t slot = m_oldest; slot != m_next; slot = (slot + 1) % m_ringSize) {
        Particle& p = m_ring[slot];
        // Death is judged on the life before this step.
        bool dies = false;
        if (d.lifeStart > d.lifeEnd)
            dies = p.life <= d.lifeEnd || p.life <= Fixed{};
        else if (d.lifeStart < d.lifeEnd)
            dies = p.life >= d.lifeEnd || p.life >= kFixedOne;
        if (dies) {
            p.state = Particle::kDead;
            p.life = d.lifeEnd;
            m_oldest = (slot + 1) % m_ringSize;
            continue;
        }
        const Vec3 offset = p.position - m_position;
        pullToward(offset.x, p.velocity.x, d.attraction.x);
        pullToward(offset.y, p.velocity.y, d.attraction.y);
        pullToward(offset.z, p.velocity.z, d.attraction.z);
        p.velocity = FixedMath::transformDirection(swirl, p.velocity + d.acceleration);
        p.position = p.position + p.velocity;
        p.position = FixedMath::transformDirection(swirl, p.position - m_position) + m_position;
        p.spinAngle += p.spinRate;
        p.life -= p.lifeRate;
    }
    return true;
}

bool ParticleEmitter::emit(Vec3 position) {
    if (!isActive()) return false;
    const ParticleDef& d = *m_definition;
    m_armed = false;
    m_position = position;
    Particle& p = m_ring[m_next];
    p = Particle{};

    switch (d.shape) {
    case kShapeCircle: {
        if (d.randomPlacement) {
            const auto steps = static_cast<std::uint32_t>(integerPart(kFullTurnDegrees / d.angleStep));
            const auto k = static_cast<std::int32_t>(randomChoice(m_random, steps));
            m_placementAngle = d.angleStep.mulInt(k);
        } else {
            m_placementAngle += d.angleStep;
            if (m_placementAngle > kFullTurnDegrees) m_placementAngle = Fixed{};   // only once past 360
        }
        const Fixed radians = m_placementAngle * kRadiansPerDegree;
        const Fixed s = FixedMath::sinAlt(radians);
        const Fixed c = FixedMath::cosAlt(radians);
        Vec3 local;
        if (d.rimOnly) {
            // The point (radius, radius) turned by the angle.
            local.x = (c - s) * d.radius;
            local.z = (s + c) * d.radius;
        } else {
            const auto whole = static_cast<std::uint32_t>(integerPart(d.radius));
            const auto r1 = static_cast<std::int32_t>(randomChoice(m_random, whole));
            const auto r2 = static_cast<std::int32_t>(randomChoice(m_random, whole));
            local.x = c.mulInt(r1);
            local.z = (-s).mulInt(r2);
        }
        p.position = position + FixedMath::quatRotateVector(axisTurn(d.axis), local);
        break;
    }
    case kShapeLine: {
        const std::int32_t gaps = d.linePoints - 1;
        const Vec3 step{d.lineVector.x.divInt(gaps), d.lineVector.y.divInt(gaps), d.lineVector.z.divInt(gaps)};
        if (d.randomPlacement) {
            m_lineIndex = static_cast<std::int32_t>(randomChoice(m_random, static_cast<std::uint32_t>(d.linePoints)));
        } else if (d.lineBackAndForth) {
            const std::int32_t moved = m_lineIndex + (m_lineMovingDown ? -1 : 1);
            if (moved < 0 || moved >= d.linePoints)
                m_lineMovingDown = !m_lineMovingDown;   // an end: stay there, turn round
            else
                m_lineIndex = moved;
        } else {
            m_lineIndex = m_lineIndex + 1 >= d.linePoints ? 0 : m_lineIndex + 1;
        }
        p.position = position + Vec3{step.x.mulInt(m_lineIndex), step.y.mulInt(m_lineIndex), step.z.mulInt(m_lineIndex)};
        break;
    }
    default:   // the point, and any shape we do not know
        p.position = position;
        break;
    }

    p.life = d.lifeStart;
    p.lifeRate = Fixed::fromRaw(static_cast<std::int32_t>(std::int64_t{(d.lifeStart - d.lifeEnd).raw} /
                                                          std::int64_t{d.lifeSteps}));
    const Fixed f1 = jitterFactor(m_random);
    const Fixed f2 = jitterFactor(m_random);
    const Fixed f3 = jitterFactor(m_random);
    p.velocity = d.velocity + Vec3{d.velocityJitter.x * f1, d.velocityJitter.y * f2, d.velocityJitter.z * f3};
    const Fixed f4 = jitterFactor(m_random);
    p.spinRate = d.spinRate + d.spinJitter * f4;
    p.state = static_cast<std::uint8_t>(randomChoice(m_random, static_cast<std::uint32_t>(m_lastPicture + 1)));

    m_next = (m_next + 1) % m_ringSize;
    if (m_next == m_oldest) m_oldest = (m_oldest + 1) % m_ringSize;   // a full ring drops its oldest
    return true;
}
