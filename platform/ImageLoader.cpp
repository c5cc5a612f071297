#include "platform/ImageLoader.h"

#include <new>
#include <vector>

#include "platform/FileStream.h"
#include "platform/Surface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace {

constexpr std::int64_t kMaxFileBytes = 64 * 1024 * 1024;   // far above any picture of the game

bool hasAlphaChannel(const SDL_Surface* s) {
    return s->format->Amask != 0 || (s->format->palette != nullptr && SDL_ISPIXELFORMAT_ALPHA(s->format->format));
}

// SDL_image fills the rest of a cut uncompressed TGA with zeros; such a file is refused here.
bool tgaLongEnough(const std::uint8_t* d, std::size_t size) {
    if (size < 18) return false;
    const std::uint8_t type = d[2];
    if (type != 1 && type != 2 && type != 3) return true;   // run-length data: the decoder checks
    const std::size_t idLength = d[0];
    const std::size_t mapEntries = static_cast<std::size_t>(d[5] | d[6] << 8);
    const std::size_t mapBytes = d[1] != 0 ? mapEntries * ((d[7] + 7u) / 8u) : 0;
    const std::size_t width = static_cast<std::size_t>(d[12] | d[13] << 8);
    const std::size_t height = static_cast<std::size_t>(d[14] | d[15] << 8);
    const std::size_t pixelBytes = width * height * ((d[16] + 7u) / 8u);
    return size >= 18 + idLength + mapBytes + pixelBytes;
}

SDL_Surface* decode(const void* data, std::size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return nullptr;
    SDL_Surface* s = IMG_Load_RW(rw, 0);
    if (s == nullptr && tgaLongEnough(static_cast<const std::uint8_t*>(data), size)) {
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        s = IMG_LoadTGA_RW(rw);
    }
    SDL_RWclose(rw);
    return s;
}

// A view of the surface's words for SDL, or null.
SDL_Surface* viewOf(const Surface* surface) {
    if (surface == nullptr) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(surface->pixels()), surface->width(),
                                              surface->height(), 32, surface->width() * 4, SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

namespace ImageLoader {

bool savePng(const Surface* surface, const char* path) {
    SDL_Surface* view = viewOf(surface);
    if (view == nullptr || path == nullptr) {
        SDL_FreeSurface(view);
        return false;
    }
    const bool ok = IMG_SavePNG(view, path) == 0;
    SDL_FreeSurface(view);
    return ok;
}

bool saveJpeg(const Surface* surface, const char* path, std::int32_t quality) {
    SDL_Surface* view = viewOf(surface);
    if (view == nullptr || path == nullptr) {
        SDL_FreeSurface(view);
        return false;
    }
    const bool ok = IMG_SaveJPG(view, path, quality < 1 ? 1 : quality > 100 ? 100 : quality) == 0;
    SDL_FreeSurface(view);
    return ok;
}

Surface* loadSurfaceFromMemory(const void* data, std::size_t sizeBytes, std::int32_t format) {
    if (data == nullptr || sizeBytes == 0 || sizeBytes > static_cast<std::size_t>(kMaxFileBytes)) return nullptr;
    SDL_Surface* decoded = decode(data, sizeBytes);
    if (decoded == nullptr) return nullptr;
    const bool alpha = hasAlphaChannel(decoded);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (argb == nullptr) return nullptr;

    std::int32_t chosen = format;
    if (chosen != kPixelFormatRgb565 && chosen != kPixelFormatArgb8888)
        chosen = alpha ? kPixelFormatArgb8888 : kPixelFormatRgb565;
    Surface* out = Surface::create(argb->w, argb->h, chosen);
    if (out != nullptr) {
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::size_t>(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                // A 16-bit picture is opaque whatever the file's alpha said.
                const std::uint32_t p = chosen == kPixelFormatRgb565 ? (row[x] | 0xFF000000u) : row[x];
                out->setPixel(x, y, p);
            }
        }
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return out;
}

Surface* loadSurface(const char* name, std::int32_t format) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    FileStream* stream = FileStream::open(name, "rb", kSourceAny);
    if (stream == nullptr) return nullptr;
    std::vector<std::uint8_t> bytes;
    // Read in blocks: the size is not trusted and a stream may end early.
    std::uint8_t block[16384];
    for (;;) {
        const std::size_t got = stream->read(block, 1, sizeof block);
        bytes.insert(bytes.end(), block, block + got);
        if (got < sizeof block || bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) break;
    }
    FileStream::close(stream);
    return loadSurfaceFromMemory(bytes.data(), bytes.size(), format);
}

}  // namespace ImageLoader
