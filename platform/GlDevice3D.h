#pragma once

#include <cstdint>
#include <vector>

#include "platform/Device3D.h"

// The 3D device over OpenGL ES 1.1. It draws into whatever framebuffer is bound (the display's
// 320 x 240 one) and needs the display's GL context current for its whole life. Every draw
// hands the whole shadow state to GL, so code that changes GL behind it (the present) needs
// no notice.
class GlDevice3D final : public Device3D {
public:
    GlDevice3D() = default;
    ~GlDevice3D() override;

    // Clears and draws handed to GL so far: the display composes a picture again only when the
    // count moved (wraps after 2^32).
    std::uint32_t drawsMade() const { return m_drawsMade; }

protected:
    void onClear(std::uint32_t colour, Fixed depth, std::uint32_t flags) override;
    void onDraw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t firstVertex,
                std::int32_t vertexCount) override;
    bool onCreateTexture(const DeviceTexture& texture, const std::uint32_t* pixels, std::uint32_t& handle) override;
    void onDestroyTexture(const DeviceTexture& texture) override;

private:
    void applyViewport();
    void applyStates();
    std::vector<std::uint8_t> m_colourBytes;   // vertex colours as GL wants them (R, G, B, A)
    std::vector<std::uint32_t> m_textureNames; // live GL names, deleted with the device
    std::uint32_t m_drawsMade = 0;
};
