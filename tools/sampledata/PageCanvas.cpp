/*
 * Draws simple pictures into an array of pixels held row by row and hands them out as TGA bytes.
 * Rectangles, frames, gradients and letters all come down to fill, which writes through set, so
 * set is the one place where drawing is clipped. Colours replace what was there and are not
 * blended, so later calls cover earlier ones.
 */
#include "tools/sampledata/PageCanvas.h"

#include "testing/ImageWriter.h"

namespace {

// Seven rows of five characters, top to bottom; an X is a filled block and anything else leaves
// the background alone.
struct Glyph {
    char letter;
    const char* rows[7];
};

// Only the letters the pictures spell.
const Glyph kGlyphs[] = {
    {'Y', {"X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."}},
    {'E', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
    {'S', {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."}},
    {'N', {"X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"}},
    {'O', {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'D', {"XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."}},
    {'R', {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"}},
    {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
    {'L', {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"}},
    {'U', {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'X', {"X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"}},
    {'M', {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"}},
};

const Glyph* glyphOf(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == c) return &g;
    return nullptr;
}

// Works on each byte apart, alpha included, as signed ints so a channel can also fall. The
// division drops the fraction: 0 to 255 at 1/2 gives 127. den must not be zero.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int num, int den) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * num / den) << shift;
    }
    return out;
}

}  // namespace

PageCanvas::PageCanvas(int width, int height, std::uint32_t argb)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height), argb) {}

void PageCanvas::set(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y * m_width + x)] = argb;
}

void PageCanvas::fill(int x, int y, int w, int h, std::uint32_t argb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, argb);
}

void PageCanvas::frame(int x, int y, int w, int h, int thickness, std::uint32_t argb) {
    fill(x, y, w, thickness, argb);
    fill(x, y + h - thickness, w, thickness, argb);
    fill(x, y, thickness, h, argb);
    fill(x + w - thickness, y, thickness, h, argb);
}

void PageCanvas::gradient(int x, int y, int w, int h, std::uint32_t top, std::uint32_t bottom) {
    // Dividing by h - 1 makes the last row exactly the bottom colour; a single row divides by 1
    // instead of 0 and takes the top colour.
    for (int j = 0; j < h; ++j) fill(x, y + j, w, 1, mix(top, bottom, j, h > 1 ? h - 1 : 1));
}

void PageCanvas::text(int x, int y, const std::string& capitals, int scale, std::uint32_t argb) {
    int penX = x;
    for (const char c : capitals) {
        if (const Glyph* g = glyphOf(c)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == 'X') fill(penX + col * scale, y + row * scale, scale, scale, argb);
        }
        // The pen moves even when no glyph was found, so a space is simply a character that draws
        // nothing.
        penX += 6 * scale;
    }
}

int PageCanvas::textWidth(const std::string& capitals, int scale) {
    // The gap after the last letter is not counted: three letters at scale 2 take 3 x 12 - 2 = 34
    // pixels.
    return capitals.empty() ? 0 : static_cast<int>(capitals.size()) * 6 * scale - scale;
}

std::string PageCanvas::tga() const {
    const std::vector<std::uint8_t> bytes = ImageWriter::tga(m_width, m_height, m_pixels.data(), true);
    return std::string(bytes.begin(), bytes.end());
}
