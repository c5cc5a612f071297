#include "platform/Billboard.h"

#include "platform/Device3D.h"
#include "platform/VertexBuffer.h"

namespace Billboard {

bool draw(Device3D* device, Vec3 position, Fixed width, Fixed height, const Matrix4& rotation, Vec2 texTopLeft,
          Vec2 texBottomRight, std::uint32_t colour, VertexBuffer* buffer) {
    if (device == nullptr || buffer == nullptr) return false;
    constexpr std::uint32_t kNeeded = kVertexPositions | kVertexColours | kVertexTexture0;
    if (buffer->count < 4 || (buffer->flags & kNeeded) != kNeeded) {
        if (!buffer->allocate(4, buffer->flags | kNeeded)) return false;
    }
    // The view is the camera's rigid inverse: its columns hold the camera's axes in the world.
    const Matrix4 view = device->matrix(kMatrixView);
    const Vec3 right{view.m[0], view.m[4], view.m[8]};
    const Vec3 up{view.m[1], view.m[5], view.m[9]};
    const Fixed hw = width.divInt(2), hh = height.divInt(2);
    // Clockwise on screen from the top left, as every quad of the game.
    const Fixed cx[4] = {-hw, hw, hw, -hw};
    const Fixed cy[4] = {hh, hh, -hh, -hh};
    const Vec2 tex[4] = {texTopLeft, {texBottomRight.x, texTopLeft.y}, texBottomRight, {texTopLeft.x, texBottomRight.y}};
    buffer->beginEdit(0);
    for (int i = 0; i < 4; ++i) {
        // The corner (x, y, 0, 1) through the rotation, as a row vector.
        const Fixed lx = cx[i] * rotation.m[0] + cy[i] * rotation.m[4];
        const Fixed ly = cx[i] * rotation.m[1] + cy[i] * rotation.m[5];
        buffer->positions[i] = position.add(right.scale(lx)).add(up.scale(ly));
        buffer->colours[i] = colour;
        buffer->texCoords[0][i] = tex[i];
    }
    buffer->endEdit();
    device->setVertexBuffer(buffer);
    device->setIndexBuffer(nullptr);
    return device->draw(kPrimitiveTriangleFan, 0, 4);
}

}  // namespace Billboard
