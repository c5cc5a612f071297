#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class Font;
struct ClipRect;

// Draws UTF-8 text with one font through the 2D layer. Constructed without a font; a printer
// without one draws nothing and measures 0. The font is not owned.
class TextPrinter {
public:
    TextPrinter() = default;
    explicit TextPrinter(Font* font) : m_font(font) {}

    void setFont(Font* font) { m_font = font; }
    Font* font() const { return m_font; }

    // Draws text with its first line's top at (x, y) in whole pixels; carriage returns are
    // skipped and a line feed starts the next line. flags are reserved (0). clip (null: the
    // whole screen) cuts the glyphs at its edges. Brackets its own 2D drawing when called
    // outside Graphics2D::begin/end.
    void drawAt(std::int32_t flags, std::int32_t x, std::int32_t y, const char* text, const ClipRect* clip);

    // Width of the text's longest line in 16.16 pixels; 0 without a font or text.
    Fixed measure(const char* text) const;

private:
    Font* m_font = nullptr;
};
