#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "platform/EngineHeap.h"

class DeviceTexture;
class Surface;

// Blend operations of Sprite2D::setBlendOp.
enum SpriteBlendOp : std::int32_t {
    kSpriteBlendCopy = 0,       // no blending; fully transparent texels (colour key) stay out
    kSpriteBlendAlpha = 1,      // source alpha over the picture (any unknown value too)
    kSpriteBlendAdd = 3,        // colour added whole, scaled by the sprite's alpha only
    kSpriteBlendAddAlpha = 5,   // colour added weighted by texel alpha times the sprite's alpha
};

// A picture of the 2D layer (made by Graphics2D::createSprite, which hands it the surface).
// Positions are 16.16 screen pixels with y downward; the hotspot (whole pixels from the
// picture's top left) is the point placed at the position and the centre of rotation and
// scaling.
class Sprite2D : public HeapObject {
public:
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;
    ~Sprite2D();

    void setHotspot(std::int32_t x, std::int32_t y);
    // Draws at (x, y) with the current transform's angle and scale, colour, alpha and blend
    // operation; the sprite's own position is not changed.
    void drawAt(Fixed x, Fixed y);
    // Draws at the sprite's own position ((0, 0) until setTransform). Both draws bracket 2D
    // drawing themselves (Graphics2D::begin and end) when called outside it.
    void draw();
    // angle in radians, turning clockwise on screen; scales 1.0 = the picture's size; (x, y) the
    // new own position.
    void setTransform(Fixed angle, Fixed scaleX, Fixed scaleY, Fixed x, Fixed y);
    // 0xAARRGGBB multiplied into the picture (white and opaque at first).
    void setColour(std::uint32_t argb) { m_colour = argb; }
    // 0..255 (values outside are clamped), multiplied with the colour's alpha.
    void setAlpha(std::int32_t alpha) { m_alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }
    void setBlendOp(std::int32_t op) { m_blendOp = op; }

    std::int32_t width() const;
    std::int32_t height() const;
    std::uint32_t creationFlags() const { return m_flags; }
    std::int32_t hotspotX() const { return m_hotspotX; }
    std::int32_t hotspotY() const { return m_hotspotY; }
    Fixed x() const { return m_x; }
    Fixed y() const { return m_y; }
    Fixed angle() const { return m_angle; }
    Fixed scaleX() const { return m_scaleX; }
    Fixed scaleY() const { return m_scaleY; }
    std::uint32_t colour() const { return m_colour; }
    std::int32_t alpha() const { return m_alpha; }
    std::int32_t blendOp() const { return m_blendOp; }
    const Surface* surface() const { return m_surface; }

    // The device texture of the picture for the current 3D device, made on first use (null
    // without a device or when it cannot be made).
    DeviceTexture* texture();

private:
    friend class Graphics2D;
    Sprite2D(Surface* surface, std::uint32_t flags) : m_surface(surface), m_flags(flags) {}

    Surface* m_surface;   // owned
    std::uint32_t m_flags;
    DeviceTexture* m_texture = nullptr;
    std::int32_t m_hotspotX = 0;
    std::int32_t m_hotspotY = 0;
    Fixed m_x, m_y, m_angle;
    Fixed m_scaleX = kFixedOne;
    Fixed m_scaleY = kFixedOne;
    std::uint32_t m_colour = 0xFFFFFFFFu;
    std::int32_t m_alpha = 255;
    std::int32_t m_blendOp = kSpriteBlendAlpha;
};
