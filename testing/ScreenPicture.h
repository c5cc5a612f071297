#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"

// The framebuffer read back after a frame is drawn, with the counts the picture tests take over
// its rectangles (x0 <= x < x1, y0 <= y < y1). Pixels are 0xAARRGGBB, top row first.
class ScreenPicture {
public:
    // Saves the framebuffer as a PNG at pngPath, for people to look at, and reads it back.
    // Fails the test when either cannot be done (the picture is then all zero).
    void capture(const std::string& pngPath);

    std::uint32_t at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * Display::kWidth + x)]; }

    // The pixels of the rectangle the test holds for.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    // Near-white pixels, every channel above floor: lettering and digits are the only things
    // that light.
    int light(int x0, int y0, int x1, int y1, int floor = 200) const;
    // Warm pixels, much more red than blue: highlights and gold digits (the pages are blue).
    int warm(int x0, int y0, int x1, int y1) const;
    // Pixels within 6 of colour in every channel, as the 565 framebuffer keeps a clear colour:
    // what is left bare of it.
    int bare(int x0, int y0, int x1, int y1, std::uint32_t colour) const;
    // Pixels more than 40 off colour in some channel: whatever was drawn over a plain clear.
    int differing(int x0, int y0, int x1, int y1, std::uint32_t colour) const;

    // One channel of a pixel: shift 0 blue, 8 green, 16 red.
    static int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
    // The largest of the two colours' differences in red, green and blue.
    static int channelDistance(std::uint32_t a, std::uint32_t b);

private:
    std::vector<std::uint32_t> m_pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(Display::kWidth * Display::kHeight), 0);
};
