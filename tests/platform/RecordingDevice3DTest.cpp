/*
 * Checks the recording device that stands in for a real 3D device, along with the vertex and index
 * buffers it draws from. Calls on the device append events, and the tests read these back to see
 * what was set, drawn or destroyed. A record must hold its own copy of the data, because buffers
 * and surfaces may change or disappear after the call. Invalid states and unbalanced scene ends
 * are ignored rather than recorded.
 */
#include "testing/RecordingDevice3D.h"

#include <gtest/gtest.h>

#include "platform/DeviceTexture.h"
#include "platform/Surface.h"
#include "platform/VertexBuffer.h"

namespace {

using Kind = RecordingDevice3D::Kind;

TEST(RecordingDevice3DTest, DefaultsAndTheIntegerStateSkip) {
    RecordingDevice3D d;
    EXPECT_EQ(d.renderState(RenderState::kCulling), 8);
    EXPECT_EQ(d.renderState(RenderState::kDepthWrites), 1);
    EXPECT_EQ(d.renderStateFixed(RenderState::kOpacity), kFixedOne);
    EXPECT_EQ(d.renderState(99), 0);
    EXPECT_EQ(d.matrix(kMatrixView), Matrix4::identity());

    d.setRenderState(RenderState::kBlending, 1);
    d.setRenderState(RenderState::kBlending, 1);
    d.setRenderStateFixed(RenderState::kAlphaReference, Fixed::fromRaw(52428));
    d.setRenderState(99, 5);   // ignored
    // Four writes give three events: the repeated one is kept, the unknown state 99 is dropped.
    ASSERT_EQ(d.events.size(), 3u);
    EXPECT_TRUE(d.events[0].changed);
    EXPECT_FALSE(d.events[1].changed);   // the device skips it; the write is still recorded
    EXPECT_EQ(d.events[2].kind, Kind::FixedState);
    EXPECT_EQ(d.events[2].fixedValue.raw, 52428);
    EXPECT_EQ(d.renderStateFixed(RenderState::kAlphaReference).raw, 52428);
}

TEST(RecordingDevice3DTest, DrawsCopyWhatTheyReadAndScenesNest) {
    RecordingDevice3D d;
    d.beginScene();
    d.beginScene();
    d.endScene();
    EXPECT_EQ(d.sceneDepth(), 1);
    d.endScene();
    d.endScene();   // unbalanced: ignored
    EXPECT_EQ(d.count(Kind::EndScene), 2);

    VertexBuffer vb;
    ASSERT_TRUE(vb.allocate(4, kVertexPositions | kVertexColours | kVertexTexture0));
    vb.beginEdit(2);
    for (int i = 0; i < 4; ++i) {
        vb.positions[i] = {Fixed::fromInt(i), Fixed{}, Fixed{}};
        vb.colours[i] = 0xFF000000u + static_cast<std::uint32_t>(i);
    }
    vb.endEdit();
    d.setVertexBuffer(&vb);
    // Starts at vertex 1 and takes three, so record index 0 is vertex 1 and index 2 is vertex 3.
    EXPECT_TRUE(d.draw(kPrimitiveTriangleFan, 1, 3));
    vb.positions[1].x = Fixed::fromInt(50);   // later edits do not change the record
    const RecordingDevice3D::Event* draw = d.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->positions.size(), 3u);
    EXPECT_EQ(draw->positions[0].x, Fixed::fromInt(1));
    EXPECT_EQ(draw->colours[2], 0xFF000003u);
    EXPECT_EQ(draw->texCoords.size(), 3u);
    EXPECT_FALSE(draw->indexed);
    EXPECT_EQ(draw->states[RenderState::kCulling], 8);

    const std::int32_t rect[4] = {1, 2, 3, 4};
    d.requestSwap(rect);
    EXPECT_TRUE(d.last(Kind::Swap)->hasRect);
    EXPECT_EQ(d.last(Kind::Swap)->rect[3], 4);
}

TEST(RecordingDevice3DTest, TexturesKeepTheirKeyedTexels) {
    RecordingDevice3D d;
    Surface* s = Surface::create(2, 1, kPixelFormatRgb565);
    ASSERT_NE(s, nullptr);
    s->setPixel(0, 0, 0x000000FF);
    s->setPixel(1, 0, 0x00123456);
    s->setColorKeyMode(1);
    s->setColorKey(0xFF0000FF);
    DeviceTexture* t = d.textureFromSurface(s, 0);
    // Deleted before the texels are read, which proves that the texture does not depend on the
    // surface.
    delete s;
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->pixels(), nullptr);
    // The key 0xFF0000FF matches the pixel 0x000000FF, so its top byte plays no part in the match.
    EXPECT_EQ(t->pixels()[0] >> 24, 0u);             // keyed: transparent
    EXPECT_EQ(t->pixels()[1], 0xFF123456u);          // a 16-bit picture is opaque
    EXPECT_TRUE(t->hasMipmaps());
    EXPECT_EQ(d.textureFromSurface(nullptr, 0), nullptr);
    d.setTexture(t);
    // Destroying the bound texture also unbinds it, so the device keeps no dangling pointer.
    DeviceTexture::destroy(t);
    EXPECT_EQ(d.texture(), nullptr);
    EXPECT_EQ(d.count(Kind::DestroyTexture), 1);
}

TEST(VertexBufferTest, AllocationFailuresLeaveAnEmptyRecord) {
    VertexBuffer vb;
    EXPECT_FALSE(vb.allocate(0, kVertexPositions));
    // A refused allocation leaves nothing to edit, so beginEdit fails too.
    EXPECT_FALSE(vb.beginEdit(0));
    EXPECT_TRUE(vb.allocate(3, 0x1FFu));   // every component, the unknown ones too
    EXPECT_NE(vb.unused[0], nullptr);
    EXPECT_NE(vb.texCoords[3], nullptr);
    vb.release();
    // A second release must do no harm.
    vb.release();
    EXPECT_EQ(vb.count, 0);
    IndexBuffer ib;
    EXPECT_FALSE(ib.allocate(-1));
    EXPECT_TRUE(ib.allocate(3));
    EXPECT_EQ(ib.indices[2], 0);
}

}  // namespace
