#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture drawn in code for the sample data: filled and framed rectangles and capital
// letters from a small 5 x 7 block font, written out as a 32-bit TGA. Pixels are 0xAARRGGBB
// and start transparent.
class PageCanvas {
public:
    PageCanvas(int width, int height, std::uint32_t argb = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    void set(int x, int y, std::uint32_t argb);   // ignored outside
    void fill(int x, int y, int w, int h, std::uint32_t argb);
    void frame(int x, int y, int w, int h, int thickness, std::uint32_t argb);
    // Top-to-bottom blend of two colours over the rectangle.
    void gradient(int x, int y, int w, int h, std::uint32_t top, std::uint32_t bottom);
    // Capitals, digits and spaces at scale pixels per font pixel; a letter is 6 x scale wide.
    void text(int x, int y, const std::string& capitals, int scale, std::uint32_t argb);
    static int textWidth(const std::string& capitals, int scale);

    std::string tga() const;

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};
