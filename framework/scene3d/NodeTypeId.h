#pragma once

#include <cstdint>

// The 32-bit class id of a scene node, stored in the ".nxf" file before each node record. A
// class's id holds every bit of its base's id, so "is this node a transform node" is a mask test:
// (id & mask) == mask.
using NodeTypeId = std::uint32_t;

namespace NodeType {
inline constexpr NodeTypeId kSceneNode = 0x1000000;
inline constexpr NodeTypeId kHierarchy = 0x1800000;
inline constexpr NodeTypeId kTransform = 0x1c00000;
inline constexpr NodeTypeId kCamera = 0x1c00200;
inline constexpr NodeTypeId kCollisionBox = 0x1c00401;
inline constexpr NodeTypeId kEmitter = 0x1c00800;
inline constexpr NodeTypeId kGeometry = 0x1e00000;
inline constexpr NodeTypeId kRenderable = 0x1e80000;
inline constexpr NodeTypeId kMesh = 0x1ec0001;
inline constexpr NodeTypeId kSkinnedMesh = 0x1ec0003;

// The class-test masks where they differ from the ids: the scene's collision list takes any id
// with the box bit, the debug drawing only the full collision-box id.
inline constexpr NodeTypeId kCollisionBoxMask = 0x1c00400;

constexpr bool isA(NodeTypeId id, NodeTypeId mask) { return (id & mask) == mask; }
}  // namespace NodeType

// Collision modes of geometry nodes: how the scene's ray picks test them.
namespace CollisionMode {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kBox = 2;         // the world box
inline constexpr std::uint32_t kTriangles = 4;   // the mesh's triangles (the box as a pretest)
}  // namespace CollisionMode
