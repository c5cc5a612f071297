// The drawing half of ParticleEmitter: the quad buffer, the drawing states and the particles'
// look.
#include "framework/particles/ParticleEmitter.h"

#include "framework/core/RenderPresets.h"
#include "framework/particles/ParticleArt.h"
#include "framework/particles/ParticleDef.h"
#include "platform/Billboard.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/EngineHeap.h"
#include "framework/math/FixedMath.h"
#include "platform/Sprite2D.h"
#include "platform/VertexBuffer.h"

namespace {

// Positions, colours and one texture set: the four corners of a billboard.
constexpr std::uint32_t kQuadVertexFlags = kVertexPositions | kVertexColours | kVertexTexture0;   // 0x29

// The integer states beginDraw keeps for endDraw, in this order; 5 and 6 are the blend
// factors each emitter's blend mode sets.
constexpr int kKeptStates[] = {
    RenderState::kCulling, RenderState::kBlending, RenderState::kPerspectiveHint, RenderState::kSourceBlend,
    RenderState::kDestinationBlend, 0, RenderState::kLighting, RenderState::kDepthWrites,
};
constexpr int kKeptStateCount = sizeof(kKeptStates) / sizeof(kKeptStates[0]);

// What beginDraw sets them to.
struct DrawState { int id; std::int32_t value; };
constexpr DrawState kDrawStates[] = {
    {RenderState::kCulling, 16},          // none: a billboard may face either way
    {RenderState::kBlending, 1},
    {RenderState::kPerspectiveHint, 0},
    {0, 1},
    {RenderState::kLighting, 0},
    {RenderState::kDepthWrites, 0},       // particles must not hide each other
};

// What beginDraw found, for endDraw. One bracket at a time: drawing is main-thread only and
// brackets do not nest.
struct SavedDrawStates {
    bool saved = false;
    std::int32_t states[kKeptStateCount] = {};
    Fixed opacity;
    DeviceTexture* texture = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
};
SavedDrawStates s_saved;

// c x 255, its integer part clamped to a byte. Computed in 64 bits: a channel of any size
// must not wrap into range.
std::uint8_t toByte(Fixed c) {
    const std::int64_t v = (std::int64_t{c.raw} * 255) >> 16;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The sprite blend operation of a definition's blend mode.
std::int32_t spriteBlendOp(std::uint32_t blendMode) {
    switch (blendMode) {
    case 1: return kSpriteBlendCopy;
    case 4: return kSpriteBlendAlpha;
    case 16: return kSpriteBlendAddAlpha;
    default: return kSpriteBlendAdd;
    }
}

std::uint32_t rgb(const ParticleLook& look) {
    return std::uint32_t{look.red} << 16 | std::uint32_t{look.green} << 8 | look.blue;
}

}  // namespace

VertexBuffer* ParticleEmitter::makeQuadBuffer() {
    VertexBuffer* buffer = heapNew<VertexBuffer>();
    if (buffer == nullptr) return nullptr;
    if (!buffer->allocate(4, kQuadVertexFlags) || !buffer->upload()) {
        heapDelete(buffer);
        return nullptr;
    }
    return buffer;
}

void ParticleEmitter::freeQuadBuffer(VertexBuffer* buffer) { heapDelete(buffer); }

void ParticleEmitter::beginDraw(Device3D* device) {
    if (device == nullptr) return;
    for (int i = 0; i < kKeptStateCount; ++i) s_saved.states[i] = device->renderState(kKeptStates[i]);
    s_saved.opacity = device->renderStateFixed(RenderState::kOpacity);
    s_saved.texture = device->texture();
    s_saved.vertexBuffer = device->vertexBuffer();
    s_saved.indexBuffer = device->indexBuffer();
    s_saved.saved = true;
    for (const DrawState& s : kDrawStates) device->setRenderState(s.id, s.value);
    device->setMatrix(kMatrixWorld, Matrix4::identity());
}

void ParticleEmitter::endDraw(Device3D* device) {
    if (device == nullptr || !s_saved.saved) return;   // nothing was kept to put back
    for (int i = 0; i < kKeptStateCount; ++i) device->setRenderState(kKeptStates[i], s_saved.states[i]);
    device->setRenderStateFixed(RenderState::kOpacity, s_saved.opacity);
    device->setTexture(s_saved.texture);
    device->setVertexBuffer(s_saved.vertexBuffer);
    device->setIndexBuffer(s_saved.indexBuffer);
    s_saved = SavedDrawStates{};
}

void ParticleEmitter::forgetKeptDrawStates() { s_saved = SavedDrawStates{}; }

ParticleLook particleLook(const ParticleDef& d, const Particle& p) {
    // 0 at birth, 1.0 at death. Start refuses equal ends; should they be equal anyway, the
    // division saturates instead of trapping.
    const Fixed age = kFixedOne - (p.life - d.lifeEnd) / (d.lifeStart - d.lifeEnd);
    auto along = [age](Fixed from, Fixed to) { return from - (from - to) * age; };
    ParticleLook look;
    look.red = toByte(along(d.colourStart.x, d.colourEnd.x));
    look.green = toByte(along(d.colourStart.y, d.colourEnd.y));
    look.blue = toByte(along(d.colourStart.z, d.colourEnd.z));
    look.alpha = toByte(p.life);
    look.scaleX = d.startScale.x + (d.endScale.x - d.startScale.x) * age;
    look.scaleY = d.startScale.y + (d.endScale.y - d.startScale.y) * age;
    return look;
}

bool ParticleEmitter::draw(Device3D* device, Fixed sizeScale) {
    if (device == nullptr || !isActive() || m_definition == nullptr) return false;
    const ParticleDef& d = *m_definition;
    applyBlendMode(device, static_cast<std::int32_t>(d.blendMode));
    QuadTexture quad;
    for (std::int32_t slot = m_oldest; slot != m_next; slot = (slot + 1) % m_ringSize) {
        const Particle& p = m_ring[slot];
        if (p.isDead()) break;
        NamedResource* art = picture(p.state);
        if (m_images2D)
            drawSprite(p, m_art != nullptr && art != nullptr ? m_art->sprite(art) : nullptr);
        else
            drawQuad(device, p, sizeScale, quad);
    }
    return true;
}

void ParticleEmitter::drawSprite(const Particle& p, Sprite2D* sprite) const {
    if (sprite == nullptr) return;   // an image that did not load
    const ParticleLook look = particleLook(*m_definition, p);
    // The picture's own size is the sprite's; the size scale is for 3D particles only.
    sprite->setTransform(p.spinAngle, look.scaleX, look.scaleY, p.position.x, p.position.y);
    sprite->setColour(0xFF000000u | rgb(look));
    sprite->setBlendOp(spriteBlendOp(m_definition->blendMode));
    sprite->setAlpha(look.alpha);
    sprite->draw();
}

void ParticleEmitter::drawQuad(Device3D* device, const Particle& p, Fixed sizeScale, QuadTexture& quad) const {
    if (p.state != quad.state) {
        quad.state = p.state;
        NamedResource* art = picture(p.state);
        quad.texture = m_art != nullptr && art != nullptr ? m_art->deviceTexture(art) : nullptr;
        DeviceTexture::info(quad.texture, quad.width, quad.height);
        if (quad.texture != nullptr) device->setTexture(quad.texture);
    }
    if (quad.texture == nullptr) return;   // a texture that did not load
    const ParticleLook look = particleLook(*m_definition, p);
    const Fixed width = Fixed::fromInt(quad.width) * look.scaleX * sizeScale;
    const Fixed height = Fixed::fromInt(quad.height) * look.scaleY * sizeScale;
    const std::uint32_t colour = std::uint32_t{look.alpha} << 24 | rgb(look);
    Billboard::draw(device, p.position, width, height, FixedMath::matrixRotationZ(p.spinAngle), Vec2{},
                    Vec2{kFixedOne, kFixedOne}, colour, m_vertexBuffer);
}
