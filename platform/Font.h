#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "platform/EngineHeap.h"

class DeviceTexture;
class Surface;

// A font for TextPrinter, read by FreeType (OpenType, TrueType, BDF, PCF) from the engine's
// files. Glyphs are rasterised once into the font's cache picture (white, coverage in alpha)
// when text first needs them; the cache holds EngineSetup::fontCacheLimit glyphs (200 when
// not set) and starts again empty when full. Fonts, their file and their cache live on the
// engine heap; FreeType's own records do not.
class Font : public HeapObject {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    virtual ~Font();

    struct Glyph {
        Fixed advance;               // 16.16 pixels to the next glyph (kerning included)
        std::int32_t left = 0;       // pixels from the pen position to the bitmap
        std::int32_t top = 0;        // pixels from the line's top to the bitmap
        std::int32_t width = 0;      // bitmap size (0 x 0 for a blank such as space)
        std::int32_t height = 0;
        std::int32_t cacheX = 0;     // where the bitmap is in the cache picture
        std::int32_t cacheY = 0;
    };

    // Makes sure the glyphs of the UTF-8 text are in the cache (all of them when they fit).
    void prepare(const char* text);
    // Returns the cached glyph of a code point, or null when it is not cached (prepare first).
    const Glyph* cachedGlyph(std::uint32_t codePoint) const;
    // The width of the text's longest line in 16.16 pixels: the sum of the advances; carriage
    // returns count nothing. 0 for null or empty text.
    Fixed measure(const char* text);
    // Pixels from the top of one line to the top of the next.
    std::int32_t lineHeight() const;
    // The text colour, 0xAARRGGBB.
    std::uint32_t colour() const;
    std::int32_t cachedGlyphCount() const;
    const Surface* cacheSurface() const;
    // The cache picture as a texture of the current 3D device, remade when glyphs were added.
    // Null without a device.
    DeviceTexture* cacheTexture();

    // Decodes one UTF-8 code point at text[i] and moves i past it. Bytes that do not start a
    // valid sequence give U+FFFD and move one byte. Returns 0 at the terminating zero.
    static std::uint32_t nextCodePoint(const char* text, std::size_t& i);

protected:
    Font();
    struct Params {
        std::int32_t pixelWidth = 16;
        std::int32_t pixelHeight = 16;
        bool fixedSize = false;      // bitmap fonts: the font's own first size
        Fixed emboldenPixels;        // thickness
        Fixed slant;                 // angle in radians
        Fixed leading;               // extra pixels between lines
        Fixed horizontalKerning;     // extra pixels after each glyph
        Fixed verticalKerning;       // extra pixels between lines, after the leading
        Fixed baseline;              // pixels from the line's top to the baseline; 0: the font's own
        std::uint32_t colour = 0xFFFFFFFFu;
    };
    // Reads and opens the font file. Returns false when the file is missing or FreeType cannot
    // use it.
    bool open(const char* file, const Params& params);

private:
    struct Impl;
    Impl* m_impl = nullptr;
};

// A scalable font (our ".xuf" is any font file FreeType opens).
class VectorFont final : public Font {
public:
    // width and height are pixel sizes (a zero one takes the other; both zero: 16); thickness
    // emboldens by that many pixels; angle slants by that many radians (within +-1.0); leading
    // and vertical kerning add pixels between lines, horizontal kerning after each glyph;
    // baseline is its distance in pixels from the line's top (0: the font's ascent). faceName
    // and style (the game passes 1) are kept for nothing. colour is 0xAARRGGBB, multiplied by
    // alpha / 255. Returns a new font, or null when the file cannot be read or opened.
    static VectorFont* create(const char* faceName, const char* file, Fixed width, Fixed height, Fixed thickness,
                              Fixed angle, Fixed leading, Fixed horizontalKerning, Fixed verticalKerning,
                              Fixed baseline, std::int32_t style, std::uint32_t colour, std::int32_t alpha);

private:
    VectorFont() = default;
};

// A font at its own pixel size (our ".xbf" is any font file FreeType opens: a BDF or PCF
// bitmap font, or a scalable one drawn at 16 pixels). colour is 0xRRGGBB with alpha 0..255.
class BitmapFont final : public Font {
public:
    // Returns a new font, or null when the file cannot be read or opened.
    static BitmapFont* create(const char* faceName, const char* file, std::int32_t flags, std::int32_t alpha,
                              std::uint32_t colour);

private:
    BitmapFont() = default;
};
