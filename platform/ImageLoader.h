#pragma once

#include <cstddef>
#include <cstdint>

class Surface;

// Pictures into surfaces: PNG, JPEG, TGA and PCX (version 5), picked by their content, so a
// ".xft" file is whatever picture of these it holds. Nothing else is decoded. TGA has no
// signature; it is taken when nothing else matched and its header holds values the decoder
// takes. Each header's size is read before decoding, and a file too short for the pixels it
// declares is refused.
namespace ImageLoader {

// The widest and tallest picture loaded; nothing the game draws comes near it.
inline constexpr std::uint32_t kMaxSidePixels = 2048;

// Loads name from the engine's files (source 0: the data folder first, then archives).
// format: 0 the loader's default (32-bit ARGB when the picture has alpha, else 16-bit RGB
// 565), 1 16-bit, 4 32-bit ARGB (other values are taken as 0). Returns a new surface the
// caller deletes, or null when the file is missing, empty, larger than 64 MB, not a picture
// this loader reads, damaged, or wider or taller than kMaxSidePixels (or of no pixels).
Surface* loadSurface(const char* name, std::int32_t format);

// The same from bytes in memory. Returns null for null or empty data or data that is not a
// picture.
Surface* loadSurfaceFromMemory(const void* data, std::size_t sizeBytes, std::int32_t format);

// Writes the surface to a native file path (not through the engine's files), replacing the
// file whole: on a full disk the old file stays. PNG keeps the alpha of a 32-bit surface;
// JPEG (quality 1..100) is opaque. Returns false for a null surface or when the file cannot
// be written.
bool savePng(const Surface* surface, const char* path);
bool saveJpeg(const Surface* surface, const char* path, std::int32_t quality);
// The same PNG from width x height 0xAARRGGBB words, top row first (screenshots). Returns
// false for null pixels, a side of 0 or less, or when the file cannot be written.
bool savePngPixels(const std::uint32_t* argb, std::int32_t width, std::int32_t height, const char* path);

}  // namespace ImageLoader
