/*
 * Copies the framebuffer into m_pixels, then answers questions about its rectangles by passing a
 * test on single pixels to count. The counts see only the last captured frame, so capture has to
 * run again after new drawing.
 */
#include "testing/ScreenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

void ScreenPicture::capture(const std::string& pngPath) {
    EXPECT_TRUE(Display::saveScreenshot(pngPath.c_str())) << pngPath;
    // Zeroed first, so pixels of an earlier capture don't linger.
    m_pixels.assign(static_cast<std::size_t>(Display::kWidth * Display::kHeight), 0);
    ASSERT_TRUE(Display::readPixels(m_pixels.data()));
}

int ScreenPicture::light(int x0, int y0, int x1, int y1, int floor) const {
    return count(x0, y0, x1, y1, [floor](std::uint32_t c) {
        return channel(c, 0) > floor && channel(c, 8) > floor && channel(c, 16) > floor;
    });
}

int ScreenPicture::warm(int x0, int y0, int x1, int y1) const {
    // 0xFFE0A030 counts: red 224, and 224 - 48 = 176. White doesn't, since red minus blue is 0.
    return count(x0, y0, x1, y1, [](std::uint32_t c) { return channel(c, 16) > 150 && channel(c, 16) - channel(c, 0) > 80; });
}

int ScreenPicture::bare(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
    return count(x0, y0, x1, y1, [colour](std::uint32_t c) { return channelDistance(c, colour) <= 6; });
}

int ScreenPicture::differing(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
    return count(x0, y0, x1, y1, [colour](std::uint32_t c) { return channelDistance(c, colour) > 40; });
}

int ScreenPicture::channelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    // 0x102030 against 0x142838 differs by 8, 8 and 4, giving 8: too far for bare, too near for
    // differing.
    for (int shift = 0; shift <= 16; shift += 8) most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
    return most;
}
