#include "platform/ImageLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"

namespace {

// 4 x 2: red, green, blue, white over a half-transparent grey row.
const std::uint32_t kPixels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                  0x80808080, 0x80808080, 0x80808080, 0x80808080};

std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

class ImageLoaderTest : public EngineTest {
protected:
    std::unique_ptr<Surface> load(const char* name, std::int32_t format) {
        return std::unique_ptr<Surface>(ImageLoader::loadSurface(name, format));
    }
    // PNG: the 4 x 2 picture. JPEG: 16 x 16 of one orange (lossy chroma would smear stripes).
    void writePicture(const char* name, bool png) {
        Surface* s = Surface::create(png ? 4 : 16, png ? 2 : 16, kPixelFormatArgb8888);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < s->width() * s->height(); ++i)
            s->setPixel(i % s->width(), i / s->width(), png ? kPixels[i] : 0xFFFF8000u);
        const std::string path = folder.file(name);
        EXPECT_TRUE(png ? ImageLoader::savePng(s, path.c_str()) : ImageLoader::saveJpeg(s, path.c_str(), 100));
        delete s;
    }
    ScopedDataFolder& folder = m_data;
};

TEST_F(ImageLoaderTest, EachFormatLoadsWithItsPixelsAndTheDefaultFormatFollowsAlpha) {
    writePicture("a.png", true);
    writePicture("a.jpg", false);
    ASSERT_TRUE(folder.write("a.tga", bytesOf(ImageWriter::tga(4, 2, kPixels, true))));
    ASSERT_TRUE(folder.write("opaque.tga", bytesOf(ImageWriter::tga(4, 2, kPixels, false))));
    ASSERT_TRUE(folder.write("a.pcx", bytesOf(ImageWriter::pcx(4, 2, kPixels))));
    // A prepared texture is a picture in any of the formats, found by its content.
    ASSERT_TRUE(folder.write("a.xft", folder.read("a.png")));

    struct Case {
        const char* name;
        std::int32_t defaultFormat;   // what format 0 gives
        int tolerance;                // JPEG is lossy
    };
    const Case cases[] = {
        {"a.png", kPixelFormatArgb8888, 0}, {"a.xft", kPixelFormatArgb8888, 0}, {"a.tga", kPixelFormatArgb8888, 0},
        {"opaque.tga", kPixelFormatRgb565, 0}, {"a.pcx", kPixelFormatRgb565, 0},
    };
    for (const Case& c : cases) {
        auto s = load(c.name, 0);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->width(), 4) << c.name;
        EXPECT_EQ(s->height(), 2) << c.name;
        EXPECT_EQ(s->format(), c.defaultFormat) << c.name;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t got = s->pixel(i, 0), want = kPixels[i];
            for (int shift : {16, 8, 0}) {
                const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
                EXPECT_LE(std::abs(g - w), c.tolerance) << c.name << " pixel " << i;
            }
        }
        if (c.defaultFormat == kPixelFormatRgb565) {
            EXPECT_EQ(s->pixel(0, 1) >> 24, 0xFFu) << c.name;
        }
    }
    EXPECT_EQ(load("a.png", 0)->pixel(0, 1) >> 24, 0x80u);
    auto jpeg = load("a.jpg", 0);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width(), 16);
    EXPECT_EQ(jpeg->format(), kPixelFormatRgb565);
    const std::uint32_t orange = jpeg->pixel(8, 8);
    EXPECT_NEAR(static_cast<int>((orange >> 16) & 0xFF), 0xFF, 8);
    EXPECT_NEAR(static_cast<int>((orange >> 8) & 0xFF), 0x80, 8);
    EXPECT_EQ(load("a.pcx", kPixelFormatArgb8888)->format(), kPixelFormatArgb8888);
}

TEST_F(ImageLoaderTest, MissingCorruptAndTruncatedFilesGiveNull) {
    ASSERT_TRUE(folder.write("junk.png", std::string("\x89PNG\r\n\x1a\n garbage", 17)));
    ASSERT_TRUE(folder.write("empty.tga", ""));
    const std::string tga = bytesOf(ImageWriter::tga(4, 2, kPixels, true));
    ASSERT_TRUE(folder.write("short.tga", tga.substr(0, 18 + 5)));
    writePicture("whole.png", true);
    const std::string png = folder.read("whole.png");
    ASSERT_TRUE(folder.write("cut.png", png.substr(0, png.size() / 2)));
    for (const char* name : {"none.png", "junk.png", "empty.tga", "short.tga"})
        EXPECT_EQ(load(name, 0), nullptr) << name;
    // A cut PNG may decode to a partly filled picture; it must not crash or read past the data.
    load("cut.png", 0);
    EXPECT_EQ(ImageLoader::loadSurface(nullptr, 0), nullptr);
    EXPECT_EQ(ImageLoader::loadSurfaceFromMemory(nullptr, 10, 0), nullptr);
}

TEST(SurfaceTest, ColourKeyComparesRgbAndLinesAreClipped) {
    std::unique_ptr<Surface> s(Surface::create(8, 8, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format(), kPixelFormatArgb8888);
    s->setColorKey(0xFF0000FF);
    EXPECT_FALSE(s->isKeyed(0x000000FF));   // mode off
    s->setColorKeyMode(0x101);              // low 8 bits: on
    EXPECT_TRUE(s->isKeyed(0x000000FF));
    EXPECT_FALSE(s->isKeyed(0xFF0000FE));
    s->drawLine(-5, 3, 20, 3, 0xFFFFFFFF);
    EXPECT_EQ(s->pixel(0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(s->pixel(7, 3), 0xFFFFFFFFu);
    EXPECT_EQ(s->pixel(7, 4), 0u);
    s->drawLine(0, 0, 2000000000, -2000000000, 0xFFFFFFFF);   // far away: nothing, and no endless walk
    EXPECT_EQ(s->pixel(-1, 0), 0u);
    EXPECT_EQ(Surface::create(0, 5, 0), nullptr);
    EXPECT_EQ(Surface::create(9000, 5, 0), nullptr);
}

}  // namespace
