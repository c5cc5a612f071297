#include "platform/Billboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/math/FixedMath.h"
#include "platform/VertexBuffer.h"
#include "testing/RecordingDevice3D.h"

namespace {

TEST(BillboardTest, QuadFacesTheViewAndTurnsAboutItsCentre) {
    RecordingDevice3D device;
    // A camera turned a quarter about y: its right axis is the world's -z or +z; read it back
    // from the view rather than assume the sign.
    const Matrix4 view = FixedMath::matrixRotationY(Fixed::fromRaw(102944));
    device.setMatrix(kMatrixView, view);
    const Vec3 right{view.m[0], view.m[4], view.m[8]};
    const Vec3 up{view.m[1], view.m[5], view.m[9]};

    VertexBuffer buffer;   // empty: the billboard allocates it
    const Vec3 centre{Fixed::fromInt(1), Fixed::fromInt(2), Fixed::fromInt(3)};
    ASSERT_TRUE(Billboard::draw(&device, centre, Fixed::fromInt(2), Fixed::fromInt(4), Matrix4::identity(),
                                Vec2{}, Vec2{kFixedOne, kFixedOne}, 0x80FF0000u, &buffer));
    const RecordingDevice3D::Event* draw = device.last(RecordingDevice3D::Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitive, kPrimitiveTriangleFan);
    ASSERT_EQ(draw->positions.size(), 4u);
    // Top left: centre - right + 2 up.
    const Vec3 topLeft = centre.sub(right).add(up.scale(Fixed::fromInt(2)));
    EXPECT_NEAR(draw->positions[0].x.raw, topLeft.x.raw, 4);
    EXPECT_NEAR(draw->positions[0].z.raw, topLeft.z.raw, 4);
    EXPECT_NEAR(draw->positions[0].y.raw, topLeft.y.raw, 4);
    EXPECT_EQ(draw->texCoords[2], (Vec2{kFixedOne, kFixedOne}));
    EXPECT_EQ(draw->colours[3], 0x80FF0000u);
    EXPECT_EQ(device.indexBuffer(), nullptr);

    const std::vector<Vec3> upright = draw->positions;   // events move as more are recorded
    // A half turn swaps the corners about the centre.
    ASSERT_TRUE(Billboard::draw(&device, centre, Fixed::fromInt(2), Fixed::fromInt(4),
                                FixedMath::matrixRotationZ(Fixed::fromRaw(205887)), Vec2{}, Vec2{kFixedOne, kFixedOne},
                                0xFFFFFFFFu, &buffer));
    const RecordingDevice3D::Event* turned = device.last(RecordingDevice3D::Kind::Draw);
    EXPECT_NEAR(turned->positions[0].y.raw, upright[2].y.raw, 8);
    EXPECT_NEAR(turned->positions[0].x.raw, upright[2].x.raw, 8);

    EXPECT_FALSE(Billboard::draw(nullptr, centre, kFixedOne, kFixedOne, Matrix4::identity(), Vec2{}, Vec2{}, 0, &buffer));
    EXPECT_FALSE(Billboard::draw(&device, centre, kFixedOne, kFixedOne, Matrix4::identity(), Vec2{}, Vec2{}, 0, nullptr));
}

}  // namespace
