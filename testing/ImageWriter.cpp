/*
 * Builds TGA and PCX files in memory from 32-bit pixels, each as a fixed header followed by the
 * rows from the top down. tga stores the colours directly, while pcx first turns each pixel into a
 * palette index, packs the indices row by row and appends the palette last. Neither checks its
 * sizes or the pixel pointer, so the caller must supply width * height pixels.
 */
#include "testing/ImageWriter.h"

#include <algorithm>

namespace {

// Low byte first: 320 (0x140) becomes 0x40, 0x01.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

namespace ImageWriter {

std::vector<std::uint8_t> tga(int width, int height, const std::uint32_t* pixels, bool withAlpha) {
    std::vector<std::uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, width);
    put16(out, height);
    out.push_back(withAlpha ? 32 : 24);
    out.push_back(withAlpha ? 0x28 : 0x20);   // top row first (and 8 alpha bits)
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t p = pixels[i];
        // Shifting from the low end writes blue, green, red and then alpha, the order TGA expects.
        out.push_back(static_cast<std::uint8_t>(p));
        out.push_back(static_cast<std::uint8_t>(p >> 8));
        out.push_back(static_cast<std::uint8_t>(p >> 16));
        if (withAlpha) out.push_back(static_cast<std::uint8_t>(p >> 24));
    }
    return out;
}

std::vector<std::uint8_t> pcx(int width, int height, const std::uint32_t* pixels) {
    std::vector<std::uint32_t> palette;
    // Gives a colour's palette index, adding it on first sight, so indices follow the order of
    // appearance in the picture.
    auto indexOf = [&](std::uint32_t rgb) -> std::uint8_t {
        const auto it = std::find(palette.begin(), palette.end(), rgb);
        if (it != palette.end()) return static_cast<std::uint8_t>(it - palette.begin());
        if (palette.size() >= 256) return 0;
        palette.push_back(rgb);
        return static_cast<std::uint8_t>(palette.size() - 1);
    };
    // Rows are padded to an even length: a width of 5 gives 6 bytes, the last one 0.
    const int bytesPerLine = (width + 1) & ~1;
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;   // manufacturer
    out[1] = 5;    // version
    out[2] = 1;    // run-length encoding
    out[3] = 8;    // bits per pixel
    // The header holds the last column and row, not the size, hence the minus one.
    out[8] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    out[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    out[10] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    out[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    out[65] = 1;   // planes
    out[66] = static_cast<std::uint8_t>(bytesPerLine & 0xFF);
    out[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
    out[68] = 1;   // colour palette
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
        for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = indexOf(pixels[y * width + x] & 0xFFFFFFu);
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
            // A byte with both top bits set announces a run, so a single index of 0xC0 or more
            // needs a run header too: 0xC5 becomes 0xC1, 0xC5. The six bits left for the length
            // are why runs stop at 63.
            if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(line[i]);
            i += run;
        }
    }
    out.push_back(12);
    // The palette is written at its full 256 entries, because readers find it by counting back
    // from the end of the file.
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t rgb = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : 0;
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb));
    }
    return out;
}

}  // namespace ImageWriter
