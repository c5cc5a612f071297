#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small picture painted in code for the 3D models: flat colours, gradients and simple shapes,
// with the light already in the colours (the meshes carry no normals). Pixels are 0xAARRGGBB,
// top row first; shapes blend over what is there by their alpha.
class ModelTexture {
public:
    ModelTexture(int width, int height, std::uint32_t fill = 0xFF000000u);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t at(int x, int y) const;

    void set(int x, int y, std::uint32_t colour);
    void blend(int x, int y, std::uint32_t colour);
    void rect(int x0, int y0, int x1, int y1, std::uint32_t colour);   // x1, y1 excluded
    // Top to bottom from top to bottom colour over rows y0..y1 (excluded).
    void verticalGradient(int y0, int y1, std::uint32_t top, std::uint32_t bottom);
    void disc(float cx, float cy, float radius, std::uint32_t colour);
    void ring(float cx, float cy, float inner, float outer, std::uint32_t colour);
    // A filled convex or concave polygon (even-odd), corners in pixels.
    void polygon(const std::vector<float>& xy, std::uint32_t colour);
    void line(float x0, float y0, float x1, float y1, float width, std::uint32_t colour);
    // Every pixel times factor(x, y) in brightness (alpha kept): baked light and shade.
    template <typename F>
    void light(F factor) {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) m_pixels[index(x, y)] = scaled(m_pixels[index(x, y)], factor(x, y));
    }
    // Speckles of colour change by up to amount in brightness, from a fixed seed: grain, sand, grass.
    void noise(float amount, std::uint32_t seed);

    // A 32-bit TGA with alpha.
    std::string tga() const;

    static std::uint32_t scaled(std::uint32_t colour, float factor);
    static std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t);

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};
