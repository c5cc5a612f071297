#pragma once

#include <cstdint>

#include "framework/core/NamedResource.h"

class DeviceTexture;

// A rectangle of a texture in texels, x and y from its top left.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = -1;
    std::int32_t height = -1;
};

// A named rectangle of a texture held by a sprite list's cache. It owns nothing: the texture
// belongs to the cache's TextureResource and must outlive the sprite.
class Sprite final : public NamedResource {
public:
    Sprite() = default;
    ~Sprite() override = default;

    // Takes the name, keeps the texture pointer (null allowed: the sprite draws untextured)
    // and copies the rectangle. Returns false when the name is not taken (null or too long for
    // a ShortString); the sprite then has no name and no cache will hold it.
    bool set(const char* name, DeviceTexture* texture, const ScreenRect& rect);

    DeviceTexture* texture() const { return m_texture; }
    const ScreenRect& rect() const { return m_rect; }

private:
    DeviceTexture* m_texture = nullptr;   // not owned
    ScreenRect m_rect;
};
