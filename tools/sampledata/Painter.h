#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Font;

// The sample data's one drawing kit: pictures in memory (0xAARRGGBB, top row first) with the few
// shapes the 2D art, the device pages and the models' textures are made of. Everything is drawn
// "over" what is there (source alpha), with anti-aliased edges, so shapes and text stack like
// layers in a paint program.
class Canvas {
public:
    Canvas() = default;
    Canvas(std::int32_t width, std::int32_t height, std::uint32_t fill = 0);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }
    // 0 outside the picture.
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const;

    // Puts colour over the pixel, weighted by coverage 0..1; ignored outside the picture.
    void blendPixel(std::int32_t x, std::int32_t y, std::uint32_t argb, float coverage = 1.0f);
    // Replaces the pixel as it is (no blending).
    void setPixel(std::int32_t x, std::int32_t y, std::uint32_t argb);

    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb);
    // A gradient from top to bottom (vertical) or left to right, inside a rounded rectangle
    // (radius 0: square corners).
    void gradientRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float radius,
                      std::uint32_t from, std::uint32_t to, bool vertical = true);
    void fillRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float radius,
                       std::uint32_t argb);
    // A band of that thickness just inside the rounded rectangle's edge.
    void outlineRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float radius,
                          float thickness, std::uint32_t argb);
    void disc(float cx, float cy, float radius, std::uint32_t argb);
    void ring(float cx, float cy, float radius, float thickness, std::uint32_t argb);
    // An ellipse filled with colour, centre to edge fading from its alpha to none (lights, shadows).
    void glow(float cx, float cy, float rx, float ry, std::uint32_t argb);
    // A straight stroke with round ends.
    void line(float x0, float y0, float x1, float y1, float thickness, std::uint32_t argb);
    // A filled polygon, points in order, either winding. Even-odd, so concave outlines (a leaf,
    // a skyline) fill as drawn.
    void polygon(const std::vector<float>& xy, std::uint32_t argb);
    // A ball: a lit disc with a highlight, shaded from colour at the light to dark at the rim.
    void ball(float cx, float cy, float radius, std::uint32_t argb);

    // src over this picture with its top-left corner at (x, y).
    void draw(const Canvas& src, std::int32_t x, std::int32_t y);

private:
    // Coverage by 4 x 4 samples per pixel of an inside test, over the given bounds.
    template <class Inside>
    void fillShape(float left, float top, float right, float bottom, std::uint32_t argb, Inside inside);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// Unifont (GNU Unifont from Debian's fonts-unifont) read by the platform's font code, drawn
// into canvases. Its cells are 8 x 16 pixels (16 x 16 for wide characters); sizes that are
// multiples of 16 keep the pixels crisp.
class Lettering {
public:
    // The folder holding "unifont.otf" (the Debian package's place).
    static constexpr const char* kUnifontFolder = "/usr/share/fonts/opentype/unifont";

    Lettering() = default;
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;
    ~Lettering();

    // Opens Unifont at that pixel height. Returns false when the font cannot be read.
    bool open(std::int32_t pixelHeight);

    // The text's width in whole pixels (its longest line).
    std::int32_t measure(const std::string& text) const;
    std::int32_t lineHeight() const;

    struct Style {
        std::uint32_t top = 0xFFFFFFFFu;      // fill colour at the top of the line ...
        std::uint32_t bottom = 0xFFFFFFFFu;   // ... and at its bottom (a vertical gradient)
        std::uint32_t outline = 0;            // drawn around the glyphs when its alpha is not 0
        std::int32_t outlinePixels = 0;
        std::uint32_t shadow = 0;             // drawn below right when its alpha is not 0
        std::int32_t shadowPixels = 0;
    };

    // Draws text (lines split at '\n') with the first line's top-left at (x, y).
    void draw(Canvas& canvas, std::int32_t x, std::int32_t y, const std::string& text, const Style& style) const;
    // The same centred on cx, each line on its own.
    void drawCentred(Canvas& canvas, std::int32_t cx, std::int32_t y, const std::string& text, const Style& style) const;
    // A picture just big enough for the styled text (outline and shadow included).
    Canvas render(const std::string& text, const Style& style) const;

private:
    // The glyphs' coverage (0..255 in the alpha byte) of one line, left at 0, top at 0.
    Canvas mask(const std::string& line) const;

    Font* m_font = nullptr;
    std::int32_t m_pixelHeight = 0;
};

// 0xAARRGGBB from channels 0..255.
constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a & 0xFFu) << 24 | (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
}
// The colour with its alpha replaced.
constexpr std::uint32_t withAlpha(std::uint32_t colour, std::uint32_t a) {
    return (colour & 0xFFFFFFu) | (a & 0xFFu) << 24;
}
// Channel by channel from a (t = 0) to b (t = 1).
std::uint32_t mixColour(std::uint32_t a, std::uint32_t b, float t);

// The picture as an uncompressed 32-bit TGA with alpha, the file the game's textures load from.
std::string tgaFile(const Canvas& picture);
