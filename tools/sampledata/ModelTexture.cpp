#include "tools/sampledata/ModelTexture.h"

#include <algorithm>
#include <cmath>

#include "testing/ImageWriter.h"

namespace {

int channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFFu); }

std::uint32_t pack(int a, int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

}  // namespace

ModelTexture::ModelTexture(int width, int height, std::uint32_t fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, fill) {}

std::uint32_t ModelTexture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[index(x, y)];
}

void ModelTexture::set(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[index(x, y)] = colour;
}

void ModelTexture::blend(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    std::uint32_t& dst = m_pixels[index(x, y)];
    const std::uint32_t mixed = mix(dst, colour | 0xFF000000u, alpha);
    // Painting over a clear pixel makes it as opaque as the paint.
    const int a = std::max(channel(dst, 24), channel(colour, 24));
    dst = (mixed & 0x00FFFFFFu) | static_cast<std::uint32_t>(a) << 24;
}

void ModelTexture::rect(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blend(x, y, colour);
}

void ModelTexture::verticalGradient(int y0, int y1, std::uint32_t top, std::uint32_t bottom) {
    for (int y = y0; y < y1; ++y) {
        const float t = y1 - y0 > 1 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0 - 1) : 0.0f;
        const std::uint32_t c = mix(top, bottom, t);
        for (int x = 0; x < m_width; ++x) set(x, y, c);
    }
}

void ModelTexture::disc(float cx, float cy, float radius, std::uint32_t colour) { ring(cx, cy, -1.0f, radius, colour); }

void ModelTexture::ring(float cx, float cy, float inner, float outer, std::uint32_t colour) {
    const int x0 = static_cast<int>(std::floor(cx - outer)), x1 = static_cast<int>(std::ceil(cx + outer));
    const int y0 = static_cast<int>(std::floor(cy - outer)), y1 = static_cast<int>(std::ceil(cy + outer));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (d <= outer && d >= inner) blend(x, y, colour);
        }
}

void ModelTexture::polygon(const std::vector<float>& xy, std::uint32_t colour) {
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    for (int y = 0; y < m_height; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = 0; x < m_width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            bool inside = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) blend(x, y, colour);
        }
    }
}

void ModelTexture::line(float x0, float y0, float x1, float y1, float width, std::uint32_t colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::hypot(dx, dy);
    if (length <= 0.0f) return;
    const float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
    polygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, colour);
}

void ModelTexture::noise(float amount, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::uint32_t& p : m_pixels) {
        state = state * 1664525u + 1013904223u;
        const float r = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        p = scaled(p, 1.0f + amount * (2.0f * r - 1.0f));
    }
}

std::string ModelTexture::tga() const {
    const std::vector<std::uint8_t> bytes = ImageWriter::tga(m_width, m_height, m_pixels.data(), true);
    return std::string(bytes.begin(), bytes.end());
}

std::uint32_t ModelTexture::scaled(std::uint32_t colour, float factor) {
    auto s = [&](int shift) { return static_cast<int>(std::lround(static_cast<float>(channel(colour, shift)) * factor)); };
    return pack(channel(colour, 24), s(16), s(8), s(0));
}

std::uint32_t ModelTexture::mix(std::uint32_t a, std::uint32_t b, float t) {
    auto m = [&](int shift) {
        const float va = static_cast<float>(channel(a, shift)), vb = static_cast<float>(channel(b, shift));
        return static_cast<int>(std::lround(va + (vb - va) * t));
    };
    return pack(m(24), m(16), m(8), m(0));
}
