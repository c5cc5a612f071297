/*
 * Paints anti-aliased shapes and lettering onto a canvas of 0xAARRGGBB pixels whose colour is not
 * premultiplied by alpha. Each shape works out how much of a pixel it covers, from a signed
 * distance, a falloff or a count of sample points, and passes that to blendPixel, which clips and
 * composites. Lettering must be opened before it can show text; it then turns glyphs from the
 * font's cache into a coverage mask, and builds shadow, outline and fill from that mask in this
 * order. The finished text is an ordinary canvas, laid onto the target like any other picture.
 */
#include "tools/sampledata/Painter.h"

#include <algorithm>
#include <cmath>

#include "framework/math/Fixed.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/Surface.h"
#include "testing/ImageWriter.h"

namespace {

float channel(std::uint32_t c, int shift) { return static_cast<float>((c >> shift) & 0xFFu); }

// Adding a half before the cast rounds to nearest, so 127.5 becomes 128. The clamp keeps values
// from outside the byte range from spilling into the neighbouring channels.
std::uint32_t toByte(float v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// Coverage of a signed distance (negative inside) over a one-pixel edge.
float edgeCoverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Signed distance to a rounded rectangle (negative inside).
float roundRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
    // A radius above half the shorter side is cut to that half, which turns the ends into half
    // circles.
    const float r = std::min(radius, std::min(w, h) * 0.5f);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // qx and qy measure how far the point lies beyond the rectangle left after shrinking each side
    // by r. In a 10 x 10 box with radius 2, the centre gives -3 and -3, so the result is -3 - 2 =
    // -5. The box's corner gives 2 and 2, so about 2.83 - 2 = 0.83, outside the rounding.
    const float qx = std::fabs(px - cx) - (w * 0.5f - r);
    const float qy = std::fabs(py - cy) - (h * 0.5f - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// The pixels a circle may touch, its anti-aliased edge included.
struct PixelBox {
    // All four bounds are inclusive, so loops over the box run with <=.
    std::int32_t left, top, right, bottom;
};

PixelBox boxAround(float cx, float cy, float radius) {
    // The extra pixel on each side leaves room for the soft edge. The box is not cut to the
    // canvas; blendPixel drops what falls outside.
    return {static_cast<std::int32_t>(cx - radius - 1), static_cast<std::int32_t>(cy - radius - 1),
            static_cast<std::int32_t>(cx + radius + 1), static_cast<std::int32_t>(cy + radius + 1)};
}

}  // namespace

// Alpha is mixed along with the colours. A t outside 0..1 runs past the two ends, and toByte then
// limits each channel.
std::uint32_t mixColour(std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8)
        out |= toByte(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t) << shift;
    return out;
}

std::string tgaFile(const Canvas& picture) {
    const std::vector<std::uint8_t> bytes =
        ImageWriter::tga(picture.width(), picture.height(), picture.pixels().data(), true);
    return std::string(bytes.begin(), bytes.end());
}

// Negative sizes become an empty canvas. The pixel array is sized from the limited members, so
// these must be declared ahead of it in the class. Widening before the multiplication keeps a
// large picture from overflowing 32 bits.
Canvas::Canvas(std::int32_t width, std::int32_t height, std::uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill) {}

// Outside the canvas reads as fully transparent, so the outline and shadow code can look beyond an
// edge without a check of its own.
std::uint32_t Canvas::pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void Canvas::setPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = colour;
}

// Composites the colour over what is there, with coverage scaling the colour's own alpha. Opaque
// white at coverage 0.5 over opaque black gives alpha 1 and channels of 127.5, stored as 128.
void Canvas::blendPixel(std::int32_t x, std::int32_t y, std::uint32_t colour, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) return;
    std::uint32_t& d =
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
    const float sa = channel(colour, 24) / 255.0f * std::min(coverage, 1.0f);
    const float da = channel(d, 24) / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    // Two transparent layers have no colour to weigh, and the division by outA below would be by
    // zero.
    if (outA <= 0.0f) {
        d = 0;
        return;
    }
    std::uint32_t out = toByte(outA * 255.0f) << 24;
    // Each colour is weighted by the alpha it contributes, then divided by the total to return to
    // unpremultiplied form. Over an empty pixel this gives back the drawn colour itself, so soft
    // edges do not darken.
    for (int shift = 0; shift <= 16; shift += 8)
        out |= toByte((channel(colour, shift) * sa + channel(d, shift) * da * (1.0f - sa)) / outA) << shift;
    d = out;
}

template <class Inside>
void Canvas::fillShape(float left, float top, float right, float bottom, std::uint32_t colour, Inside inside) {
    // The box is widened to whole pixels and cut to the canvas before sampling, because each pixel
    // costs sixteen calls of inside.
    const std::int32_t x0 = std::max(0, static_cast<std::int32_t>(std::floor(left)));
    const std::int32_t y0 = std::max(0, static_cast<std::int32_t>(std::floor(top)));
    const std::int32_t x1 = std::min(m_width - 1, static_cast<std::int32_t>(std::ceil(right)));
    const std::int32_t y1 = std::min(m_height - 1, static_cast<std::int32_t>(std::ceil(bottom)));
    for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t x = x0; x <= x1; ++x) {
            // Samples lie on a 4 x 4 grid at 0.125, 0.375, 0.625 and 0.875 in both directions.
            // Eight hits make a coverage of 8/16 = 0.5.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                               static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f))
                        ++hits;
            if (hits > 0) blendPixel(x, y, colour, static_cast<float>(hits) / 16.0f);
        }
}

void Canvas::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
    // Blends rather than overwrites, so a translucent colour lets the old pixels show through. An
    // empty or negative size draws nothing.
    for (std::int32_t yy = y; yy < y + h; ++yy)
        for (std::int32_t xx = x; xx < x + w; ++xx) blendPixel(xx, yy, colour);
}

void Canvas::gradientRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float radius,
                          std::uint32_t from, std::uint32_t to, bool vertical) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Only the loops are cut to the canvas. Distance and blend are still measured from the full
    // rectangle, so a part hanging over the edge does not shift the gradient or the corners.
    for (std::int32_t yy = std::max(y, 0); yy < std::min(y + h, m_height); ++yy)
        for (std::int32_t xx = std::max(x, 0); xx < std::min(x + w, m_width); ++xx) {
            const float px = static_cast<float>(xx) + 0.5f, py = static_cast<float>(yy) + 0.5f;
            const float cover = radius > 0.0f ? edgeCoverage(roundRectDistance(px, py, fx, fy, fw, fh, radius)) : 1.0f;
            // Measured at the pixel's centre, so the end colours are approached but not quite met:
            // over 10 rows t runs from 0.05 to 0.95.
            const float t = vertical ? (py - fy) / std::max(fh, 1.0f) : (px - fx) / std::max(fw, 1.0f);
            blendPixel(xx, yy, mixColour(from, to, t), cover);
        }
}

void Canvas::fillRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float radius,
                           std::uint32_t colour) {
    // Equal colours at both ends make the gradient constant, leaving just the rounded shape.
    gradientRect(x, y, w, h, radius, colour, colour);
}

void Canvas::outlineRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float radius,
                              float thickness, std::uint32_t colour) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (std::int32_t yy = std::max(y, 0); yy < std::min(y + h, m_height); ++yy)
        for (std::int32_t xx = std::max(x, 0); xx < std::min(x + w, m_width); ++xx) {
            // The line grows inward from the rectangle's edge. With thickness 2, a pixel at
            // distance -1 is fully covered, one at -2 is half covered and one at -3 gets nothing.
            const float d = roundRectDistance(static_cast<float>(xx) + 0.5f, static_cast<float>(yy) + 0.5f, fx, fy, fw,
                                              fh, radius);
            // Inside the outer edge and outside the inner one.
            const float cover = edgeCoverage(d) * edgeCoverage(-d - thickness);
            blendPixel(xx, yy, colour, cover);
        }
}

void Canvas::disc(float cx, float cy, float radius, std::uint32_t colour) {
    const PixelBox box = boxAround(cx, cy, radius);
    for (std::int32_t y = box.top; y <= box.bottom; ++y)
        for (std::int32_t x = box.left; x <= box.right; ++x) {
            // The distance runs from the pixel's centre to the rim, so a pixel centred on the rim
            // is half covered.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - radius;
            blendPixel(x, y, colour, edgeCoverage(d));
        }
}

void Canvas::ring(float cx, float cy, float radius, float thickness, std::uint32_t colour) {
    const PixelBox box = boxAround(cx, cy, radius);
    for (std::int32_t y = box.top; y <= box.bottom; ++y)
        for (std::int32_t x = box.left; x <= box.right; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - radius;
            // The second factor cuts away the middle: radius 10 and thickness 3 leave a band from
            // 7 to 10, soft on both sides.
            blendPixel(x, y, colour, edgeCoverage(d) * edgeCoverage(-d - thickness));
        }
}

void Canvas::glow(float cx, float cy, float rx, float ry, std::uint32_t colour) {
    for (std::int32_t y = static_cast<std::int32_t>(cy - ry); y <= static_cast<std::int32_t>(cy + ry); ++y)
        for (std::int32_t x = static_cast<std::int32_t>(cx - rx); x <= static_cast<std::int32_t>(cx + rx); ++x) {
            // Dividing by the radii maps the ellipse to a circle of radius 1, so both must be
            // above zero.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The squared falloff fades gently into the background: half way out, a quarter of the
            // colour's alpha is left, and at the rim none.
            if (r < 1.0f) blendPixel(x, y, colour, (1.0f - r) * (1.0f - r));
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, std::uint32_t colour) {
    const float half = thickness * 0.5f;
    const float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps a line whose ends coincide from dividing by zero; it becomes a dot of the
    // given thickness.
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    fillShape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
              colour, [&](float px, float py) {
                  // t is the nearest point along the segment, held between the ends, which gives
                  // round caps. For (0,0) to (10,0) with thickness 4, the point (11,1) is about
                  // 1.41 from the end and is painted, while (12,1) is about 2.24 away and is not.
                  const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0f, 1.0f);
                  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= half;
              });
}

void Canvas::polygon(const std::vector<float>& xy, std::uint32_t colour) {
    // Points are x, y pairs; an odd value at the end is ignored, and fewer than three points draw
    // nothing.
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    float left = xy[0], right = xy[0], top = xy[1], bottom = xy[1];
    for (std::size_t i = 1; i < n; ++i) {
        left = std::min(left, xy[2 * i]);
        right = std::max(right, xy[2 * i]);
        top = std::min(top, xy[2 * i + 1]);
        bottom = std::max(bottom, xy[2 * i + 1]);
    }
    fillShape(left, top, right, bottom, colour, [&](float px, float py) {
        // Inside when a ray to the right crosses the outline an odd number of times.
        bool inside = false;
        // j trails i by one point and starts at the last, so the outline closes without repeating
        // the first point.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // The first test demands ends on different sides of the sample's height, which rules
            // out level edges and with them a division by zero. Its strict comparison counts a
            // corner shared by two edges consistently.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    });
}

void Canvas::ball(float cx, float cy, float radius, std::uint32_t colour) {
    // Both shades take the alpha of the colour itself, so a translucent ball stays evenly
    // translucent from highlight to rim.
    const std::uint32_t dark = mixColour(colour, withAlpha(0xFF000000u, colour >> 24), 0.55f);
    const std::uint32_t light = mixColour(colour, withAlpha(0xFFFFFFFFu, colour >> 24), 0.6f);
    const float lx = cx - radius * 0.35f, ly = cy - radius * 0.4f;   // where the light falls
    const PixelBox box = boxAround(cx, cy, radius);
    for (std::int32_t y = box.top; y <= box.bottom; ++y)
        for (std::int32_t x = box.left; x <= box.right; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float d = std::hypot(px - cx, py - cy) - radius;
            const float fromLight = std::clamp(std::hypot(px - lx, py - ly) / (radius * 1.6f), 0.0f, 1.0f);
            // The shade goes from light to the plain colour over the first quarter of the range,
            // then on to dark. At radius 10 the range is 16 pixels, so the plain colour lies 4
            // pixels from the light point. The ball's centre, about 5.3 away, is already slightly
            // darkened.
            const std::uint32_t shade = fromLight < 0.25f ? mixColour(light, colour, fromLight / 0.25f)
                                                          : mixColour(colour, dark, (fromLight - 0.25f) / 0.75f);
            blendPixel(x, y, shade, edgeCoverage(d));
        }
}

void Canvas::draw(const Canvas& src, std::int32_t x, std::int32_t y) {
    for (std::int32_t yy = 0; yy < src.height(); ++yy)
        for (std::int32_t xx = 0; xx < src.width(); ++xx) {
            const std::uint32_t p = src.pixel(xx, yy);
            // Transparent pixels would change nothing visible and are skipped; the rest are
            // blended with their own alpha, clipped at the target's edges.
            if ((p >> 24) != 0) blendPixel(x + xx, y + yy, p);
        }
}

// The font belongs to this object and is released here or when open replaces it.
Lettering::~Lettering() { delete m_font; }

bool Lettering::open(std::int32_t pixelHeight) {
    delete m_font;
    // Cleared at once, so no stale pointer remains while the next font is being made. If creation
    // fails it stays null, and measuring then gives 0 and drawing leaves no marks.
    m_font = nullptr;
    // The font code reads through the engine's files; the file is read whole at creation, so
    // the data folder is ours only for that moment.
    const std::string oldFolder = FileSystem::dataFolder();
    FileSystem::setDataFolder(kUnifontFolder);
    // Unifont's half-width cells are half as wide as they are tall.
    m_font = VectorFont::create("Unifont", "unifont.otf", Fixed::fromInt(pixelHeight), Fixed::fromInt(pixelHeight),
                                Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, 1, 0xFFFFFFFFu, 255);
    // Put back whether or not the font was made, since the folder is shared by the whole program.
    FileSystem::setDataFolder(oldFolder);
    m_pixelHeight = pixelHeight;
    return m_font != nullptr;
}

std::int32_t Lettering::measure(const std::string& text) const {
    if (m_font == nullptr) return 0;
    // Widths are 16.16 fixed point and are rounded up so a partly used last pixel still has room:
    // 0x18000, which is 1.5, gives 2.
    return (m_font->measure(text.c_str()).raw + 0xFFFF) >> 16;
}

std::int32_t Lettering::lineHeight() const { return m_font != nullptr ? m_font->lineHeight() : 0; }

Canvas Lettering::mask(const std::string& line) const {
    // At least one pixel each way, so an empty line or a missing font still yields a usable
    // picture.
    Canvas out(std::max(measure(line), 1), std::max(lineHeight(), 1));
    if (m_font == nullptr) return out;
    // The whole line is handed to the font before the cache surface and its glyphs are fetched
    // below.
    m_font->prepare(line.c_str());
    const Surface* cache = m_font->cacheSurface();
    // The pen keeps its fraction and only the drawing position is cut to whole pixels, so rounding
    // does not add up. Advances of 7.5 put glyphs at 0, 7 and 15.
    std::int64_t penRaw = 0;
    for (std::size_t i = 0;;) {
        const std::uint32_t cp = Font::nextCodePoint(line.c_str(), i);
        if (cp == 0) break;
        const Font::Glyph* g = m_font->cachedGlyph(cp);
        // A character without a cached glyph draws nothing and does not move the pen.
        if (g == nullptr) continue;
        const std::int32_t penX = static_cast<std::int32_t>(penRaw >> 16);
        for (std::int32_t y = 0; y < g->height; ++y)
            for (std::int32_t x = 0; x < g->width; ++x) {
                const std::uint32_t a = cache->pixel(g->cacheX + x, g->cacheY + y) >> 24;
                const std::int32_t ox = penX + g->left + x, oy = g->top + y;
                // Where neighbouring glyphs overlap, the stronger coverage wins, so a faint edge
                // cannot erase a solid stroke. The colour is plain white; only alpha carries
                // meaning here.
                if (a > (out.pixel(ox, oy) >> 24)) out.setPixel(ox, oy, a << 24 | 0xFFFFFFu);
            }
        penRaw += g->advance.raw;
    }
    return out;
}

Canvas Lettering::render(const std::string& text, const Style& style) const {
    std::vector<std::string> lines;
    // Splits at each line break and keeps empty pieces: "A\n" gives two lines, and an empty text
    // gives one.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // An effect needs both a visible colour and a positive size; otherwise it takes no room in the
    // picture.
    const bool outlined = (style.outline >> 24) != 0 && style.outlinePixels > 0;
    const bool shadowed = (style.shadow >> 24) != 0 && style.shadowPixels > 0;
    const std::int32_t pad = outlined ? style.outlinePixels : 0;
    const std::int32_t drop = shadowed ? style.shadowPixels : 0;
    const std::int32_t line = lineHeight();
    Canvas glyphs(std::max(measure(text), 1), std::max(line * static_cast<std::int32_t>(lines.size()), 1));
    for (std::size_t k = 0; k < lines.size(); ++k)
        glyphs.draw(mask(lines[k]), 0, static_cast<std::int32_t>(k) * line);

    // The outline needs room on all sides, the shadow just to the right and below. Glyphs of 40 x
    // 16 with outline 2 and shadow 1 make a 45 x 21 picture.
    Canvas out(glyphs.width() + 2 * pad + drop, glyphs.height() + 2 * pad + drop);
    const auto coverage = [&](std::int32_t x, std::int32_t y) {
        return static_cast<float>(glyphs.pixel(x, y) >> 24) / 255.0f;
    };
    // The outline is the glyphs grown by a disc of outlinePixels: the most coverage around.
    Canvas grown(out.width(), out.height());
    // The shadow is cast from the grown shape too, so it follows the outline. Without an outline r
    // is 0 and grown is a plain copy of the glyphs.
    if (outlined || shadowed) {
        const std::int32_t r = pad;
        for (std::int32_t y = 0; y < glyphs.height(); ++y)
            for (std::int32_t x = 0; x < glyphs.width(); ++x) {
                const std::uint32_t a = glyphs.pixel(x, y) >> 24;
                if (a == 0) continue;
                for (std::int32_t dy = -r; dy <= r; ++dy)
                    for (std::int32_t dx = -r; dx <= r; ++dx) {
                        // The added r rounds the small discs outward. At r = 1 the limit is 2, so
                        // the diagonal neighbours count; at r = 2 it is 6, which takes in (2,1)
                        // but not (2,2).
                        if (dx * dx + dy * dy > r * r + r) continue;
                        const std::int32_t gx = x + pad + dx, gy = y + pad + dy;
                        if (a > (grown.pixel(gx, gy) >> 24)) grown.setPixel(gx, gy, a << 24 | 0xFFFFFFu);
                    }
            }
    }
    // Shadow first, then outline, then fill: each is blended over the one before, so another order
    // would hide the letters.
    if (shadowed)
        for (std::int32_t y = 0; y < grown.height(); ++y)
            for (std::int32_t x = 0; x < grown.width(); ++x)
                out.blendPixel(x + drop, y + drop, style.shadow, static_cast<float>(grown.pixel(x, y) >> 24) / 255.0f);
    if (outlined)
        for (std::int32_t y = 0; y < grown.height(); ++y)
            for (std::int32_t x = 0; x < grown.width(); ++x)
                out.blendPixel(x, y, style.outline, static_cast<float>(grown.pixel(x, y) >> 24) / 255.0f);
    for (std::int32_t y = 0; y < glyphs.height(); ++y) {
        // The gradient runs over each line, so every line looks alike.
        const float t = static_cast<float>(y % std::max(line, 1)) / static_cast<float>(std::max(line - 1, 1));
        const std::uint32_t fill = mixColour(style.top, style.bottom, t);
        for (std::int32_t x = 0; x < glyphs.width(); ++x) out.blendPixel(x + pad, y + pad, fill, coverage(x, y));
    }
    return out;
}

void Lettering::draw(Canvas& canvas, std::int32_t x, std::int32_t y, const std::string& text, const Style& style) const {
    const std::int32_t pad = (style.outline >> 24) != 0 ? style.outlinePixels : 0;
    // Moving back by the outline's width puts the glyphs themselves at (x, y), so text keeps its
    // place with or without an outline.
    canvas.draw(render(text, style), x - pad, y - pad);
}

void Lettering::drawCentred(Canvas& canvas, std::int32_t cx, std::int32_t y, const std::string& text,
                            const Style& style) const {
    std::size_t start = 0;
    for (std::int32_t row = 0;; ++row) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        draw(canvas, cx - measure(line) / 2, y + row * lineHeight(), line, style);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}
