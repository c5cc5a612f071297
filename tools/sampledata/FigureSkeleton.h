#pragma once

#include <cstdint>

#include "tools/sampledata/MeshBuilder.h"

// The one skeleton of the six tournament figures: the same node names, order and parents in
// every "chNN_a.nxf", so one kind-1 animation file (rotations relative to rest, positions as
// offsets) fits all six builds. The figures and the motions are both made from this table.
//
// Rest pose: feet on y = 0, facing -z, identity rotations, unit scale. The upper arms hang from
// the shoulders; the right forearm points forward and holds the racket (the right hand is at
// -x); the left forearm points forward a little lower, empty.

enum class FigurePart : std::uint8_t {
    Transform,   // no geometry
    Mesh,        // rigid geometry moving with its node
    Skinned,     // the bone from this joint to the next: its near ring stays with the parent
};

struct FigureNode {
    const char* name;
    std::int8_t parent;   // index of an earlier node; -1 for the root
    FigurePart part;
};

enum FigureNodeIndex : std::uint8_t {
    kFigRoot, kFigHips, kFigSpine, kFigChest, kFigHead, kFigHair,
    kFigUpperArmR, kFigForearmR, kFigHandR, kFigSwing, kFigRacket,
    kFigUpperArmL, kFigForearmL, kFigHandL,
    kFigThighR, kFigShinR, kFigFootR,
    kFigThighL, kFigShinL, kFigFootL,
    kFigExtra,
    kFigNodeCount,
};

inline constexpr FigureNode kFigureNodes[kFigNodeCount] = {
    {"root", -1, FigurePart::Transform},
    {"hips", kFigRoot, FigurePart::Mesh},
    {"spine", kFigHips, FigurePart::Skinned},
    {"chest", kFigSpine, FigurePart::Skinned},
    {"head", kFigChest, FigurePart::Skinned},
    {"hair", kFigHead, FigurePart::Mesh},
    {"upperarm_r", kFigChest, FigurePart::Skinned},
    {"forearm_r", kFigUpperArmR, FigurePart::Skinned},
    {"hand_r", kFigForearmR, FigurePart::Mesh},
    {"swing", kFigHandR, FigurePart::Transform},
    {"racket", kFigSwing, FigurePart::Mesh},
    {"upperarm_l", kFigChest, FigurePart::Skinned},
    {"forearm_l", kFigUpperArmL, FigurePart::Skinned},
    {"hand_l", kFigForearmL, FigurePart::Mesh},
    {"thigh_r", kFigHips, FigurePart::Skinned},
    {"shin_r", kFigThighR, FigurePart::Skinned},
    {"foot_r", kFigShinR, FigurePart::Mesh},
    {"thigh_l", kFigHips, FigurePart::Skinned},
    {"shin_l", kFigThighL, FigurePart::Skinned},
    {"foot_l", kFigShinL, FigurePart::Mesh},
    {"extra", kFigHips, FigurePart::Mesh},
};

// A figure's build: its standing height to the top of the head (hair, hats and ears come on
// top) and how broad it is against an average figure of that height.
struct FigureBuild {
    float height;    // metres
    float breadth;   // 1.0 average
};

// 0 Irish, 1 Cowgirl, 2 Foxy, 3 BunnyGirl, 4 Brazilian, 5 Japanese.
inline constexpr FigureBuild kFigureBuilds[6] = {
    {1.86f, 1.15f}, {1.70f, 0.95f}, {1.64f, 0.88f}, {1.55f, 0.90f}, {1.80f, 1.08f}, {1.75f, 0.92f},
};

// Where each joint stands at rest, in model space, for a figure 1.72 m tall and of breadth
// 1.0: heights scale with the height, widths with height and breadth, depths with the height.
inline constexpr V3 kFigureJoints[kFigNodeCount] = {
    {0.0f, 0.0f, 0.0f},         // root, at the feet
    {0.0f, 0.95f, 0.0f},        // hips
    {0.0f, 1.04f, 0.0f},        // spine (waist)
    {0.0f, 1.22f, 0.0f},        // chest
    {0.0f, 1.45f, 0.0f},        // head (neck)
    {0.0f, 1.60f, 0.0f},        // hair (crown)
    {-0.19f, 1.40f, 0.0f},      // upperarm_r (shoulder)
    {-0.21f, 1.12f, 0.02f},     // forearm_r (elbow)
    {-0.21f, 1.12f, -0.25f},    // hand_r (wrist)
    {-0.23f, 1.24f, -0.38f},    // swing: the blade's centre
    {-0.23f, 1.24f, -0.38f},    // racket
    {0.19f, 1.40f, 0.0f},       // upperarm_l
    {0.21f, 1.12f, 0.02f},      // forearm_l
    {0.20f, 1.06f, -0.22f},     // hand_l
    {-0.09f, 0.92f, 0.0f},      // thigh_r (hip joint)
    {-0.09f, 0.50f, 0.0f},      // shin_r (knee)
    {-0.09f, 0.08f, 0.0f},      // foot_r (ankle)
    {0.09f, 0.92f, 0.0f},       // thigh_l
    {0.09f, 0.50f, 0.0f},       // shin_l
    {0.09f, 0.08f, 0.0f},       // foot_l
    {0.0f, 0.95f, 0.08f},       // extra: behind the hips
};

// Joint node's rest position in model space for a build.
inline V3 figureJoint(int node, const FigureBuild& build) {
    const float k = build.height / 1.72f;
    const V3 j = kFigureJoints[node];
    return {j.x * k * build.breadth, j.y * k, j.z * k};
}

// The joint relative to its parent's joint: the node's rest translation.
inline V3 figureJointLocal(int node, const FigureBuild& build) {
    const int parent = kFigureNodes[node].parent;
    return parent < 0 ? figureJoint(node, build) : figureJoint(node, build) - figureJoint(parent, build);
}
