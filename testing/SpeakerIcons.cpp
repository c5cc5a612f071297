/*
 * Paints the icon into a row-by-row grid that starts as kClear and hands it to ImageWriter::tga.
 * The loudspeaker on the left is common to both pictures, and only the right side depends on the
 * argument.
 */
#include "testing/SpeakerIcons.h"

#include <cstdlib>

#include "testing/ImageWriter.h"

namespace {

constexpr int kSize = 24;   // pixels; fits the 40 x 40 corner the icon is drawn in
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kCross = 0xFFE03030u;
constexpr std::uint32_t kClear = 0x00000000u;

}  // namespace

std::vector<std::uint8_t> speakerIconTga(bool on) {
    std::vector<std::uint32_t> pixels(kSize * kSize, kClear);
    auto set = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && x < kSize && y >= 0 && y < kSize) pixels[static_cast<std::size_t>(y * kSize + x)] = c;
    };
    // The box and the cone of the loudspeaker.
    for (int y = 9; y < 15; ++y)
        for (int x = 3; x < 7; ++x) set(x, y, kInk);
    for (int x = 7; x < 12; ++x) {
        // The cone grows by one pixel above and below per column, from rows 9 to 14 at x = 7 to
        // rows 5 to 18 at x = 11.
        const int half = 3 + (x - 7);
        for (int y = 12 - half; y < 12 + half; ++y) set(x, y, kInk);
    }
    if (on) {
        // Two arcs of sound.
        for (int r : {4, 8})
            for (int dy = -r; dy <= r; ++dy) {
                // Finds the widest dx still inside the circle: for r = 4 and dy = 2 it stops at 3,
                // as 9 + 4 fits in 16 and 16 + 4 does not. dx is never negative, so only right
                // halves are drawn.
                int dx = 0;
                while ((dx + 1) * (dx + 1) + dy * dy <= r * r) ++dx;
                set(12 + dx, 12 + dy, kInk);
            }
    } else {
        // The two diagonals meet at i = 4, on pixel (17, 12).
        for (int i = 0; i < 9; ++i) {
            set(13 + i, 8 + i, kCross);
            set(21 - i, 8 + i, kCross);
        }
    }
    return ImageWriter::tga(kSize, kSize, pixels.data(), true);
}
