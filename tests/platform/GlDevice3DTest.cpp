/*
 * Draws triangles and quads with the GL device on a headless display, reads pixels back and
 * compares them with the expected colours. The fixture clears colour to black and depth to 1.0
 * before each test body. A drawing test fills a vertex buffer with triangle() or quad(), makes it
 * current, sets render states, calls draw() and passes pixelAt() to near(). The device keeps its
 * buffer, texture, states and depth between calls, so later steps of a test build on earlier ones.
 * The last test checks what is left of a texture once the display is closed.
 */
#include <gtest/gtest.h>

#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/Surface.h"
#include "platform/VertexBuffer.h"
#include "testing/FixedLiterals.h"
#include "testing/HeadlessDisplayTest.h"

// The GL device drawing headless: pictures are checked at a few points, loosely.
namespace {

// Channels within tolerance of each other.
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tolerance = 8) {
    // Red, green and blue are compared one at a time and the top byte is ignored. With tolerance
    // 8, 0x80 against 0x88 passes and 0x80 against 0x89 fails.
    for (int shift : {16, 8, 0}) {
        const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
        if (g - w > tolerance || w - g > tolerance)
            return ::testing::AssertionFailure() << "got " << (got & 0xFFFFFF) << ", want " << want;
    }
    return ::testing::AssertionSuccess();
}

class GlDeviceTest : public HeadlessDisplayTest {
protected:
    void SetUp() override {
        HeadlessDisplayTest::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so this stops
        // before a device that may not exist is used.
        if (HasFatalFailure()) return;
        // Identity matrices: positions are clip coordinates, depth 0..1.0 from near to far.
        device->clear(0xFF000000, kFixedOne, kClearColour | kClearDepth);
    }

    // A triangle in clip space at depth z; clockwise on screen unless reversed.
    void triangle(VertexBuffer& vb, double z, bool counterClockwise, std::uint32_t colour) {
        ASSERT_TRUE(vb.allocate(3, kVertexPositions | kVertexColours));
        vb.beginEdit(0);
        vb.positions[0] = {fx(-0.8), fx(-0.8), fx(z)};
        vb.positions[1] = {fx(0.0), fx(0.8), fx(z)};
        vb.positions[2] = {fx(0.8), fx(-0.8), fx(z)};
        // Bottom left, top, bottom right runs clockwise with y pointing up. Swapping the last two
        // corners reverses the winding but covers the same pixels, so one sample point serves both
        // triangles.
        if (counterClockwise) std::swap(vb.positions[1], vb.positions[2]);
        for (int i = 0; i < 3; ++i) vb.colours[i] = colour;
        vb.endEdit();
    }

    // A whole-screen quad as a fan, top-left first, clockwise.
    void quad(VertexBuffer& vb, std::uint32_t flags) {
        ASSERT_TRUE(vb.allocate(4, kVertexPositions | flags));
        vb.beginEdit(0);
        // y = 1 is paired with v = 0, so the first row of a texture lands at the top of the
        // screen.
        const double xs[4] = {-1, 1, 1, -1}, ys[4] = {1, 1, -1, -1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            vb.positions[i] = {fx(xs[i]), fx(ys[i]), fx(0.5)};
            // The coordinate array exists when kVertexTexture0 was asked for. Colours are not
            // filled in here: a caller that passes kVertexColours must write them itself.
            if (vb.texCoords[0] != nullptr) vb.texCoords[0][i] = {fx(us[i]), fx(vs[i])};
        }
        vb.endEdit();
    }
};

TEST_F(GlDeviceTest, ClockwiseTriangleShowsAndCounterClockwiseIsCulled) {
    VertexBuffer cw, ccw;
    triangle(cw, 0.5, false, 0xFFFF0000);
    triangle(ccw, 0.5, true, 0xFF00FF00);
    device->setRenderState(RenderState::kCulling, 8);
    // The reversed triangle goes first, onto the black screen, where its absence can be seen. A
    // culled draw still returns true.
    device->setVertexBuffer(&ccw);
    EXPECT_TRUE(device->draw(kPrimitiveTriangleList, 0, 3));
    EXPECT_TRUE(near(pixelAt(160, 130), 0x000000));
    device->setVertexBuffer(&cw);
    EXPECT_TRUE(device->draw(kPrimitiveTriangleList, 0, 3));
    EXPECT_TRUE(near(pixelAt(160, 130), 0xFF0000));
    EXPECT_TRUE(near(pixelAt(5, 5), 0x000000));   // outside the triangle

    // The other culling value lets the reversed triangle through. It has the same depth, 0.5, as
    // the red one already drawn, so green appears because equal depth passes the test.
    device->setRenderState(RenderState::kCulling, 16);
    device->setVertexBuffer(&ccw);
    EXPECT_TRUE(device->draw(kPrimitiveTriangleList, 0, 3));
    EXPECT_TRUE(near(pixelAt(160, 130), 0x00FF00));
}

TEST_F(GlDeviceTest, NearerGeometryHidesFartherAndDepthAlwaysPassesWithCompareZero) {
    VertexBuffer nearRed, farGreen;
    triangle(nearRed, 0.2, false, 0xFFFF0000);
    triangle(farGreen, 0.8, false, 0xFF00FF00);
    // The nearer triangle is drawn first, so plain painting order would leave green on top. Red
    // stays because its depth 0.2 is stored and 0.8 fails against it.
    device->setVertexBuffer(&nearRed);
    device->draw(kPrimitiveTriangleList, 0, 3);
    device->setVertexBuffer(&farGreen);
    device->draw(kPrimitiveTriangleList, 0, 3);
    EXPECT_TRUE(near(pixelAt(160, 130), 0xFF0000));

    // farGreen is still the current buffer, so the same draw is repeated with the depth test out
    // of the way.
    device->setRenderState(RenderState::kDepthCompare, kCompareAlways);
    device->draw(kPrimitiveTriangleList, 0, 3);
    EXPECT_TRUE(near(pixelAt(160, 130), 0x00FF00));
}

TEST_F(GlDeviceTest, OpacityBlendsGeometryWithoutVertexColours) {
    device->clear(0xFF0000FF, kFixedOne, kClearColour);
    VertexBuffer vb;
    // No colour array is allocated, so the quad counts as white and opacity is its one source of
    // alpha. Half of 255 over blue gives about 0x80 in red and green, while blue stays at 0xFF.
    quad(vb, 0);
    device->setVertexBuffer(&vb);
    device->setRenderState(RenderState::kBlending, 1);
    device->setRenderState(RenderState::kSourceBlend, kBlendSourceAlpha);
    device->setRenderState(RenderState::kDestinationBlend, kBlendInverseSourceAlpha);
    device->setRenderStateFixed(RenderState::kOpacity, fx(0.5));
    EXPECT_TRUE(device->draw(kPrimitiveTriangleFan, 0, 4));
    EXPECT_TRUE(near(pixelAt(160, 120), 0x8080FF, 12));   // half white over blue
}

TEST_F(GlDeviceTest, TexturedQuadWithColourKeyShowsThroughTheKeyedPixels) {
    Surface* surface = Surface::create(4, 4, kPixelFormatRgb565);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) surface->setPixel(x, y, x < 2 ? 0xFF0000FFu : 0xFFFF0000u);
    // The key must be in place before textureFromSurface(), because the surface is deleted right
    // after and the texture has to stand on its own.
    surface->setColorKeyMode(1);
    surface->setColorKey(0x000000FF);   // alpha not compared
    DeviceTexture* texture = device->textureFromSurface(surface, 0);
    delete surface;
    ASSERT_NE(texture, nullptr);
    std::int32_t w = 0, h = 0;
    DeviceTexture::info(texture, w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);

    device->clear(0xFF00FF00, kFixedOne, kClearColour);
    VertexBuffer vb;
    quad(vb, kVertexTexture0);
    device->setVertexBuffer(&vb);
    device->setTexture(texture);
    device->setRenderState(RenderState::kBlending, 1);
    device->setRenderState(RenderState::kSourceBlend, kBlendSourceAlpha);
    device->setRenderState(RenderState::kDestinationBlend, kBlendInverseSourceAlpha);
    EXPECT_TRUE(device->draw(kPrimitiveTriangleFan, 0, 4));
    // Sampled at texel centres: the texture repeats, so its edges blend with the far side.
    EXPECT_TRUE(near(pixelAt(40, 120), 0x00FF00));    // keyed blue: the green shows
    // Four texels across 320 pixels take 80 each, so x = 40 is the centre of the first and x = 280
    // the centre of the last.
    EXPECT_TRUE(near(pixelAt(280, 120), 0xFF0000));   // red texels
    DeviceTexture::destroy(texture);
    EXPECT_EQ(device->texture(), nullptr);            // a destroyed texture is no longer current
}

TEST_F(GlDeviceTest, VertexColoursAreInterpolatedFromTheCorners) {
    VertexBuffer vb;
    quad(vb, kVertexColours);
    // quad() has already closed its edit, so the buffer is opened again to write the colours it
    // left unset.
    vb.beginEdit(0);
    vb.colours[0] = 0xFFFF0000;   // top left
    vb.colours[1] = 0xFF00FF00;   // top right
    vb.colours[2] = 0xFF0000FF;   // bottom right
    vb.colours[3] = 0xFFFF0000;   // bottom left
    vb.endEdit();
    device->setVertexBuffer(&vb);
    EXPECT_TRUE(device->draw(kPrimitiveTriangleFan, 0, 4));
    // One pixel in from a corner the blend has already moved a step or two out of 255, hence a
    // tolerance rather than an exact match.
    EXPECT_TRUE(near(pixelAt(1, 1), 0xFF0000, 12));
    EXPECT_TRUE(near(pixelAt(318, 1), 0x00FF00, 12));
    EXPECT_TRUE(near(pixelAt(318, 238), 0x0000FF, 12));
}

TEST_F(GlDeviceTest, IndexedDrawAndRefusedDraws) {
    VertexBuffer vb;
    quad(vb, 0);
    IndexBuffer ib;
    ASSERT_TRUE(ib.allocate(6));
    // Two triangles sharing the diagonal from corner 0 to corner 2, the same split that the fan
    // makes.
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ib.beginEdit(0);
    for (int i = 0; i < 6; ++i) ib.indices[i] = indices[i];
    ib.endEdit();
    device->setVertexBuffer(&vb);
    device->setIndexBuffer(&ib);
    EXPECT_TRUE(device->draw(kPrimitiveTriangleList, 0, 6, 0, 4));
    EXPECT_TRUE(near(pixelAt(160, 120), 0xFFFFFF));

    // Starting at index 3 and taking 6 would need 9 indices, and the buffer holds 6.
    EXPECT_FALSE(device->draw(kPrimitiveTriangleList, 3, 6, 0, 4));   // past the index buffer
    ib.indices[5] = 4;                                                // past the vertex buffer
    EXPECT_FALSE(device->draw(kPrimitiveTriangleList, 0, 6, 0, 4));
    // An unknown primitive type is refused, and so is a draw with no vertex buffer.
    EXPECT_FALSE(device->draw(99, 0, 3));
    device->setVertexBuffer(nullptr);
    EXPECT_FALSE(device->draw(kPrimitiveTriangleList, 0, 3));
}

TEST_F(GlDeviceTest, TexturesOutliveTheirDeviceAsEmptyRecords) {
    Surface* surface = Surface::create(2, 2, kPixelFormatArgb8888);
    ASSERT_NE(surface, nullptr);
    DeviceTexture* texture = device->textureFromSurface(surface, 1);
    delete surface;
    ASSERT_NE(texture, nullptr);
    // Closing the display takes the device away while the texture record is still held. The record
    // loses its device pointer but keeps its size, and the holder must still destroy it.
    Display::close();
    EXPECT_EQ(texture->device(), nullptr);
    EXPECT_EQ(texture->width(), 2);
    DeviceTexture::destroy(texture);   // no GL left: must not touch it
    DeviceTexture::destroy(nullptr);
}

}  // namespace
