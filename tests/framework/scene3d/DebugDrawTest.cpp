#include "framework/scene3d/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "framework/scene3d/Camera.h"
#include "platform/Device3D.h"
#include "framework/math/FixedMath.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/RecordingDevice3D.h"

namespace {

using Kind = RecordingDevice3D::Kind;

Vec3 vec(std::int32_t x, std::int32_t y, std::int32_t z) { return {whole(x), whole(y), whole(z)}; }

constexpr std::uint32_t kColour = 0xFF00FF00u;

// The default camera (origin, looking along +z, near 1, far 1000) onto a 240 x 320 surface.
struct Projected {
    std::unique_ptr<Surface> surface{Surface::create(240, 320, kPixelFormatArgb8888)};
    DebugProjection projection;

    Projected() {
        projection.clipMatrix = Camera{}.viewProjection;
        projection.xScale = whole(120);
        projection.xOffset = whole(120);
        projection.yScale = whole(160);
        projection.yOffset = whole(160);
        projection.target = surface.get();
    }

    int litCount() const {
        int n = 0;
        for (int y = 0; y < surface->height(); ++y)
            for (int x = 0; x < surface->width(); ++x) n += surface->pixel(x, y) == kColour;
        return n;
    }
};

TEST(DebugDrawTest, SegmentBeyondFarIsDropped) {
    Projected p;
    ASSERT_NE(p.surface, nullptr);
    DebugDraw::line2D(p.projection, vec(0, 0, 2000), vec(10, 5, 3000), kColour);
    DebugDraw::line2D(p.projection, vec(0, 0, -20), vec(10, 5, -30), kColour);   // wholly behind
    EXPECT_EQ(p.litCount(), 0);
}

TEST(DebugDrawTest, SegmentCrossingNearIsDrawnFromTheNearPlaneOn) {
    Projected p;
    ASSERT_NE(p.surface, nullptr);
    // x = 0.2 from z = -10 (behind the eye) to z = 10. Cut at the near plane (z = 1) the end lies
    // at x / w = 0.2 x 3.22, pixel 197; the far end at pixel 127. Dividing the end behind the
    // eye without the cut would give pixel 112 instead.
    const Fixed x = Fixed::fromRaw(13107);
    DebugDraw::line2D(p.projection, {x, Fixed{}, whole(-10)}, {x, Fixed{}, whole(10)}, kColour);
    int first = -1, last = -1;
    for (int px = 0; px < 240; ++px) {
        if (p.surface->pixel(px, 160) != kColour) continue;
        if (first < 0) first = px;
        last = px;
    }
    EXPECT_NEAR(first, 127, 1);
    EXPECT_NEAR(last, 197, 1);
    EXPECT_EQ(p.litCount(), last - first + 1);   // one row, no gaps
}

TEST(DebugDrawTest, BoxesOutlineTheirProjectedCorners) {
    // A flat box facing the camera at depth 10: its outline is the rectangle between its two
    // projected corners, worked out here from the clip matrix in doubles.
    const Vec3 min = vec(-1, -3, 10), max = vec(3, 1, 10);
    const Matrix4 clip = Camera{}.viewProjection;
    const auto pixelOf = [&clip](Vec3 v) {
        double c[4] = {};
        const double in[4] = {v.x.raw / 65536.0, v.y.raw / 65536.0, v.z.raw / 65536.0, 1.0};
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) c[col] += in[row] * clip.at(row, col).raw / 65536.0;
        return std::pair<int, int>{static_cast<int>(std::floor(c[0] / c[3] * 120 + 120)),
                                   static_cast<int>(std::floor(-c[1] / c[3] * 160 + 160))};
    };
    const auto [left, bottom] = pixelOf(min);
    const auto [right, top] = pixelOf(max);
    ASSERT_LT(left + 10, right);
    ASSERT_LT(top + 10, bottom);

    NodeTransform oriented;
    oriented.position = vec(1, -1, 10);
    oriented.halfExtents = vec(2, 2, 0);
    for (const bool isOriented : {false, true}) {
        Projected p;
        ASSERT_NE(p.surface, nullptr);
        if (isOriented)
            DebugDraw::orientedBox2D(p.projection, oriented, kColour);
        else
            DebugDraw::box2D(p.projection, min, max, kColour);
        // Lit pixels span the rectangle (to a pixel of rounding) and draw its border only.
        int x0 = 240, x1 = -1, y0 = 320, y1 = -1;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                if (p.surface->pixel(x, y) == kColour) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        EXPECT_NEAR(x0, left, 1) << isOriented;
        EXPECT_NEAR(x1, right, 1) << isOriented;
        EXPECT_NEAR(y0, top, 1) << isOriented;
        EXPECT_NEAR(y1, bottom, 1) << isOriented;
        int border = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool onBorder = x == x0 || x == x1 || y == y0 || y == y1;
                border += onBorder;
                EXPECT_EQ(p.surface->pixel(x, y) == kColour, onBorder) << isOriented << " at " << x << ", " << y;
            }
        EXPECT_EQ(p.litCount(), border) << isOriented;
    }
}

// Each line3D draw as an unordered pair of end points.
using Edge = std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>;

std::tuple<int, int, int> key(Vec3 v) { return {v.x.raw, v.y.raw, v.z.raw}; }

std::set<Edge> drawnEdges(const RecordingDevice3D& device) {
    std::set<Edge> edges;
    for (const RecordingDevice3D::Event* e : device.ofKind(Kind::Draw)) {
        if (e->positions.size() != 2) continue;
        auto a = key(e->positions[0]), b = key(e->positions[1]);
        if (b < a) std::swap(a, b);
        edges.insert({a, b});
    }
    return edges;
}

// The twelve edges of the box min-max: corner pairs that differ in exactly one coordinate.
std::set<Edge> boxEdges(Vec3 min, Vec3 max) {
    std::set<Edge> edges;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if ((i & bit) == 0) edges.insert({key(corners[i]), key(corners[i | bit])});
    return edges;
}

class DebugDraw3DTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device3D::setCurrent(&m_device);
    }
    RecordingDevice3D m_device;
};

TEST_F(DebugDraw3DTest, LineIsTwoColouredVerticesUntexturedInTheIdentityWorld) {
    m_device.setMatrix(kMatrixWorld, FixedMath::matrixTranslation(vec(3, 0, 0)));
    DebugDraw::line3D(vec(1, 2, 3), vec(4, 5, 6), kColour);
    const RecordingDevice3D::Event* draw = m_device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitive, kPrimitiveLineList);
    EXPECT_EQ(draw->count, 2);
    EXPECT_EQ(draw->texture, nullptr);
    EXPECT_FALSE(draw->indexed);
    EXPECT_EQ(draw->world, Matrix4::identity());
    ASSERT_EQ(draw->positions.size(), 2u);
    EXPECT_EQ(draw->positions[0], vec(1, 2, 3));
    EXPECT_EQ(draw->positions[1], vec(4, 5, 6));
    ASSERT_EQ(draw->colours.size(), 2u);
    EXPECT_EQ(draw->colours[0], kColour);
    EXPECT_EQ(draw->colours[1], kColour);
}

TEST_F(DebugDraw3DTest, BoxesDrawTheirTwelveEdges) {
    DebugDraw::box3D(vec(-1, 0, 2), vec(3, 4, 5), kColour);
    EXPECT_EQ(m_device.count(Kind::Draw), 12);
    EXPECT_EQ(drawnEdges(m_device), boxEdges(vec(-1, 0, 2), vec(3, 4, 5)));

    // An oriented box turned a quarter about y: its local x runs along world -z, its z along +x.
    m_device.clearEvents();
    NodeTransform box;
    box.halfExtents = vec(1, 2, 3);
    box.setFromMatrix(FixedMath::matrixRotationY(Fixed::fromRaw(102944)));   // pi / 2
    box.position = vec(10, 0, 0);
    // Snap the rounded sine and cosine to exact axes so the corners can be compared exactly.
    for (Fixed& f : box.axes.m) f = Fixed::fromInt((f.raw + 0x8000) >> 16);
    DebugDraw::orientedBox3D(box, kColour);
    EXPECT_EQ(m_device.count(Kind::Draw), 12);
    EXPECT_EQ(drawnEdges(m_device), boxEdges(vec(7, -2, -1), vec(13, 2, 1)));
}

using DebugDrawNoDeviceTest = EngineTest;

TEST_F(DebugDrawNoDeviceTest, LineWithoutDeviceDoesNothing) {
    ASSERT_EQ(Device3D::current(), nullptr);
    DebugDraw::line3D(vec(0, 0, 0), vec(1, 1, 1), kColour);
}

}  // namespace
