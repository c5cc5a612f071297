#pragma once

#include <cstdint>

#include "framework/core/NamedResource.h"

class Sprite2D;

// A picture of the 2D layer shared by name through a ResourceManager (2D particles). Made with
// heapNew; the manager that holds it deletes it.
class Image2D final : public NamedResource {
public:
    // What the sprites are made movable, blended, faded and tinted with (particle drawing).
    static constexpr std::uint32_t kSpriteFlags = 0x2C5A;
    // The colour of ".pcx" pictures that is drawn transparent: opaque blue.
    static constexpr std::uint32_t kPcxColorKey = 0xFF0000FFu;

    Image2D() = default;
    ~Image2D() override;

    // Loads fileName, lower-cased, as a sprite of Graphics2D::current(), after deleting any
    // sprite held before. The picture is the ".pcx" file of that name when it exists (in the
    // loader's default format, blue keyed out), else the ".png" one when it exists, else the
    // ".tga" one (both 32-bit). The resource is named fileName as given after its last '/'.
    // Returns false when no picture loads or the layer cannot make the sprite, or when the name
    // is null or longer than kImageNameBytes - 1 characters; there is no sprite then and the
    // name is unchanged.
    bool load(const char* fileName);

    // Null while nothing is loaded.
    Sprite2D* sprite() const { return m_sprite; }

private:
    void destroySprite();

    Sprite2D* m_sprite = nullptr;   // owned
};
