/*
 * Checks a trail of points that is drawn as a widening triangle strip. The tests feed points
 * through addPoint, which stamps each with the ribbon's colour at that moment, and then read them
 * back from the ribbon, from its vertex buffer or from the events a recording device keeps. The
 * tests that draw make that device the current one and clear the pointer at their end, since the
 * device lives on the test's own stack.
 */
#include "game/match/TrailRibbon.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Device3D.h"
#include "platform/EngineHeap.h"
#include "platform/VertexBuffer.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/RecordingDevice3D.h"

namespace {

using Kind = RecordingDevice3D::Kind;

Vec3 at(double x, double y, double z) { return {fx(x), fx(y), fx(z)}; }

class TrailRibbonTest : public EngineTest {};

TEST_F(TrailRibbonTest, HoldsOneFewerThanItsCapacityAndNeverDropsOldPoints) {
    TrailRibbon ribbon;
    ASSERT_TRUE(ribbon.create(100, fx(0.04)));
    EXPECT_EQ(ribbon.colour, 0xFFFFFFFFu);
    for (int i = 0; i < 100; ++i) ribbon.addPoint(at(i, 0, 0));
    EXPECT_EQ(ribbon.count(), 99);
    EXPECT_EQ(ribbon.point(0), at(0, 0, 0));
    EXPECT_EQ(ribbon.point(98), at(98, 0, 0));   // the 100th point changed nothing
    // Clearing must give the room back: the next point lands at index 0, where a full ribbon would
    // have ignored it.
    ribbon.clear();
    EXPECT_EQ(ribbon.count(), 0);
    EXPECT_EQ(ribbon.colour, 0xFFFFFFFFu);
    ribbon.addPoint(at(7, 0, 0));
    EXPECT_EQ(ribbon.point(0), at(7, 0, 0));
}

TEST_F(TrailRibbonTest, FadingTakesSevenOffTheAlphaDownToZeroAndKeepsTheColour) {
    TrailRibbon ribbon;
    ASSERT_TRUE(ribbon.create(10, fx(0.04)));
    // The colour has to be set before addPoint, because later changes do not reach points already
    // stored. Alpha is the top byte: 0x77 is 119, so sixteen fades leave 119 - 16 x 7 = 7.
    ribbon.colour = 0x77FFFF00u;
    ribbon.addPoint(at(0, 0, 0));
    ribbon.colour = 0x00FFFFFFu;
    ribbon.addPoint(at(1, 0, 0));
    ribbon.colour = 0x0512345Fu;
    ribbon.addPoint(at(2, 0, 0));
    for (int step = 1; step <= 16; ++step) ribbon.fade();
    EXPECT_EQ(ribbon.pointColour(0), 0x07FFFF00u) << "one fade short of zero";
    ribbon.fade();
    EXPECT_EQ(ribbon.pointColour(0), 0x00FFFF00u) << "0x77 is 17 fades of 7";
    EXPECT_EQ(ribbon.pointColour(1), 0x00FFFFFFu) << "an invisible point stays invisible";
    EXPECT_EQ(ribbon.pointColour(2), 0x0012345Fu) << "below 7 stops at 0, not wrapping";
    ribbon.fade();
    EXPECT_EQ(ribbon.pointColour(0), 0x00FFFF00u);
}

TEST_F(TrailRibbonTest, RebuildWidensAlongXFromTheOldestPoint) {
    TrailRibbon ribbon;
    const Fixed width = Fixed::fromRaw(1000);
    ASSERT_TRUE(ribbon.create(8, width));
    const Vec3 points[3] = {at(0, 1, 2), at(0.5, 1, 2.5), at(1, 1, 3)};
    const std::uint32_t colours[3] = {0x10000001u, 0x20000002u, 0x30000003u};
    for (int i = 0; i < 3; ++i) {
        ribbon.colour = colours[i];
        ribbon.addPoint(points[i]);
    }
    // The width is shared out over the three points held, not over the capacity of 8: for the last
    // point 1000 x 2 / 3 gives 666, where dividing by 8 would give 250.
    ribbon.rebuild();
    const VertexBuffer& vb = *ribbon.vertexBuffer();
    // The buffer is sized by the capacity, 2 x 8 vertices, although three points fill just the
    // first six.
    EXPECT_EQ(vb.count, 16);
    EXPECT_EQ(vb.flags, kVertexPositions | kVertexColours);
    // d = raw width x i / count: 0, 333, 666 (truncated).
    const std::int32_t d[3] = {0, 333, 666};
    for (int i = 0; i < 3; ++i) {
        const Vec3 offset{Fixed::fromRaw(d[i]), Fixed{}, Fixed{}};
        // Vertices 2i and 2i + 1 are the two edges of point i. The oldest point has offset 0, so
        // its edges coincide and the strip starts in a tip.
        EXPECT_EQ(vb.positions[2 * i], points[i] + offset) << i;
        EXPECT_EQ(vb.positions[2 * i + 1], points[i] - offset) << i;
        EXPECT_EQ(vb.colours[2 * i], colours[i]);
        EXPECT_EQ(vb.colours[2 * i + 1], colours[i]);
    }
}

TEST_F(TrailRibbonTest, RendersOneUntexturedAlphaStripOfTwoVerticesPerPoint) {
    RecordingDevice3D device;
    Device3D::setCurrent(&device);
    TrailRibbon ribbon;
    ASSERT_TRUE(ribbon.create(10, fx(0.04)));
    Matrix4 moved = Matrix4::identity();
    moved.m[12] = whole(5);
    device.setMatrix(kMatrixWorld, moved);   // what drew before must not place the ribbon
    for (int i = 0; i < 4; ++i) ribbon.addPoint(at(0, 1, i));
    ribbon.render(nullptr);

    const RecordingDevice3D::Event* draw = device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitive, kPrimitiveTriangleStrip);
    EXPECT_EQ(draw->first, 0);
    // Two vertices for each of the four points held, not the 20 that a capacity of 10 would allow.
    EXPECT_EQ(draw->count, 8);
    EXPECT_FALSE(draw->indexed);
    EXPECT_EQ(draw->texture, nullptr);
    EXPECT_EQ(draw->world, Matrix4::identity());
    EXPECT_EQ(draw->states[RenderState::kBlending], 1);
    EXPECT_EQ(draw->states[RenderState::kSourceBlend], kBlendSourceAlpha);
    EXPECT_EQ(draw->states[RenderState::kDestinationBlend], kBlendInverseSourceAlpha);
    EXPECT_EQ(draw->states[RenderState::kShading], 8);
    EXPECT_EQ(draw->states[RenderState::kCulling], 16);
    EXPECT_EQ(draw->positions.size(), 8u);
    EXPECT_EQ(draw->positions[6].z, whole(3));

    // With no points the strip has no vertices, which the device does not draw.
    ribbon.clear();
    device.clearEvents();
    ribbon.render(nullptr);
    EXPECT_EQ(device.count(Kind::Draw), 0);
    EXPECT_EQ(device.vertexBuffer(), ribbon.vertexBuffer());
    Device3D::setCurrent(nullptr);
}

TEST_F(TrailRibbonTest, CreateAndReleaseCanBeRepeatedAndARefusedCreateLeavesAnInertRibbon) {
    const std::size_t before = EngineHeap::currentBytes();
    TrailRibbon never;
    never.release();
    never.release();
    {
        TrailRibbon ribbon;
        ASSERT_TRUE(ribbon.create(100, fx(0.04)));
        ribbon.addPoint(at(1, 1, 1));
        // Measured with a point stored, while the remade ribbon below is empty, so equal figures
        // also show that addPoint takes no heap memory of its own.
        const std::size_t once = EngineHeap::currentBytes();
        ASSERT_TRUE(ribbon.create(100, fx(0.04)));   // a live ribbon made again gives back the old arrays
        EXPECT_EQ(EngineHeap::currentBytes(), once);
        EXPECT_EQ(ribbon.count(), 0);
        ribbon.release();
        ribbon.release();
        EXPECT_EQ(EngineHeap::currentBytes(), before);
    }

    RecordingDevice3D device;
    Device3D::setCurrent(&device);
    EngineHeap::setBudget(EngineHeap::currentBytes() + 1000);   // the points fit, the vertices do not
    TrailRibbon refused;
    EXPECT_FALSE(refused.create(100, fx(0.04)));
    // A create that fails halfway must give back what it had already obtained and report no
    // capacity, so that the calls below find nothing to store, fade or draw.
    EXPECT_EQ(refused.capacity(), 0);
    EXPECT_EQ(EngineHeap::currentBytes(), before);
    refused.addPoint(at(1, 1, 1));
    refused.fade();
    refused.render(nullptr);
    EXPECT_EQ(refused.count(), 0);
    EXPECT_TRUE(device.events.empty());
    EXPECT_FALSE(refused.create(0, fx(0.04)));
    Device3D::setCurrent(nullptr);
}

}  // namespace
