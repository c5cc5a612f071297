#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class Device3D;
class DeviceTexture;
struct IndexBuffer;
struct VertexBuffer;

// Sits in front of the 3D device while scenes are drawn, so that a venue's many meshes with
// mostly equal materials cost one comparison per setting instead of a device call. Anything
// that changes device states behind its back (2D drawing, particles, trails) must be followed
// by reset. It only remembers what it set: it owns no texture or buffer.
//
// Each setter sends the value when it differs from the one last sent through the cache, or when
// force is exactly 1, and then remembers it; otherwise it does nothing. A null device sends and
// remembers nothing.
class RenderStateCache {
public:
    RenderStateCache() { reset(); }
    RenderStateCache(const RenderStateCache&) = delete;
    RenderStateCache& operator=(const RenderStateCache&) = delete;
    virtual ~RenderStateCache() = default;

    // Forgets everything without touching the device: state 12 is taken as 0, blend and shade
    // modes as -1 (so the first of each is always sent), no texture and no buffers.
    void reset();

    void setShadeMode(Device3D* device, std::int32_t mode, std::uint8_t force = 0);   // applyShadeMode
    void setBlendMode(Device3D* device, std::int32_t mode, std::uint8_t force = 0);   // applyBlendMode
    // Fixed state 12, the opacity of geometry without vertex colours.
    void setFixedState12(Device3D* device, Fixed value, std::uint8_t force = 0);
    void setTexture(Device3D* device, DeviceTexture* texture, std::uint8_t force = 0);
    void setVertexBuffer(Device3D* device, VertexBuffer* buffer, std::uint8_t force = 0);
    void setIndexBuffer(Device3D* device, IndexBuffer* buffer, std::uint8_t force = 0);

    Fixed fixedState12() const { return m_fixedState12; }
    std::int32_t blendMode() const { return m_blendMode; }
    std::int32_t shadeMode() const { return m_shadeMode; }
    DeviceTexture* texture() const { return m_texture; }
    VertexBuffer* vertexBuffer() const { return m_vertexBuffer; }
    IndexBuffer* indexBuffer() const { return m_indexBuffer; }

private:
    Fixed m_fixedState12;
    std::int32_t m_blendMode = -1;
    std::int32_t m_shadeMode = -1;
    DeviceTexture* m_texture = nullptr;
    VertexBuffer* m_vertexBuffer = nullptr;
    IndexBuffer* m_indexBuffer = nullptr;
};
