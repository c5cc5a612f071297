/*
 * Reads a font file whole into memory, opens it with FreeType and turns glyphs into pixels of one
 * shared cache picture as text asks for them. A successful open must come first; until then the
 * other calls give null or zero. prepare decodes the UTF-8 text and rasterises what is absent,
 * emptying the cache once if it runs out of room. measure prepares its own text, while cachedGlyph
 * just looks up. cacheTexture uploads the picture, so it belongs after the prepare calls whose
 * glyphs are to be drawn.
 */
#include "platform/Font.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/EngineSetup.h"
#include "platform/FileStream.h"
#include "platform/Surface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace {

constexpr std::int32_t kMaxCacheSide = 512;        // pixels of the largest cache picture, square
constexpr std::int32_t kDefaultCacheLimit = 200;   // glyphs per font when start-up gave none
constexpr std::int64_t kMaxFontBytes = 32 * 1024 * 1024;
constexpr std::int32_t kMaxPixelSize = 256;

FT_Library library() {
    // One library for the process; FreeType keeps nothing per font in it that would grow.
    static FT_Library s_library = nullptr;
    // A failed start is remembered too: later calls return null at once instead of trying again.
    static bool s_tried = false;
    if (!s_tried) {
        s_tried = true;
        if (FT_Init_FreeType(&s_library) != 0) s_library = nullptr;
    }
    return s_library;
}

// The arithmetic shift rounds down, also below zero: 1.5 gives 1 and -0.5 gives -1.
std::int32_t pixelsOf(Fixed v) { return v.raw >> 16; }

// The cache picture holds about the glyph limit's worth of cells of the font's size, so that a
// small font does not take a megabyte of the heap: 16-pixel text with a limit of 200 fits in
// 256 x 256. A cache that fills up is emptied and refilled, so a tight one costs time, not
// letters.
std::int32_t cacheSideFor(std::int32_t cellPixels, std::int32_t limit) {
    // The smallest square that holds the limit: 200 glyphs give 15 per row, since 14 x 14 is 196.
    // With 32-pixel cells that needs 15 x 33 = 495 pixels, so the side is 512. With 40-pixel cells
    // it needs 615 and is held at 512, so the picture may fill before the glyph limit is reached.
    std::int64_t perRow = 1;
    while (perRow * perRow < limit) ++perRow;
    const std::int64_t need = perRow * (std::int64_t{cellPixels} + 1);
    std::int32_t side = 64;
    while (side < need && side < kMaxCacheSide) side *= 2;
    return side;
}

}  // namespace

struct Font::Impl {
    std::uint8_t* file = nullptr;   // heapNewArray; FreeType reads the face from here for its whole life
    std::size_t fileBytes = 0;
    FT_Face face = nullptr;
    Params params;
    std::int32_t ascent = 0;
    std::int32_t lineHeight = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
    Surface* cache = nullptr;
    std::int32_t cacheSide = 0;     // width and height of the cache picture
    // Shelf packing of the cache picture.
    std::int32_t penX = 0, penY = 0, shelfHeight = 0;
    bool cacheChanged = false;
    DeviceTexture* texture = nullptr;

    // The face goes before the file bytes, because FreeType still reads from them until
    // FT_Done_Face returns.
    ~Impl() {
        DeviceTexture::destroy(texture);
        heapDelete(cache);
        if (face != nullptr) FT_Done_Face(face);
        heapDeleteArray(file);
    }

    // Read afresh at each call, so a changed setting alters how many glyphs an open font may hold;
    // the picture keeps the side that open worked out.
    std::int32_t limit() const {
        const std::int32_t l = EngineSetup::fontCacheLimit();
        return l > 0 ? l : kDefaultCacheLimit;
    }

    // Drops the glyph records and the pixels together and moves the pen back to the top left
    // corner. Glyph pointers handed out by cachedGlyph are dead after this. The old texture stays
    // until cacheTexture sees cacheChanged.
    void emptyCache() {
        glyphs.clear();
        std::fill(cache->pixels(), cache->pixels() + std::size_t(cacheSide) * std::size_t(cacheSide), 0u);
        penX = penY = shelfHeight = 0;
        cacheChanged = true;
    }

    // Returns false when the cache has no room left (nothing is changed then).
    bool rasterise(std::uint32_t codePoint) {
        // Blanks count as well: a space takes no pixels but does take one of the limit's places.
        if (static_cast<std::int32_t>(glyphs.size()) >= limit()) return false;
        // A code point the font lacks gives index 0, the font's own missing-glyph shape, which is
        // then cached under that code point.
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        const bool scalable = FT_IS_SCALABLE(face);
        // Embedded bitmaps of a scalable font are passed over, because emboldening and the slant
        // work on outlines. A pure bitmap font has nothing else to load.
        if (FT_Load_Glyph(face, index, scalable ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) != 0) {
            glyphs[codePoint] = Glyph{};   // unreadable glyphs are blanks
            return true;
        }
        FT_GlyphSlot slot = face->glyph;
        const FT_Pos embolden = params.emboldenPixels.raw >> 10;   // 16.16 to 26.6
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && embolden > 0) FT_Outline_Embolden(&slot->outline, embolden);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            glyphs[codePoint] = Glyph{};
            return true;
        }
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g;
        // FreeType's advance is 26.6, so it is shifted up by 10 to 16.16: 9 pixels are 576, then
        // 589824. Emboldening the outline leaves the slot's advance as it was, so the added
        // thickness is put on here, or thick letters would crowd each other.
        g.advance = Fixed::fromRaw(static_cast<std::int32_t>(slot->advance.x << 10) + embolden * 1024 +
                                   params.horizontalKerning.raw);
        g.left = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, top downwards from the line's top: with an
        // ascent of 14 and a bitmap_top of 11 the bitmap starts 3 pixels down. It is negative for
        // a glyph that rises above the ascent.
        g.top = ascent - slot->bitmap_top;
        g.width = static_cast<std::int32_t>(bm.width);
        g.height = static_cast<std::int32_t>(bm.rows);
        // A glyph larger than the whole picture keeps its advance but has no pixels. Otherwise
        // even an empty cache would refuse it, and prepare would give up on the rest of the text.
        if (g.width > cacheSide || g.height > cacheSide) g.width = g.height = 0;
        if (g.width > 0 && g.height > 0) {
            // Glyphs stand side by side on a shelf as high as its tallest one. In a picture 256
            // wide, a glyph of width 10 at penX 250 would end at 260, so it opens a new shelf one
            // clear pixel below.
            if (penX + g.width > cacheSide) {
                penX = 0;
                penY += shelfHeight + 1;
                shelfHeight = 0;
            }
            if (penY + g.height > cacheSide) return false;
            g.cacheX = penX;
            g.cacheY = penY;
            for (std::int32_t y = 0; y < g.height; ++y) {
                // Rows are stepped by the pitch, not the width, since a row may be padded or hold
                // eight pixels to the byte.
                const std::uint8_t* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                for (std::int32_t x = 0; x < g.width; ++x) {
                    std::uint32_t coverage = 0;
                    // One-bit bitmaps keep the leftmost pixel in the highest bit: x = 10 is byte
                    // 1, mask 0x20. Grey bitmaps hold the coverage directly; other pixel modes
                    // come out clear.
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                        coverage = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255u : 0u;
                    else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                        coverage = row[x];
                    cache->setPixel(penX + x, penY + y, coverage << 24 | 0xFFFFFFu);
                }
            }
            penX += g.width + 1;   // a clear pixel between glyphs keeps filtering from mixing them
            shelfHeight = std::max(shelfHeight, g.height);
            cacheChanged = true;
        }
        glyphs[codePoint] = g;
        return true;
    }
};

Font::Font() = default;

Font::~Font() { heapDelete(m_impl); }

// The new state is built to the side and takes the place of the old one at the very end, so a
// failed open leaves a previously opened font usable.
bool Font::open(const char* file, const Params& params) {
    FT_Library lib = library();
    if (lib == nullptr || file == nullptr) return false;
    FileStream* stream = FileStream::open(file, "rb", kSourceAny);
    if (stream == nullptr) return false;
    Impl* impl = heapNew<Impl>();
    if (impl == nullptr) {
        FileStream::close(stream);
        return false;
    }
    const std::int64_t size = stream->seek(0, 2) ? stream->tell() : 0;
    if (size > 0 && size <= kMaxFontBytes && stream->seek(0, 0)) {
        impl->file = heapNewArray<std::uint8_t>(static_cast<std::size_t>(size));
        if (impl->file != nullptr) impl->fileBytes = stream->read(impl->file, 1, static_cast<std::size_t>(size));
    }
    FileStream::close(stream);
    impl->params = params;
    // A file that is empty, too large, unseekable or cut short is turned away by the byte counts
    // before FreeType sees it.
    if (impl->fileBytes != static_cast<std::size_t>(size) || impl->fileBytes == 0 ||
        FT_New_Memory_Face(lib, impl->file, static_cast<FT_Long>(impl->fileBytes), 0, &impl->face) != 0) {
        heapDelete(impl);
        return false;
    }
    FT_Face face = impl->face;
    FT_Error sized = 0;
    // A fixed-size request takes the font's first bitmap size if it has one, else the outlines at
    // the requested pixels. A font with bitmaps alone uses its first size even when a pixel size
    // was asked for.
    if (params.fixedSize && face->num_fixed_sizes > 0)
        sized = FT_Select_Size(face, 0);
    else if (FT_IS_SCALABLE(face))
        sized = FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(params.pixelWidth), static_cast<FT_UInt>(params.pixelHeight));
    else if (face->num_fixed_sizes > 0)
        sized = FT_Select_Size(face, 0);
    if (sized != 0) {
        heapDelete(impl);
        return false;
    }
    if (params.slant.raw != 0) {
        const double shear = std::tan(std::clamp(params.slant.raw / 65536.0, -1.0, 1.0));
        // Shears x by the height above the baseline: at 0.2 radians a point 10 pixels up moves
        // about 2 pixels right. The transform stays with the face and acts on each outline loaded
        // later.
        FT_Matrix m{0x10000, static_cast<FT_Fixed>(shear * 65536.0), 0, 0x10000};
        FT_Set_Transform(face, &m, nullptr);
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    // Metrics are 26.6; adding 63 rounds up, so 14.25 pixels (912) become 15 and no row is lost.
    const std::int32_t fontAscent = static_cast<std::int32_t>((metrics.ascender + 63) >> 6);
    impl->ascent = params.baseline.raw != 0 ? pixelsOf(params.baseline) : fontAscent;
    std::int32_t height = static_cast<std::int32_t>((metrics.height + 63) >> 6);
    if (height <= 0) height = params.pixelHeight;
    // Leading and vertical kerning are rounded down separately: 1.5 and 1.5 add 2 pixels, not 3.
    impl->lineHeight = height + pixelsOf(params.leading) + pixelsOf(params.verticalKerning);
    // A cell of the cache is as high as a line and as wide as the widest letter of the size.
    const std::int32_t widest = static_cast<std::int32_t>((metrics.max_advance + 63) >> 6);
    const std::int32_t cellPixels = std::max({height, widest, params.pixelHeight}) + (params.emboldenPixels.raw >> 16);
    impl->cacheSide = cacheSideFor(cellPixels, impl->limit());
    impl->cache = Surface::create(impl->cacheSide, impl->cacheSide, kPixelFormatArgb8888);
    if (impl->cache == nullptr) {
        heapDelete(impl);
        return false;
    }
    impl->cacheChanged = true;
    heapDelete(m_impl);
    m_impl = impl;
    return true;
}

// Example: the bytes C3 A9 give 3 from the first and 0x29 from the second, so 3 << 6 | 0x29 =
// 0xE9, and i moves by 2. At the terminating zero i stays put.
std::uint32_t Font::nextCodePoint(const char* text, std::size_t& i) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t b0 = s[i];
    if (b0 == 0) return 0;
    int extra = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = s[i + static_cast<std::size_t>(k)];   // stops at the zero: it is no continuation
        if ((b & 0xC0) != 0x80) {
            // Just the first byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD, then the letter A.
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void Font::prepare(const char* text) {
    if (m_impl == nullptr || text == nullptr) return;
    std::vector<std::uint32_t> missing;
    for (std::size_t i = 0;;) {
        const std::uint32_t cp = nextCodePoint(text, i);
        if (cp == 0) break;
        if (cp == '\r' || cp == '\n') continue;
        if (m_impl->glyphs.find(cp) == m_impl->glyphs.end() &&
            std::find(missing.begin(), missing.end(), cp) == missing.end())
            missing.push_back(cp);
    }
    bool emptied = false;
    // Example with a limit of 200 and 195 glyphs cached: of 10 new ones five fit and the sixth is
    // refused. The cache is emptied and the list rebuilt from the whole text, because letters that
    // were cached before are gone as well.
    for (std::size_t k = 0; k < missing.size(); ++k) {
        if (m_impl->rasterise(missing[k])) continue;
        if (emptied) break;   // the text alone needs more than the cache holds: the rest stays out
        // Full: start again with only what this text needs.
        m_impl->emptyCache();
        emptied = true;
        missing.clear();
        for (std::size_t i = 0;;) {
            const std::uint32_t cp = nextCodePoint(text, i);
            if (cp == 0) break;
            if (cp != '\r' && cp != '\n' && std::find(missing.begin(), missing.end(), cp) == missing.end())
                missing.push_back(cp);
        }
        // The loop's ++k wraps this largest value round to 0, which is well defined for an
        // unsigned type.
        k = static_cast<std::size_t>(-1);   // restart the loop at 0
    }
}

// The pointer survives the adding of other glyphs, but not an emptying of the cache, so a later
// prepare or measure may end its life.
const Font::Glyph* Font::cachedGlyph(std::uint32_t codePoint) const {
    if (m_impl == nullptr) return nullptr;
    const auto it = m_impl->glyphs.find(codePoint);
    return it != m_impl->glyphs.end() ? &it->second : nullptr;
}

Fixed Font::measure(const char* text) {
    if (m_impl == nullptr || text == nullptr) return Fixed{};
    prepare(text);
    std::int64_t widest = 0, line = 0;
    for (std::size_t i = 0;;) {
        const std::uint32_t cp = nextCodePoint(text, i);
        if (cp == 0) break;
        if (cp == '\r') continue;
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        if (const Glyph* g = cachedGlyph(cp)) line += g->advance.raw;
    }
    widest = std::max(widest, line);
    // The sum is kept in 64 bits and capped just under 32768 pixels, so very long lines cannot
    // wrap to a negative width.
    return Fixed::fromRaw(static_cast<std::int32_t>(std::clamp<std::int64_t>(widest, 0, INT32_MAX)));
}

std::int32_t Font::lineHeight() const { return m_impl != nullptr ? m_impl->lineHeight : 0; }
std::uint32_t Font::colour() const { return m_impl != nullptr ? m_impl->params.colour : 0; }
std::int32_t Font::cachedGlyphCount() const {
    return m_impl != nullptr ? static_cast<std::int32_t>(m_impl->glyphs.size()) : 0;
}
const Surface* Font::cacheSurface() const { return m_impl != nullptr ? m_impl->cache : nullptr; }

DeviceTexture* Font::cacheTexture() {
    if (m_impl == nullptr) return nullptr;
    Device3D* device = Device3D::current();
    if (device == nullptr) return nullptr;
    Impl& d = *m_impl;
    // A texture cannot be reused after the picture changed or on another device, so it is
    // destroyed and remade whole. Pointers returned earlier are then no longer valid.
    if (d.texture != nullptr && (d.cacheChanged || d.texture->device() != device)) {
        DeviceTexture::destroy(d.texture);
        d.texture = nullptr;
    }
    if (d.texture == nullptr) {
        d.texture = device->textureFromSurface(d.cache, 1);
        d.cacheChanged = false;
    }
    return d.texture;
}

VectorFont* VectorFont::create(const char*, const char* file, Fixed width, Fixed height, Fixed thickness, Fixed angle,
                               Fixed leading, Fixed horizontalKerning, Fixed verticalKerning, Fixed baseline,
                               std::int32_t, std::uint32_t colour, std::int32_t alpha) {
    Params p;
    std::int32_t w = std::clamp(pixelsOf(width), 0, kMaxPixelSize);
    std::int32_t h = std::clamp(pixelsOf(height), 0, kMaxPixelSize);
    // Fractions are already dropped and negatives raised to 0, so a width of 0.5 counts as not
    // given: 0.5 by 24 becomes 24 by 24.
    if (w == 0) w = h;
    if (h == 0) h = w;
    if (w == 0) w = h = 16;
    p.pixelWidth = w;
    p.pixelHeight = h;
    p.emboldenPixels = Fixed::fromRaw(std::clamp(thickness.raw, 0, 8 << 16));
    p.slant = angle;
    p.leading = leading;
    p.horizontalKerning = horizontalKerning;
    p.verticalKerning = verticalKerning;
    p.baseline = baseline;
    const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    // The two alphas multiply: 0x80 with alpha 128 gives 128 * 128 / 255 = 64.
    p.colour = ((colour >> 24) * a / 255u) << 24 | (colour & 0xFFFFFFu);
    VectorFont* font = new (std::nothrow) VectorFont;
    if (font == nullptr) return nullptr;
    if (!font->open(file, p)) {
        delete font;
        return nullptr;
    }
    return font;
}

BitmapFont* BitmapFont::create(const char*, const char* file, std::int32_t, std::int32_t alpha, std::uint32_t colour) {
    Params p;
    p.fixedSize = true;
    // The top byte of colour is discarded and alpha put in its place, unlike VectorFont::create,
    // which multiplies the two.
    p.colour = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24 | (colour & 0xFFFFFFu);
    BitmapFont* font = new (std::nothrow) BitmapFont;
    if (font == nullptr) return nullptr;
    if (!font->open(file, p)) {
        delete font;
        return nullptr;
    }
    return font;
}
