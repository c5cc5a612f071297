/*
 * Allocates pictures and gives bounds-checked access to their pixels. A surface leaves create only
 * with its pixel block in place, and the destructor frees that block. Lines are plotted through
 * setPixel, so they share its row-by-row addressing.
 */
#include "platform/Surface.h"

#include <cstdlib>
#include <initializer_list>
#include <new>

namespace {
constexpr std::int32_t kMaxSide = 8192;   // larger than any picture of the game; bounds the allocation
}

Surface::~Surface() { heapDeleteArray(m_pixels); }

Surface* Surface::create(std::int32_t width, std::int32_t height, std::int32_t format) {
    // Checked before the multiplication below, which therefore stays within 8192 * 8192 = 67108864
    // words.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    Surface* s = new (std::nothrow) Surface;
    if (s == nullptr) return nullptr;
    s->m_pixels = heapNewArray<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (s->m_pixels == nullptr) {
        delete s;
        return nullptr;
    }
    s->m_width = width;
    s->m_height = height;
    // Any value other than RGB565, the default 0 included, is recorded as 32-bit.
    s->m_format = format == kPixelFormatRgb565 ? kPixelFormatRgb565 : kPixelFormatArgb8888;
    return s;
}

std::uint32_t Surface::pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void Surface::setPixel(std::int32_t x, std::int32_t y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = argb;
}

void Surface::drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t argb) {
    // End points from projected data may lie far outside; such a line is not worth its steps.
    constexpr std::int32_t kFar = 1 << 16;
    // One far end point drops the whole line, even where it would cross the surface. The walk is
    // thus at most 131072 steps.
    for (std::int32_t v : {x1, y1, x2, y2})
        if (v < -kFar || v > kFar) return;
    std::int64_t x = x1, y = y1;
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1), dy = -std::llabs(std::int64_t{y2} - y1);
    const std::int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Bresenham's error term, with dy held negative. From (0, 0) to (3, 1) it starts at 3 - 1 = 2
    // and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
    std::int64_t err = dx + dy;
    for (;;) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            setPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), argb);
        // Tested after plotting, so the end point is drawn and a line of equal ends gives one
        // pixel.
        if (x == x2 && y == y2) break;
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}
