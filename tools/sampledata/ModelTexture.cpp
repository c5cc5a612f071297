/*
 * Scales a pixel's colour bytes and grains a canvas by running each pixel through that scaling
 * with a seeded pseudo-random factor, so one seed repeats its pattern.
 */
#include "tools/sampledata/ModelTexture.h"

#include <algorithm>
#include <cmath>

namespace ModelTexture {

std::uint32_t scaled(std::uint32_t colour, float factor) {
    std::uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto value = static_cast<std::int32_t>(std::lround(static_cast<float>((colour >> shift) & 0xFFu) * factor));
        // Unclamped, a bright channel would spill into the next: 248 times 1.2 rounds to 298, held
        // to 255.
        out |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
    }
    return out;
}

void noise(Canvas& picture, float amount, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::int32_t y = 0; y < picture.height(); ++y)
        for (std::int32_t x = 0; x < picture.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // 24 bits fit a float exactly, so r stays below 1; amount 0.06 gives factors of about
            // 0.94 to 1.06.
            const float r = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
            picture.setPixel(x, y, scaled(picture.pixel(x, y), 1.0f + amount * (2.0f * r - 1.0f)));
        }
}

}  // namespace ModelTexture
