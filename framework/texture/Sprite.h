#pragma once

#include <cstdint>

#include "framework/core/NamedResource.h"

class DeviceTexture;

// A rectangle in texels.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = -1;
    std::int32_t height = -1;
};

// A named rectangle of a texture, as a sprite list cuts it out. The texture belongs to a
// TextureResource of the same cache; the sprite deletes nothing.
class Sprite : public NamedResource {
public:
    Sprite() = default;
    ~Sprite() override = default;

    // Returns true.
    bool set(const char* name, DeviceTexture* texture, const ScreenRect& rect) {
        setName(name);
        m_texture = texture;
        m_rect = rect;
        return true;
    }

    DeviceTexture* deviceTexture() const { return m_texture; }
    const ScreenRect& rect() const { return m_rect; }

private:
    DeviceTexture* m_texture = nullptr;
    ScreenRect m_rect;
};
