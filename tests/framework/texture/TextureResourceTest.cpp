/*
 * Checks how image names are formed, which file a texture is loaded from, and what a load leaves
 * behind when it succeeds or fails. Pictures carry a marker in the first texel, telling which file
 * was read, and blue in the second, which becomes 0 when the colour key applies to it. Both are
 * read from the pixels given to the recording device, whose call counts also show when textures
 * are destroyed. The last test covers Sprite, which pairs a name and a rectangle with a texture
 * made elsewhere.
 */
#include "framework/texture/TextureResource.h"

#include <gtest/gtest.h>

#include <string>

#include "TextureTestSupport.h"
#include "framework/texture/ImageName.h"
#include "framework/texture/Sprite.h"
#include "platform/DeviceTexture.h"

namespace {

using Kind = RecordingDevice3D::Kind;

TEST(ImageNameTest, ExtensionsAreReplacedWhateverTheirLength) {
    struct Case {
        const char* name;
        const char* want;
    };
    const Case cases[] = {
        {"ball.tga", "ball.xft"},
        {"ball", "ball.xft"},                    // no extension: appended
        {"ball.jpeg", "ball.xft"},               // the whole extension goes
        {"ball.t", "ball.xft"},
        {"a.b.tga", "a.b.xft"},                  // the last dot only
        {".tga", ".tga.xft"},                    // a leading dot is no extension
        {"dir.v2/ball", "dir.v2/ball.xft"},      // nor is a dot in a directory
        {"dir/.hidden", "dir/.hidden.xft"},
        {"", ".xft"},
    };
    for (const Case& c : cases) {
        char out[kImageNameBytes];
        EXPECT_TRUE(replaceExtension(out, sizeof out, c.name, ".xft")) << c.name;
        EXPECT_STREQ(out, c.want) << c.name;
    }

    // "balls.xft" would need 10 bytes, one more than there is.
    char small[9];   // "ball.xft" and its terminator fit exactly
    EXPECT_TRUE(replaceExtension(small, sizeof small, "ball.tga", ".xft"));
    EXPECT_FALSE(replaceExtension(small, sizeof small, "balls.tga", ".xft"));
    EXPECT_STREQ(small, "");   // refused, not cut
    EXPECT_FALSE(replaceExtension(small, sizeof small, nullptr, ".xft"));
}

class TextureResourceTest : public TextureFixture {
protected:
    // The texels the device was given, or null when there is no texture.
    static const std::uint32_t* texels(const TextureResource& t) {
        // The pointer is borrowed from the texture and ends with it, at the latest when t is
        // loaded again or destroyed.
        return t.texture() != nullptr ? t.texture()->pixels() : nullptr;
    }
};

TEST_F(TextureResourceTest, APreparedXftWinsAndOnlyColourKeyedFormatsAreKeyed) {
    writePicture("both.tga", PictureKind::Tga, 0xFF111111u);
    // The .xft files hold PNG data and have their own markers, so asking for "both.tga" and
    // getting 0xFF222222 proves the .xft was read.
    writePicture("both.xft", PictureKind::Png, 0xFF222222u);
    writePicture("plain.tga", PictureKind::Tga, 0xFF333333u);
    writePicture("plain.png", PictureKind::Png, 0xFF444444u);
    writePicture("keyed.pcx", PictureKind::Pcx, 0xFF555555u);
    writePicture("wide[32bit].pcx", PictureKind::Pcx, 0xFF666666u);
    writePicture("noext.xft", PictureKind::Png, 0xFF777777u);

    struct Case {
        const char* name;
        std::uint32_t marker;   // which file was read
        bool keyed;             // whether blue came out transparent
    };
    // The two "plain" files have no .xft beside them, so each is read under its own extension.
    // "noext" exists only as noext.xft and is found by appending the extension.
    const Case cases[] = {
        {"both.tga", 0xFF222222u, false},
        {"plain.tga", 0xFF333333u, false},
        {"plain.png", 0xFF444444u, false},
        {"keyed.pcx", 0xFF555555u, true},
        {"wide[32bit].pcx", 0xFF666666u, true},   // "[32bit]" keeps the colour key
        {"noext", 0xFF777777u, false},
    };
    for (const Case& c : cases) {
        TextureResource t;
        ASSERT_TRUE(t.load(c.name)) << c.name;
        const std::uint32_t* p = texels(t);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p[0], c.marker) << c.name;
        // A keyed texel loses its colour as well as its alpha, hence 0 and not a transparent blue.
        EXPECT_EQ(p[1], c.keyed ? 0u : kBlue) << c.name;
        EXPECT_TRUE(t.texture()->hasMipmaps()) << c.name;
        EXPECT_STREQ(t.name(), c.name);
    }
}

TEST_F(TextureResourceTest, TheColourKeyIsTheGamesSetting) {
    writePicture("keyed.pcx", PictureKind::Pcx, 0xFF555555u);
    // The setting is not passed to a load but applies to the ones that follow, so it has to be
    // made before load is called.
    setColorKeyEnabled(0);
    TextureResource off;
    ASSERT_TRUE(off.load("keyed.pcx"));
    EXPECT_EQ(texels(off)[1], kBlue);

    setColorKeyEnabled(1);
    // The key is given without alpha: 0x555555 matches the marker texel 0xFF555555, which turns to
    // 0, while blue is now an ordinary colour.
    setColorKey(0x555555);
    TextureResource grey;
    ASSERT_TRUE(grey.load("keyed.pcx"));
    EXPECT_EQ(texels(grey)[0], 0u);
    EXPECT_EQ(texels(grey)[1], kBlue);
}

TEST_F(TextureResourceTest, TheNameDropsDirectoriesAndAFailedLoadLeavesNoTexture) {
    writePicture("tex/venue/table.tga", PictureKind::Tga, 0xFF123456u);
    TextureResource t;
    ASSERT_TRUE(t.load("tex/venue/table.tga"));
    EXPECT_STREQ(t.name(), "table.tga");
    const DeviceTexture* first = t.texture();
    ASSERT_NE(first, nullptr);

    // A reload deletes the texture first, whether or not the new picture loads.
    ASSERT_TRUE(t.load("tex/venue/table.tga"));
    // The first load had nothing to destroy, so the count is 1 after the reload and 2 after the
    // failed load below.
    EXPECT_EQ(m_device.count(Kind::DestroyTexture), 1);
    EXPECT_FALSE(t.load("tex/venue/missing.tga"));
    EXPECT_EQ(t.texture(), nullptr);
    EXPECT_EQ(m_device.count(Kind::DestroyTexture), 2);
    // The name is still that of the last load that succeeded.
    EXPECT_STREQ(t.name(), "table.tga");

    // Unlike missing.tga this file exists, so the failure comes from decoding it.
    ASSERT_TRUE(writeData("garbage.pcx", "not a picture"));
    EXPECT_FALSE(t.load("garbage.pcx"));
    EXPECT_FALSE(t.load(nullptr));
    EXPECT_EQ(t.texture(), nullptr);
}

TEST_F(TextureResourceTest, OverLongNamesAreRefusedAndNoDeviceLoadsUntextured) {
    // kImageNameBytes includes the terminator, and ".tga" takes 4 more, so the whole name is
    // kImageNameBytes - 1 characters long.
    const std::string longest = std::string(kImageNameBytes - 1 - 4, 'a') + ".tga";
    const std::string tooLong = "a" + longest;
    writePicture(longest, PictureKind::Tga, 0xFF123456u);
    // The file is written too, so that a refusal is due to the length of the name and not to a
    // missing picture.
    writePicture(tooLong, PictureKind::Tga, 0xFF123456u);
    TextureResource t;
    EXPECT_TRUE(t.load(longest.c_str()));
    EXPECT_FALSE(t.load(tooLong.c_str()));
    // A refused name also drops the texture of the load before it.
    EXPECT_EQ(t.texture(), nullptr);

    Device3D::setCurrent(nullptr);
    TextureResource untextured;
    // Without a device the load still succeeds and sets the name; callers must expect a null
    // texture after a true result.
    EXPECT_TRUE(untextured.load(longest.c_str()));
    EXPECT_EQ(untextured.texture(), nullptr);
    EXPECT_STREQ(untextured.name(), longest.c_str());
}

TEST_F(TextureResourceTest, ASpriteStartsEmptyAndSetTakesNameTextureAndRectangle) {
    Sprite s;
    EXPECT_EQ(s.rect().width, -1);
    EXPECT_EQ(s.rect().height, -1);
    EXPECT_EQ(s.texture(), nullptr);

    Surface* surface = Surface::create(1, 1, kPixelFormatArgb8888);
    ASSERT_NE(surface, nullptr);
    DeviceTexture* texture = m_device.textureFromSurface(surface, 0);
    // The texture does not need the surface once it is made, and the caller remains its owner.
    delete surface;
    EXPECT_TRUE(s.set("cursor", texture, ScreenRect{4, 8, 16, 12}));
    EXPECT_STREQ(s.name(), "cursor");
    EXPECT_EQ(s.texture(), texture);
    EXPECT_EQ(s.rect().x, 4);
    EXPECT_EQ(s.rect().height, 12);
    EXPECT_FALSE(s.set(std::string(300, 'n').c_str(), nullptr, ScreenRect{}));
    // The refused name is not cut to fit, and the earlier "cursor" is gone as well.
    EXPECT_EQ(s.name(), nullptr);
    // set only took the pointer; the texture still belongs to the test, which destroys it.
    DeviceTexture::destroy(texture);
}

}  // namespace
