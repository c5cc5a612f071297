/*
 * Drops render settings that the device already holds. Each setter asks canSkip, then marks its
 * entry known, stores the value and passes it on, blend and shade modes through the presets. After
 * the device has been changed elsewhere, reset has to come before the next setter, or a stale
 * entry would suppress a needed call.
 */
#include "framework/core/RenderStateCache.h"

#include "framework/core/RenderPresets.h"
#include "platform/Device3D.h"

namespace {

// Only exactly 1 forces: callers pass other non-zero values that must not.
bool isForced(std::uint8_t force) { return force == 1; }

}  // namespace

bool RenderStateCache::canSkip(KnownBit bit, bool equal, std::uint8_t force) const {
    // Equality alone is not enough: after a reset m_texture is null, yet setting a null texture
    // must still reach the device.
    return equal && (m_known & bit) != 0 && !isForced(force);
}

void RenderStateCache::reset() {
    m_known = 0;
    m_fixedState12 = Fixed{};
    m_blendMode = -1;
    m_shadeMode = -1;
    m_texture = nullptr;
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
}

void RenderStateCache::setShadeMode(Device3D* device, std::int32_t mode, std::uint8_t force) {
    if (device == nullptr || canSkip(kKnownShade, mode == m_shadeMode, force)) return;
    m_known |= kKnownShade;
    m_shadeMode = mode;
    // The mode is remembered as asked for, not as applied: 3 and then 8 both give the device 8,
    // but each is sent.
    applyShadeMode(device, mode);
}

void RenderStateCache::setBlendMode(Device3D* device, std::int32_t mode, std::uint8_t force) {
    if (device == nullptr || canSkip(kKnownBlend, mode == m_blendMode, force)) return;
    m_known |= kKnownBlend;
    m_blendMode = mode;
    // An unknown mode writes nothing but is remembered too, so going back to the former mode sends
    // that one again.
    applyBlendMode(device, mode);
}

void RenderStateCache::setFixedState12(Device3D* device, Fixed value, std::uint8_t force) {
    if (device == nullptr || canSkip(kKnownState12, value.equal(m_fixedState12), force)) return;
    m_known |= kKnownState12;
    m_fixedState12 = value;
    device->setRenderStateFixed(RenderState::kOpacity, value);
}

void RenderStateCache::setTexture(Device3D* device, DeviceTexture* texture, std::uint8_t force) {
    if (device == nullptr || canSkip(kKnownTexture, texture == m_texture, force)) return;
    m_known |= kKnownTexture;
    m_texture = texture;
    device->setTexture(texture);
}

void RenderStateCache::setVertexBuffer(Device3D* device, VertexBuffer* buffer, std::uint8_t force) {
    if (device == nullptr || canSkip(kKnownVertices, buffer == m_vertexBuffer, force)) return;
    m_known |= kKnownVertices;
    m_vertexBuffer = buffer;
    device->setVertexBuffer(buffer);
}

void RenderStateCache::setIndexBuffer(Device3D* device, IndexBuffer* buffer, std::uint8_t force) {
    if (device == nullptr || canSkip(kKnownIndices, buffer == m_indexBuffer, force)) return;
    m_known |= kKnownIndices;
    m_indexBuffer = buffer;
    device->setIndexBuffer(buffer);
}
