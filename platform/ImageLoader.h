#pragma once

#include <cstddef>
#include <cstdint>

class Surface;

// Pictures into surfaces: PNG, JPEG, TGA and PCX (and anything else SDL2_image reads) by their
// content, so a ".xft" file is whatever picture it holds. TGA has no signature; it is tried
// last, when nothing else recognised the data.
namespace ImageLoader {

// Loads name from the engine's files (source 0: the data folder first, then archives).
// format: 0 the loader's default (32-bit ARGB when the picture has alpha, else 16-bit RGB
// 565), 1 16-bit, 4 32-bit ARGB (other values are taken as 0). Returns a new surface the
// caller deletes, or null when the file is missing, empty, larger than 64 MB or not a picture
// this loader reads.
Surface* loadSurface(const char* name, std::int32_t format);

// The same from bytes in memory. Returns null for null or empty data or data that is not a
// picture.
Surface* loadSurfaceFromMemory(const void* data, std::size_t sizeBytes, std::int32_t format);

// Writes the surface to a native file path (not through the engine's files): PNG keeps the
// alpha of a 32-bit surface; JPEG (quality 1..100) is opaque. Returns false for a null
// surface or when the file cannot be written.
bool savePng(const Surface* surface, const char* path);
bool saveJpeg(const Surface* surface, const char* path, std::int32_t quality);

}  // namespace ImageLoader
