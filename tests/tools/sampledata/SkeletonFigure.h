#pragma once

#include <algorithm>
#include <string>

#include "testing/NxfWriter.h"
#include "tools/sampledata/FigureSkeleton.h"
#include "tools/sampledata/SceneAssembly.h"

// A figure of one build made straight from the skeleton table: every node at its rest joint
// under its parent, as the tournament figures have them. Bare, it holds transforms only; with
// sticks, every node is a box mesh along its bone (material sideMaterials[0] for the right
// side and the racket, [1] for the left, [2] for the rest), so a pose can be looked at.
inline std::string skeletonFigureBytes(const FigureBuild& build, bool sticks,
                                       const std::string materials[3] = nullptr) {
    SceneAssembly scene;
    if (sticks)
        for (int m = 0; m < 3; ++m) scene.material(materials[m], {materials[m] + ".ifl"});
    for (int n = 1; n < kFigNodeCount; ++n) {
        const V3 at = figureJointLocal(n, build);
        const auto parent = static_cast<std::uint16_t>(kFigureNodes[n].parent);
        if (!sticks || n == kFigSwing) {
            scene.transform(kFigureNodes[n].name, at, parent);
            continue;
        }
        // The bone runs to the first child's joint; ends of chains get a small block of their own.
        V3 end = {0.0f, -0.06f, -0.06f};
        for (int c = n + 1; c < kFigNodeCount; ++c)
            if (kFigureNodes[c].parent == n && c != kFigExtra) {
                end = figureJointLocal(c, build);
                break;
            }
        float thick = n == kFigSpine || n == kFigChest || n == kFigHips ? 0.09f : 0.03f;
        if (n == kFigHead) {
            end = {0.0f, 0.16f, 0.0f};
            thick = 0.07f;
        } else if (n == kFigRacket) {
            end = {0.0f, 0.0f, 0.0f};
            thick = 0.075f;
        } else if (n == kFigFootR || n == kFigFootL) {
            end = {0.0f, -0.08f * build.height / 1.72f, -0.14f};
        }
        float lo[3] = {std::min(0.0f, end.x) - thick, std::min(0.0f, end.y) - thick, std::min(0.0f, end.z) - thick};
        float hi[3] = {std::max(0.0f, end.x) + thick, std::max(0.0f, end.y) + thick, std::max(0.0f, end.z) + thick};
        if (n == kFigRacket) lo[2] = -0.01f, hi[2] = 0.01f;    // a flat blade
        if (n == kFigFootR || n == kFigFootL) lo[1] = end.y;   // the sole on the floor at rest
        // Mesh corners are in the model's rest space, the node's box about the node itself.
        NxfNodeData box = nxfBoxMesh(kFigureNodes[n].name, lo, hi);
        const V3 joint = figureJoint(n, build);
        for (std::size_t p = 0; p + 2 < box.positions.size(); p += 3) {
            box.positions[p] += joint.x;
            box.positions[p + 1] += joint.y;
            box.positions[p + 2] += joint.z;
        }
        box.position[0] = at.x;
        box.position[1] = at.y;
        box.position[2] = at.z;
        const std::string name = kFigureNodes[n].name;
        const bool right = name.ends_with("_r") || n == kFigRacket;
        const bool left = name.ends_with("_l");
        box.material = static_cast<std::uint8_t>(right ? 0 : left ? 1 : 2);
        scene.add(box, parent);
    }
    return scene.bytes();
}
