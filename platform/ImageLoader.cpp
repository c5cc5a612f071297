#include "platform/ImageLoader.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "platform/SafeFile.h"
#include "platform/Surface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace {

constexpr std::int64_t kMaxFileBytes = 64 * 1024 * 1024;   // far above any picture of the game

bool hasAlphaChannel(const SDL_Surface* s) {
    return s->format->Amask != 0 || (s->format->palette != nullptr && SDL_ISPIXELFORMAT_ALPHA(s->format->format));
}

enum class Kind { Png, Jpeg, Tga, Pcx };

struct Header {
    Kind kind = Kind::Png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t{p[1]} << 8 | p[0]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

bool readPngHeader(const std::uint8_t* d, std::size_t size, Header& out) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (d[i] != kSignature[i]) return false;
    // The first chunk is always the header: its length, "IHDR", then width and height.
    if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return false;
    out = Header{Kind::Png, be32(d + 16), be32(d + 20)};
    return true;
}

// The size is in the first start-of-frame segment; the segments before it are walked by
// their lengths. Data that ends first, or reaches the scan, has no size and is refused.
bool readJpegHeader(const std::uint8_t* d, std::size_t size, Header& out) {
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF) return false;
    std::size_t i = 2;
    while (i < size) {
        if (d[i] != 0xFF) return false;
        while (i < size && d[i] == 0xFF) ++i;   // fill bytes
        if (i >= size) return false;
        const std::uint8_t marker = d[i++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return false;
        if (i + 2 > size) return false;
        const std::size_t length = be16(d + i);
        if (length < 2) return false;
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || i + 7 > size) return false;
            out = Header{Kind::Jpeg, be16(d + i + 5), be16(d + i + 3)};
            return true;
        }
        i += length;
    }
    return false;
}

// TGA has no signature: every header field must hold a value the decoder takes, and the file
// must be long enough for the pixels it declares. Run-length packets hold at most 128 pixels,
// so a picture that needs more packets than the file can hold is refused before it is
// decoded (otherwise a few bytes make the decoder fill a whole picture from nothing).
bool readTgaHeader(const std::uint8_t* d, std::size_t size, Header& out) {
    if (size < 18) return false;
    const std::uint32_t idLength = d[0], mapType = d[1], type = d[2];
    const std::uint32_t mapEntries = le16(d + 5), mapEntryBits = d[7], pixelBits = d[16];
    if (mapType > 1) return false;
    const bool runLength = type >= 9;
    const std::uint32_t baseType = runLength ? type - 8 : type;
    bool depthOk = false;
    switch (baseType) {
    case 1: depthOk = mapType == 1 && pixelBits == 8; break;   // colour-mapped
    case 2: depthOk = pixelBits == 15 || pixelBits == 16 || pixelBits == 24 || pixelBits == 32; break;
    case 3: depthOk = pixelBits == 8; break;                    // grey
    default: return false;
    }
    if (!depthOk || (type > 3 && !runLength) || type > 11) return false;
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return false;
    out = Header{Kind::Tga, le16(d + 12), le16(d + 14)};
    const std::uint64_t pixels = std::uint64_t{out.width} * out.height;
    const std::uint64_t pixelBytes = (pixelBits + 7u) / 8u;
    const std::uint64_t mapBytes = mapType == 1 ? std::uint64_t{mapEntries} * ((mapEntryBits + 7u) / 8u) : 0;
    const std::uint64_t dataBytes = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    return size >= 18 + idLength + mapBytes + dataBytes;
}

// PCX as the paint programs of the game's time wrote it: version 5, stored or run-length.
// A run of two bytes makes at most 63 bytes, which bounds the data a file can describe.
bool readPcxHeader(const std::uint8_t* d, std::size_t size, Header& out) {
    constexpr std::size_t kHeaderBytes = 128;
    if (size < kHeaderBytes || d[0] != 0x0A || d[1] != 5 || d[2] > 1) return false;
    const std::uint32_t bits = d[3], planes = d[65], bytesPerLine = le16(d + 66);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    if (planes < 1 || planes > 4) return false;
    const std::uint32_t xMin = le16(d + 4), yMin = le16(d + 6), xMax = le16(d + 8), yMax = le16(d + 10);
    if (xMax < xMin || yMax < yMin) return false;
    out = Header{Kind::Pcx, xMax - xMin + 1, yMax - yMin + 1};
    // A line shorter than its pixels would make the decoder read past the line it keeps.
    if (std::uint64_t{bytesPerLine} * 8 < std::uint64_t{out.width} * bits) return false;
    const std::uint64_t lineBytes = std::uint64_t{bytesPerLine} * planes;
    const std::uint64_t dataBytes = lineBytes * out.height;
    const std::uint64_t minimum = d[2] == 1 ? (dataBytes + 62) / 63 * 2 : dataBytes;
    return size >= kHeaderBytes + minimum;
}

// Only the formats the game's data uses are decoded, picked by their content; anything else
// never reaches SDL_image, whose other decoders have no business with our files.
bool readHeader(const std::uint8_t* d, std::size_t size, Header& out) {
    return readPngHeader(d, size, out) || readJpegHeader(d, size, out) || readPcxHeader(d, size, out) ||
           readTgaHeader(d, size, out);
}

SDL_Surface* decode(const void* data, std::size_t size) {
    Header header;
    if (!readHeader(static_cast<const std::uint8_t*>(data), size, header)) return nullptr;
    // Refused before any pixel memory is reserved: a few bytes can declare gigabytes.
    if (header.width == 0 || header.height == 0 || header.width > ImageLoader::kMaxSidePixels ||
        header.height > ImageLoader::kMaxSidePixels)
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return nullptr;
    SDL_Surface* s = nullptr;
    switch (header.kind) {
    case Kind::Png: s = IMG_LoadPNG_RW(rw); break;
    case Kind::Jpeg: s = IMG_LoadJPG_RW(rw); break;
    case Kind::Tga: s = IMG_LoadTGA_RW(rw); break;
    case Kind::Pcx: s = IMG_LoadPCX_RW(rw); break;
    }
    SDL_RWclose(rw);
    // The decoder must have made the picture its header declared.
    if (s != nullptr &&
        (static_cast<std::uint32_t>(s->w) != header.width || static_cast<std::uint32_t>(s->h) != header.height)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// A view of width x height ARGB words for SDL, or null.
SDL_Surface* viewOf(const std::uint32_t* argb, std::int32_t width, std::int32_t height) {
    if (argb == nullptr || width <= 0 || height <= 0) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height, 32, width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

// An SDL stream that grows a byte vector: the encoders write into memory, and the file is
// written whole afterwards, so that a full disk never leaves half a picture.
Sint64 memorySize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size());
}

Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    const Sint64 size = memorySize(rw);
    auto* position = static_cast<Sint64*>(rw->hidden.unknown.data2);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? *position : size;
    if (base + offset < 0 || base + offset > size) return -1;
    *position = base + offset;
    return *position;
}

std::size_t memoryRead(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

std::size_t memoryWrite(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    auto* position = static_cast<Sint64*>(rw->hidden.unknown.data2);
    if (size == 0 || count == 0) return 0;
    const std::size_t total = size * count;
    const auto at = static_cast<std::size_t>(*position);
    const auto* from = static_cast<const std::uint8_t*>(data);
    if (at + total > bytes->size()) bytes->resize(at + total);
    std::copy(from, from + total, bytes->begin() + static_cast<std::ptrdiff_t>(at));
    *position += static_cast<Sint64>(total);
    return count;
}

int memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

enum class Encoding { Png, Jpeg };

bool saveEncoded(SDL_Surface* view, const char* path, Encoding encoding, std::int32_t quality) {
    if (view == nullptr || path == nullptr) {
        SDL_FreeSurface(view);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    Sint64 position = 0;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        rw->size = memorySize;
        rw->seek = memorySeek;
        rw->read = memoryRead;
        rw->write = memoryWrite;
        rw->close = memoryClose;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &bytes;
        rw->hidden.unknown.data2 = &position;
        // The encoders close the stream themselves when asked to (the 1).
        ok = (encoding == Encoding::Png ? IMG_SavePNG_RW(view, rw, 1) : IMG_SaveJPG_RW(view, rw, 1, quality)) == 0;
    }
    SDL_FreeSurface(view);
    return ok && !bytes.empty() && SafeFile::writeWhole(path, bytes.data(), bytes.size());
}

}  // namespace

namespace ImageLoader {

bool savePng(const Surface* surface, const char* path) {
    if (surface == nullptr) return false;
    return savePngPixels(surface->pixels(), surface->width(), surface->height(), path);
}

bool savePngPixels(const std::uint32_t* argb, std::int32_t width, std::int32_t height, const char* path) {
    return saveEncoded(viewOf(argb, width, height), path, Encoding::Png, 0);
}

bool saveJpeg(const Surface* surface, const char* path, std::int32_t quality) {
    if (surface == nullptr) return false;
    return saveEncoded(viewOf(surface->pixels(), surface->width(), surface->height()), path, Encoding::Jpeg,
                       quality < 1 ? 1 : quality > 100 ? 100 : quality);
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
    // The file's bytes live on the engine heap while they are decoded, so a picture counts
    // against the budget from its first byte.
    bool ok = stream->seek(0, 2);
    const std::int64_t size = ok ? stream->tell() : -1;
    ok = ok && size > 0 && size <= kMaxFileBytes && stream->seek(0, 0);
    std::uint8_t* bytes = ok ? heapNewArray<std::uint8_t>(static_cast<std::size_t>(size)) : nullptr;
    const std::size_t got = bytes != nullptr ? stream->read(bytes, 1, static_cast<std::size_t>(size)) : 0;
    FileStream::close(stream);
    Surface* surface = got == static_cast<std::size_t>(size) ? loadSurfaceFromMemory(bytes, got, format) : nullptr;
    heapDeleteArray(bytes);
    return surface;
}

}  // namespace ImageLoader
