#pragma once

#include <cstdint>

#include "framework/math/Matrix4.h"

// The one 2D drawing mode of the program, on the current 3D device: no culling, alpha
// blending, no depth test or writes, identity world and view, and the shared 2D projection
// (x and y in screen pixels, y downward, z = 0 inside the depth range).
//
// begin2D returns true when it entered the mode (saving the device's render states 3, 4, 5,
// 6, 15, 13, 9 and 39 and its world, view and projection matrices), false when the mode was
// already entered or there is no current device. Only a caller whose begin2D returned true
// calls end2D, so drawing nested inside someone else's bracket leaves the bracket to its
// owner. end2D restores what begin2D saved; nothing when outside the mode.
bool begin2D();
void end2D();
bool isInside2D();

// Rebuilds the shared 2D projection from the device's screen size (every SpriteScene::init
// does). Until the first call it is the projection of the 320 x 240 screen.
void rebuild2DProjection();
Matrix4 projection2D();

// Render states 5 and 6 for a layer's blend mode: 3 and 4 multiply with the destination
// colour, 5 and 6 add, every other mode blends by source alpha.
struct BlendFactors {
    std::int32_t source = 5;
    std::int32_t destination = 6;
};
BlendFactors blendFactorsOf(std::uint32_t blendMode);
