#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class Font;
class Sprite2D;
class Surface;

// A clip rectangle of whole screen pixels.
struct ClipRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The 2D layer: sprites and text drawn in screen pixels (320 x 240, y downward) over the 3D
// picture. The layer in use is Graphics2D::current(): by default the one drawing through
// Device3D::current() (nothing without a device); tests install a recording layer.
//
// 2D drawing leaves the 3D device's state as it found it: begin keeps every render state,
// matrix, the viewport, texture and buffers, and the matching end puts them back.
class Graphics2D {
public:
    Graphics2D() = default;
    Graphics2D(const Graphics2D&) = delete;
    Graphics2D& operator=(const Graphics2D&) = delete;
    virtual ~Graphics2D();

    // Never null.
    static Graphics2D* current();
    // Null restores the default layer. The layer is not owned.
    static void setCurrent(Graphics2D* layer);
    // Frees the quad buffers the default layer grew on the engine heap for its draws; they grow
    // again at the next draw. For a fresh start (tests), outside any 2D bracket.
    static void releaseDefaultLayerMemory();

    // Brackets 2D drawing; they nest. Returns true when this call opened it (false when
    // already inside); only the outermost end closes it. end outside begin is ignored.
    bool begin();
    void end();
    bool isDrawing() const { return m_depth > 0; }

    // A new sprite of the surface. On success the sprite owns the surface; returns null (and
    // the caller keeps the surface) for a null or empty surface or when memory runs out.
    // flags are kept (creationFlags) and change nothing here.
    Sprite2D* createSprite(Surface* surface, std::uint32_t flags);

    // What Sprite2D and TextPrinter call, inside begin/end.
    virtual void drawSprite(Sprite2D& sprite, Fixed x, Fixed y) = 0;
    // y is the top of the line; carriage returns are skipped; a line feed starts a new line.
    virtual void drawText(Font& font, std::int32_t flags, std::int32_t x, std::int32_t y, const char* text,
                          const ClipRect* clip) = 0;

protected:
    virtual void onBegin() {}
    virtual void onEnd() {}

private:
    std::int32_t m_depth = 0;
};
