#include "framework/texture/Image2D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TextureTestSupport.h"
#include "framework/texture/ImageName.h"
#include "platform/Sprite2D.h"
#include "testing/RecordingGraphics2D.h"

namespace {

class Image2DTest : public TextureFixture {
protected:
    RecordingGraphics2D m_layer;
};

TEST_F(Image2DTest, ProbesLowerCasePcxThenPngThenTgaAndKeepsTheNameAsGiven) {
    writePicture("sub/ball.pcx", PictureKind::Pcx, 0xFF111111u);
    writePicture("sub/ball.png", PictureKind::Png, 0xFF222222u);
    writePicture("sub/ball.tga", PictureKind::Tga, 0xFF333333u);
    // The name as written in the data: capitals, and an extension that is none of the three.
    const char* name = "Sub/Ball.TGA";

    struct Case {
        const char* what;
        const char* removeFirst;   // taken away before this load
        std::uint32_t marker;
        bool pcx;                  // read in the default format with blue keyed out
    };
    const Case cases[] = {
        {"pcx first", nullptr, 0xFF111111u, true},
        {"then png", "sub/ball.pcx", 0xFF222222u, false},
        {"then tga", "sub/ball.png", 0xFF333333u, false},
    };
    for (const Case& c : cases) {
        if (c.removeFirst != nullptr) {
            ASSERT_EQ(std::remove(m_folder.file(c.removeFirst).c_str()), 0);
        }
        Image2D image;
        ASSERT_TRUE(image.load(name)) << c.what;
        const Sprite2D* sprite = image.sprite();
        ASSERT_NE(sprite, nullptr) << c.what;
        EXPECT_EQ(sprite->creationFlags(), 0x2C5Au) << c.what;
        const Surface* surface = sprite->surface();
        ASSERT_NE(surface, nullptr) << c.what;
        EXPECT_EQ(surface->pixel(0, 0), c.marker) << c.what;
        // PCX pictures have no alpha, so the default format is the 16-bit one.
        EXPECT_EQ(surface->format(), c.pcx ? kPixelFormatRgb565 : kPixelFormatArgb8888) << c.what;
        EXPECT_EQ(surface->colorKeyMode(), c.pcx ? 1 : 0) << c.what;
        EXPECT_EQ(surface->isKeyed(kBlue), c.pcx) << c.what;
        EXPECT_STREQ(image.name(), "Ball.TGA") << c.what;
    }

    ASSERT_EQ(std::remove(m_folder.file("sub/ball.tga").c_str()), 0);
    Image2D none;
    EXPECT_FALSE(none.load(name));
    EXPECT_EQ(none.sprite(), nullptr);
    EXPECT_EQ(none.name(), nullptr);
}

TEST_F(Image2DTest, APcxThatDoesNotDecodeFailsAndAReloadDropsTheOldSprite) {
    writePicture("spark.png", PictureKind::Png, 0xFF222222u);
    Image2D image;
    ASSERT_TRUE(image.load("spark.png"));
    ASSERT_NE(image.sprite(), nullptr);

    // The broken ".pcx" shadows the good ".png": it exists, so it is the one read.
    ASSERT_TRUE(writeData("spark.pcx", "PCX? no"));
    EXPECT_FALSE(image.load("spark.png"));
    EXPECT_EQ(image.sprite(), nullptr);

    const std::string tooLong(kImageNameBytes, 'a');
    EXPECT_FALSE(image.load(tooLong.c_str()));
    EXPECT_FALSE(image.load(nullptr));
}

}  // namespace
