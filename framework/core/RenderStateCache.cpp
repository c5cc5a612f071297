#include "framework/core/RenderStateCache.h"

#include "framework/core/RenderPresets.h"
#include "platform/Device3D.h"

namespace {

// Only exactly 1 forces: callers pass other non-zero values that must not.
bool isForced(std::uint8_t force) { return force == 1; }

}  // namespace

void RenderStateCache::reset() {
    m_fixedState12 = Fixed{};
    m_blendMode = -1;
    m_shadeMode = -1;
    m_texture = nullptr;
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
}

void RenderStateCache::setShadeMode(Device3D* device, std::int32_t mode, std::uint8_t force) {
    if (device == nullptr || (mode == m_shadeMode && !isForced(force))) return;
    m_shadeMode = mode;
    applyShadeMode(device, mode);
}

void RenderStateCache::setBlendMode(Device3D* device, std::int32_t mode, std::uint8_t force) {
    if (device == nullptr || (mode == m_blendMode && !isForced(force))) return;
    m_blendMode = mode;
    applyBlendMode(device, mode);
}

void RenderStateCache::setFixedState12(Device3D* device, Fixed value, std::uint8_t force) {
    if (device == nullptr || (value.equal(m_fixedState12) && !isForced(force))) return;
    m_fixedState12 = value;
    device->setRenderStateFixed(RenderState::kOpacity, value);
}

void RenderStateCache::setTexture(Device3D* device, DeviceTexture* texture, std::uint8_t force) {
    if (device == nullptr || (texture == m_texture && !isForced(force))) return;
    m_texture = texture;
    device->setTexture(texture);
}

void RenderStateCache::setVertexBuffer(Device3D* device, VertexBuffer* buffer, std::uint8_t force) {
    if (device == nullptr || (buffer == m_vertexBuffer && !isForced(force))) return;
    m_vertexBuffer = buffer;
    device->setVertexBuffer(buffer);
}

void RenderStateCache::setIndexBuffer(Device3D* device, IndexBuffer* buffer, std::uint8_t force) {
    if (device == nullptr || (buffer == m_indexBuffer && !isForced(force))) return;
    m_indexBuffer = buffer;
    device->setIndexBuffer(buffer);
}
