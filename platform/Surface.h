#pragma once

#include <cstdint>

#include "platform/EngineHeap.h"

// Pixel formats of surfaces. Every surface stores 32-bit 0xAARRGGBB words; the format says
// what the picture is: a 16-bit one is opaque (its alpha bytes are 0xFF).
enum PixelFormat : std::int32_t {
    kPixelFormatDefault = 0,   // for loaders: 32-bit when the image has alpha, else 16-bit
    kPixelFormatRgb565 = 1,
    kPixelFormatArgb8888 = 4,
};

// A picture in memory, with a colour key. The colour key makes pixels whose RGB equals the
// key's RGB transparent when the surface becomes a texture or a sprite (mode not 0). The
// object and its pixels live on the engine heap.
class Surface : public HeapObject {
public:
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    // A new surface of width x height pixels, all 0 (transparent black). Format 0 is taken as
    // 32-bit. Returns null for a size of 0 or less, above 8192 on a side, or when memory runs
    // out.
    static Surface* create(std::int32_t width, std::int32_t height, std::int32_t format);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t format() const { return m_format; }
    // width x height words, top row first.
    std::uint32_t* pixels() { return m_pixels; }
    const std::uint32_t* pixels() const { return m_pixels; }
    // Returns the pixel, or 0 outside the surface.
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const;
    // Ignored outside the surface.
    void setPixel(std::int32_t x, std::int32_t y, std::uint32_t argb);

    // Mode 0 off, otherwise on (the low 8 bits count). The key is 0xAARRGGBB; its alpha is
    // not compared.
    void setColorKeyMode(std::int32_t mode) { m_colorKeyMode = mode & 0xFF; }
    void setColorKey(std::uint32_t argb) { m_colorKey = argb; }
    std::int32_t colorKeyMode() const { return m_colorKeyMode; }
    std::uint32_t colorKey() const { return m_colorKey; }
    // Whether the pixel is keyed out: mode on and the RGB equal to the key's.
    bool isKeyed(std::uint32_t argb) const {
        return m_colorKeyMode != 0 && ((argb ^ m_colorKey) & 0xFFFFFFu) == 0;
    }

    // A one-pixel line from (x1, y1) to (x2, y2), both ends included, clipped to the surface.
    void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t argb);

private:
    Surface() = default;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_format = kPixelFormatArgb8888;
    std::int32_t m_colorKeyMode = 0;
    std::uint32_t m_colorKey = 0;
    std::uint32_t* m_pixels = nullptr;
};
