#pragma once

#include <cstdint>
#include <vector>

// Small picture files for the tests, written byte by byte (the loaders under test must not be
// the writers too). Pixels are 0xAARRGGBB, top row first.
namespace ImageWriter {

// Uncompressed true-colour TGA: 32-bit with alpha when withAlpha, else 24-bit.
std::vector<std::uint8_t> tga(int width, int height, const std::uint32_t* pixels, bool withAlpha);
// 8-bit run-length PCX with a 256-colour palette at the end; colours beyond the first 256
// distinct ones become palette entry 0.
std::vector<std::uint8_t> pcx(int width, int height, const std::uint32_t* pixels);

}  // namespace ImageWriter
