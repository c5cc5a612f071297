#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/NodeTransform.h"
#include "framework/math/Vec3.h"

class Surface;

// How the 2D debug drawing reaches the screen: world to homogeneous clip space, then the
// divided x and y scaled and offset into pixels of the target (y grows downward).
struct DebugProjection {
    Matrix4 clipMatrix = Matrix4::identity();
    Fixed xScale;                  // pixels
    Fixed yScale;
    Fixed xOffset;
    Fixed yOffset;
    Surface* target = nullptr;     // not owned; nothing is drawn while null
};

// Outlines of segments and boxes for looking at a scene's bounds, either onto a surface through
// a DebugProjection or through the 3D device. Colours are 0xAARRGGBB. Debug aids only: the
// game itself never draws with them.
namespace DebugDraw {

// One segment, clipped against the view volume (depth 0 to w, x and y within +-w); a segment
// wholly outside one plane draws nothing.
void line2D(const DebugProjection& projection, Vec3 a, Vec3 b, std::uint32_t colour);
// The twelve edges of the axis-aligned box with corners min and max.
void box2D(const DebugProjection& projection, Vec3 min, Vec3 max, std::uint32_t colour);
// The twelve edges of an oriented box: its centre, its axes and half extents.
void orientedBox2D(const DebugProjection& projection, const NodeTransform& box, std::uint32_t colour);

// One segment through the current 3D device (Device3D::current) as a line of two coloured
// vertices, untextured, with the identity world matrix and no index buffer. Nothing happens
// without a device or when the shared line buffer cannot be made.
void line3D(Vec3 a, Vec3 b, std::uint32_t colour);
void box3D(Vec3 min, Vec3 max, std::uint32_t colour);
void orientedBox3D(const NodeTransform& box, std::uint32_t colour);

}  // namespace DebugDraw
