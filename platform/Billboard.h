#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec2.h"
#include "framework/math/Vec3.h"

class Device3D;
struct VertexBuffer;

// Camera-facing quads (particles).
namespace Billboard {

// Draws a quad centred on position, width x height in world units, facing the camera of the
// device's current view matrix (its right and up axes span the quad), turned within that
// plane by rotation (a row-vector matrix applied to the quad's corners, e.g. a rotation about
// Z), textured from texTopLeft to texBottomRight with the current texture, in one colour
// (0xAARRGGBB). The four vertices go into buffer, which is (re)allocated with positions,
// colours and texture set 0 when it lacks them; the quad is drawn as a triangle fan without
// an index buffer (the device's index buffer is left unset). Returns false, drawing nothing,
// for a null device or buffer or when the buffer cannot be allocated.
bool draw(Device3D* device, Vec3 position, Fixed width, Fixed height, const Matrix4& rotation, Vec2 texTopLeft,
          Vec2 texBottomRight, std::uint32_t colour, VertexBuffer* buffer);

}  // namespace Billboard
