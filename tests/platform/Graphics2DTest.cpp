/*
 * Checks 2D drawing at three levels: real pixels on a headless display, the state calls reaching a
 * recording device, and the events seen by a recording 2D layer. The on-screen tests clear to
 * black, draw a sprite or text and look at pixels inside and outside the expected box. The device
 * test sets unusual states, draws one sprite and compares the states during and after the draw.
 * The layer test follows nested begin() and end() calls through the recorded event list. Text
 * tests copy a system font into the data folder first and are skipped when it is absent.
 */
#include "platform/Graphics2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "platform/TextPrinter.h"
#include "platform/VertexBuffer.h"
#include "testing/RecordingDevice3D.h"
#include "testing/HeadlessDisplayTest.h"
#include "testing/RecordingGraphics2D.h"
#include "testing/ScopedDataFolder.h"

namespace {

const char* const kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

Surface* filled(int w, int h, std::uint32_t argb) {
    Surface* s = Surface::create(w, h, kPixelFormatRgb565);
    // The null test sits in the loop condition, so a failed create skips the fill and null is
    // returned for the caller to check.
    for (int y = 0; s != nullptr && y < h; ++y)
        for (int x = 0; x < w; ++x) s->setPixel(x, y, argb);
    return s;
}

// Puts the font into the data folder as the game names it. Returns false without the font.
bool writeUnifont(const ScopedDataFolder& folder) {
    // Opened as binary so that the font's bytes are copied unchanged. The tests then ask for it by
    // the name written here, unifont.xuf.
    std::ifstream in(kUnifont, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return folder.write("unifont.xuf", bytes.str());
}

class Graphics2DOnScreenTest : public HeadlessDisplayTest {
protected:
    void SetUp() override {
        HeadlessDisplayTest::SetUp();
        // The clear needs a device, so a fatal failure in the base set-up ends here.
        if (HasFatalFailure()) return;
        device->clear(0xFF000000, kFixedOne, kClearColour | kClearDepth);
    }
};

using Graphics2DTest = EngineTest;

TEST_F(Graphics2DOnScreenTest, SpriteLandsAtItsSixteenSixteenPositionWithItsColourKeyCut) {
    Surface* surface = filled(8, 8, 0xFFFF0000);
    ASSERT_NE(surface, nullptr);
    surface->setPixel(0, 0, 0xFF0000FF);
    surface->setColorKeyMode(1);
    // The key must match the blue written at (0, 0), the one pixel that is to stay undrawn.
    surface->setColorKey(0xFF0000FF);
    Sprite2D* sprite = Graphics2D::current()->createSprite(surface, 0x5008);
    ASSERT_NE(sprite, nullptr);
    sprite->setHotspot(0, 0);
    sprite->drawAt(Fixed::fromInt(100), Fixed::fromInt(50));
    // An 8 x 8 sprite at (100, 50) covers x 100 to 107 and y 50 to 57. So (107, 57) is the last
    // pixel inside, while x = 99, x = 108 and y = 58 lie just outside. Exact comparison works
    // because a full red channel survives the 16-bit format.
    EXPECT_EQ(pixelAt(104, 54), 0xFF0000u);
    EXPECT_EQ(pixelAt(107, 57), 0xFF0000u);
    EXPECT_EQ(pixelAt(100, 50), 0x000000u);   // keyed corner
    EXPECT_EQ(pixelAt(99, 54), 0x000000u);
    EXPECT_EQ(pixelAt(108, 54), 0x000000u);
    EXPECT_EQ(pixelAt(104, 58), 0x000000u);

    // The hotspot is the point placed: centred at (200, 120).
    sprite->setHotspot(4, 4);
    sprite->setBlendOp(kSpriteBlendAddAlpha);
    sprite->setAlpha(128);
    // With hotspot (4, 4) the sprite covers x 196 to 203 and y 116 to 123. If the hotspot were
    // ignored it would reach x = 207 and the check at (205, 121) would find red. Alpha 128 added
    // over black leaves about 128 of the 255 red.
    sprite->drawAt(Fixed::fromInt(200), Fixed::fromInt(120));
    const std::uint32_t added = pixelAt(201, 121);
    EXPECT_NEAR(static_cast<int>(added >> 16), 128, 10);
    EXPECT_EQ(pixelAt(205, 121), 0x000000u);
    delete sprite;
}

TEST_F(Graphics2DOnScreenTest, TextLineIsMeasuredAndDrawnBelowItsTop) {
    if (!writeUnifont(m_data)) GTEST_SKIP() << "fonts-unifont is not installed";
    VectorFont* font = VectorFont::create("Unifont 24", "unifont.xuf", Fixed::fromInt(16), Fixed::fromInt(16), Fixed{},
                                          Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, 1, 0xFFFFFFFF, 255);
    ASSERT_NE(font, nullptr);
    TextPrinter printer;
    EXPECT_EQ(printer.measure("HH").raw, 0);   // no font yet
    printer.drawAt(0, 10, 10, "HH", nullptr);  // draws nothing
    printer.setFont(font);
    EXPECT_EQ(printer.measure("HH"), Fixed::fromInt(16));        // Unifont: 8 pixels a letter
    EXPECT_EQ(printer.measure("HH\r"), Fixed::fromInt(16));      // carriage returns count nothing
    EXPECT_EQ(printer.measure("H\nHHH"), Fixed::fromInt(24));    // the longest line
    printer.drawAt(0, 10, 20, "HHHH", nullptr);
    int lit = 0, outside = 0;
    // The whole 320 x 240 picture is read once and then scanned, instead of fetching each pixel by
    // itself.
    std::vector<std::uint32_t> pixels(320 * 240);
    ASSERT_TRUE(Display::readPixels(pixels.data()));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            // The three channels are compared as one number. For white text on black they rise
            // together, so this picks pixels brighter than about half.
            const bool on = (pixels[static_cast<std::size_t>(y * 320 + x)] & 0xFFFFFF) > 0x808080;
            // Four letters of 8 pixels make the box 32 wide, x 10 to 41, and the 16-pixel line
            // fills y 20 to 35. The y passed to drawAt() is therefore the top of the line, not its
            // baseline.
            const bool inBox = x >= 10 && x < 42 && y >= 20 && y < 36;
            if (on && inBox) ++lit;
            if (on && !inBox) ++outside;
        }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(outside, 0);

    // A clip rectangle cuts the glyphs at its edge.
    device->clear(0xFF000000, kFixedOne, kClearColour);
    // The clip starts at x = 10 and is 8 wide, which leaves the first letter. The second begins at
    // x = 18, so the sample at x = 20 must stay black.
    const ClipRect clip{10, 0, 8, 240};
    printer.drawAt(0, 10, 20, "HHHH", &clip);
    EXPECT_EQ(pixelAt(20, 28) , 0x000000u);
    delete font;
}

// The glyph cache is sized for the letters it holds: 16-pixel text fits a quarter of the 48-pixel
// cache, and more letters than fit at once are still drawn (the cache is emptied and refilled).
TEST_F(Graphics2DOnScreenTest, TheGlyphCacheFitsTheFontSizeAndRefillsWhenFull) {
    if (!writeUnifont(m_data)) GTEST_SKIP() << "fonts-unifont is not installed";
    VectorFont* small = VectorFont::create("Unifont 16", "unifont.xuf", Fixed::fromInt(16), Fixed::fromInt(16), Fixed{},
                                           Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, 1, 0xFFFFFFFF, 255);
    VectorFont* large = VectorFont::create("Unifont 48", "unifont.xuf", Fixed::fromInt(48), Fixed::fromInt(48), Fixed{},
                                           Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, 1, 0xFFFFFFFF, 255);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(small->cacheSurface()->width(), 256);
    EXPECT_EQ(large->cacheSurface()->width(), 512);

    // 300 different letters, more than the cache's 200, then an "H" that must still show.
    std::string many;
    // Codes 0x100 to 0x22B each need two UTF-8 bytes: the upper bits go after 0xC0 and the lower
    // six after 0x80. For example, 0x100 becomes C4 80 and 0x22B becomes C8 AB.
    for (std::uint32_t c = 0x100; c < 0x100 + 300; ++c) {
        many += static_cast<char>(0xC0 | (c >> 6));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    TextPrinter printer;
    printer.setFont(small);
    printer.drawAt(0, 0, 0, many.c_str(), nullptr);
    // Wipes the long line from the screen but not from the font's cache, so pixels counted below
    // belong to the new letter.
    device->clear(0xFF000000, kFixedOne, kClearColour);
    printer.drawAt(0, 10, 20, "H", nullptr);
    int lit = 0;
    // The single letter's box: 8 pixels wide from x = 10 and 16 high from y = 20.
    for (int y = 20; y < 36; ++y)
        for (int x = 10; x < 18; ++x) lit += (pixelAt(x, y) & 0xFFFFFF) > 0x808080 ? 1 : 0;
    EXPECT_GT(lit, 10);
    delete small;
    delete large;
}

TEST_F(Graphics2DTest, TwoDimensionalDrawingLeavesTheDeviceAsItFoundIt) {
    RecordingDevice3D device;
    Device3D::setCurrent(&device);
    Matrix4 world = Matrix4::identity();
    // Any change from identity will do: a layer that reset the matrix instead of restoring it
    // would then be caught.
    world.m[12] = Fixed::fromInt(7);
    device.setMatrix(kMatrixWorld, world);
    device.setViewport(10, 20, 100, 50, kFixedOne, Fixed::fromInt(100));
    // Culling is set to 8 because the sprite is drawn with 16, so a forgotten restore shows. The
    // other values are likewise chosen to be recognisable afterwards.
    device.setRenderState(RenderState::kCulling, 8);
    device.setRenderState(RenderState::kBlending, 0);
    device.setRenderState(RenderState::kDepthWrites, 1);
    device.setRenderStateFixed(RenderState::kAlphaReference, Fixed::fromRaw(52428));
    VertexBuffer vb;
    device.setVertexBuffer(&vb);

    Sprite2D* sprite = Graphics2D::current()->createSprite(filled(4, 4, 0xFFFFFFFF), 0);
    ASSERT_NE(sprite, nullptr);
    sprite->setTransform(Fixed{}, kFixedOne, kFixedOne, Fixed::fromInt(3), Fixed::fromInt(4));
    sprite->draw();
    // The event carries the states as they were at the moment of the draw. The device's own
    // getters can't show them, since by now the layer has put the old values back.
    const RecordingDevice3D::Event* draw = device.last(RecordingDevice3D::Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitive, kPrimitiveTriangleFan);
    EXPECT_EQ(draw->states[RenderState::kCulling], 16);
    EXPECT_EQ(draw->states[RenderState::kDepthCompare], kCompareAlways);

    EXPECT_EQ(device.matrix(kMatrixWorld), world);
    EXPECT_EQ(device.viewport().x, 10);
    EXPECT_EQ(device.viewport().height, 50);
    EXPECT_EQ(device.renderState(RenderState::kCulling), 8);
    EXPECT_EQ(device.renderState(RenderState::kBlending), 0);
    // The test never set this state, so the expected value is the device's starting one. The event
    // above shows kCompareAlways during the draw.
    EXPECT_EQ(device.renderState(RenderState::kDepthCompare), kCompareLessEqual);
    EXPECT_EQ(device.renderStateFixed(RenderState::kAlphaReference).raw, 52428);
    EXPECT_EQ(device.vertexBuffer(), &vb);
    // No texture was current before the sprite, so none may be left behind by it.
    EXPECT_EQ(device.texture(), nullptr);
    delete sprite;
}

TEST_F(Graphics2DTest, RecordingLayerSeesBracketsSpritesAndText) {
    RecordingGraphics2D layer;
    // Constructing the recording layer is enough to make it the current one.
    ASSERT_EQ(Graphics2D::current(), &layer);
    EXPECT_EQ(layer.createSprite(nullptr, 0), nullptr);
    Surface* surface = filled(2, 3, 0xFF00FF00);
    Sprite2D* sprite = layer.createSprite(surface, 0x2C5A);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 2);
    EXPECT_EQ(sprite->height(), 3);
    EXPECT_EQ(sprite->creationFlags(), 0x2C5Au);

    sprite->drawAt(Fixed::fromInt(280), Fixed::fromInt(200));   // brackets itself
    EXPECT_TRUE(layer.begin());
    // A nested begin() returns false but still counts. The first end() therefore leaves drawing
    // open, the second closes it and the third finds nothing to close.
    EXPECT_FALSE(layer.begin());
    sprite->setColour(0xFF112233);
    // Values above 255 are held at 255, as the recorded event shows further down.
    sprite->setAlpha(300);
    sprite->draw();
    layer.end();
    EXPECT_TRUE(layer.isDrawing());
    layer.end();
    layer.end();   // outside: ignored

    using Kind = RecordingGraphics2D::Kind;
    // Six events, because nested begin() and end() calls add none: three from drawAt(), which
    // opens and closes its own bracket, and three from the outer bracket around draw(). Sprites
    // are thus at positions 1 and 4.
    ASSERT_EQ(layer.events.size(), 6u);
    const Kind order[6] = {Kind::Begin, Kind::Sprite, Kind::End, Kind::Begin, Kind::Sprite, Kind::End};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layer.events[static_cast<std::size_t>(i)].kind, order[i]) << i;
    EXPECT_EQ(layer.events[1].x, Fixed::fromInt(280));
    EXPECT_EQ(layer.events[4].colour, 0xFF112233u);
    EXPECT_EQ(layer.events[4].alpha, 255);
    EXPECT_TRUE(layer.events[4].inside);
    delete sprite;
}

}  // namespace
