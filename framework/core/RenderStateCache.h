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
// Each setter sends the value when it differs from the one last sent through the cache, when
// nothing has been sent for that entry since the last reset, or when force is exactly 1, and
// then remembers it; otherwise it does nothing. A null device sends and remembers nothing.
class RenderStateCache {
public:
    RenderStateCache() { reset(); }
    RenderStateCache(const RenderStateCache&) = delete;
    RenderStateCache& operator=(const RenderStateCache&) = delete;
    virtual ~RenderStateCache() = default;

    // Forgets everything without touching the device: the device may hold anything now, so the
    // next setting of each entry is sent whatever its value. The getters then read state 12 as
    // 0, blend and shade modes as -1, no texture and no buffers.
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
    // One bit per entry that holds what the device was last sent; a reset clears them all.
    enum KnownBit : std::uint8_t {
        kKnownShade = 1,
        kKnownBlend = 2,
        kKnownState12 = 4,
        kKnownTexture = 8,
        kKnownVertices = 16,
        kKnownIndices = 32,
    };
    // Whether a setting of bit's entry can be skipped: equal to what the device was sent, and
    // not forced.
    bool canSkip(KnownBit bit, bool equal, std::uint8_t force) const;

    std::uint8_t m_known = 0;
    Fixed m_fixedState12;
    std::int32_t m_blendMode = -1;
    std::int32_t m_shadeMode = -1;
    DeviceTexture* m_texture = nullptr;
    VertexBuffer* m_vertexBuffer = nullptr;
    IndexBuffer* m_indexBuffer = nullptr;
};
