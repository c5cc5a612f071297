#pragma once

#include <cstdint>

#include "tools/sampledata/Painter.h"

// What the 3D models' textures add to the painter's canvas. The meshes carry no normals, so the
// light is baked into the colours, and the surfaces get a grain.
namespace ModelTexture {

// The colour's red, green and blue times factor, each held to 0..255; alpha kept.
std::uint32_t scaled(std::uint32_t colour, float factor);

// Every pixel times factor(x, y) in brightness (alpha kept): baked light and shade.
template <typename F>
void light(Canvas& picture, F factor) {
    for (std::int32_t y = 0; y < picture.height(); ++y)
        for (std::int32_t x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, scaled(picture.pixel(x, y), factor(x, y)));
}

// Speckles of colour change by up to amount in brightness, from a fixed seed: grain, sand, grass.
void noise(Canvas& picture, float amount, std::uint32_t seed);

}  // namespace ModelTexture
