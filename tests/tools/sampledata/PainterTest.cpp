// The sample data's painter where the model textures lean on it: concave outlines, the TGA it
// writes, and the baked light that must never touch alpha.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "tools/sampledata/ModelTexture.h"
#include "tools/sampledata/Painter.h"

namespace {

// The TGA is read back by the engine's loader, whose surfaces live on the engine heap.
class PainterTest : public EngineTest {};

std::uint32_t alphaAt(const Canvas& c, std::int32_t x, std::int32_t y) { return c.pixel(x, y) >> 24; }

// A 16 x 16 square with a notch cut up into it from the bottom edge to its centre, as a
// skyline or a leaf has.
TEST_F(PainterTest, ConcavePolygonsFillAsDrawn) {
    Canvas c(16, 16);
    c.polygon({0, 0, 16, 0, 16, 16, 8, 8, 0, 16}, 0xFFFFFFFFu);
    struct Case {
        const char* what;
        std::int32_t x, y;
        std::uint32_t alpha;
    };
    const Case cases[] = {
        {"top middle", 8, 2, 255},
        {"left arm", 1, 10, 255},
        {"right arm", 14, 10, 255},
        {"inside the notch", 8, 14, 0},
        {"notch, left of centre", 6, 13, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(alphaAt(c, k.x, k.y), k.alpha) << k.what;
}

TEST_F(PainterTest, TgaFileLoadsBackAsThePicture) {
    Canvas c(3, 2);
    c.setPixel(0, 0, 0xFF102030u);
    c.setPixel(2, 1, 0x80C0B0A0u);
    const std::string bytes = tgaFile(c);
    const std::unique_ptr<Surface> s(ImageLoader::loadSurfaceFromMemory(bytes.data(), bytes.size(), kPixelFormatArgb8888));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width(), 3);
    ASSERT_EQ(s->height(), 2);
    EXPECT_EQ(s->pixel(0, 0), 0xFF102030u) << "top row first";
    EXPECT_EQ(s->pixel(2, 1), 0x80C0B0A0u);
    EXPECT_EQ(s->pixel(1, 0), 0u);
}

TEST_F(PainterTest, BakedLightScalesColourHeldToARangeAndKeepsAlpha) {
    struct Case {
        const char* what;
        std::uint32_t got, want;
    };
    const Case cases[] = {
        {"half", ModelTexture::scaled(0x80FF8040u, 0.5f), 0x80804020u},
        {"brighter holds at 255", ModelTexture::scaled(0xFFC08040u, 1.5f), 0xFFFFC060u},
        {"clear stays clear", ModelTexture::scaled(0x00FFFFFFu, 0.25f), 0x00404040u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    Canvas picture(2, 1, 0x40808080u);
    ModelTexture::light(picture, [](int x, int) { return x == 0 ? 0.5f : 2.0f; });
    EXPECT_EQ(picture.pixel(0, 0), 0x40404040u);
    EXPECT_EQ(picture.pixel(1, 0), 0x40FFFFFFu);
}

}  // namespace
