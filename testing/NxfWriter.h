#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One material record of a ".nxf" file. An empty layer name is written as the absent string.
struct NxfMaterialData {
    std::string name;
    std::uint8_t keptByte = 0;
    std::uint32_t keptWords[4] = {};
    std::vector<std::string> layers;
};

// One node record. Which parts are written follows the class of typeId, as the reader creates
// it: the scene part always; hierarchy, transform, camera, collision box, emitter, geometry,
// renderable, mesh and skin parts as the id's class has them.
struct NxfNodeData {
    std::string name;
    std::uint32_t typeId = 0x1c00000;
    std::vector<std::pair<std::string, std::string>> properties;
    // Hierarchy
    std::uint16_t parent = 0;
    std::vector<std::uint16_t> children;
    // Transform
    std::uint8_t dynamic = 1;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float position[3] = {};
    float centre[4] = {};
    float box[6] = {};                          // min x, y, z, max x, y, z
    // Camera
    float nearZ = 1.0f;
    float farZ = 1000.0f;
    float fieldOfView = 0.7853982f;
    // Collision box: full size
    float size[3] = {};
    // Geometry
    std::uint32_t collisionMode = 0;
    // Renderable
    std::uint8_t visible = 1;
    std::uint8_t material = 255;
    std::uint8_t blend = 1;
    std::uint8_t shade = 1;
    float opacity = 1.0f;
    // Mesh
    std::uint32_t vertexFlags = 0x21;
    std::vector<float> positions;               // 3 per vertex (when flags has 0x1)
    std::vector<float> texCoords;               // 2 per vertex (when flags has 0x20)
    std::optional<std::uint16_t> vertexCount;   // unset: from positions (or texCoords); more than
                                                // the data hold leaves the file short
    std::vector<std::uint16_t> indices;
    std::optional<std::uint32_t> indexCount;    // unset: indices.size()
    // Skinned mesh
    std::vector<std::uint16_t> skinIndices;
    std::vector<float> skinWeights;
    // Emitter
    std::string effect;
    float effectScale = 1.0f;
};

struct NxfData {
    std::vector<NxfMaterialData> materials;
    std::vector<NxfNodeData> nodes;
    std::optional<std::uint16_t> nodeCount;     // unset: nodes.size()
};

// The bytes of one node record (name, id and class record).
std::string nxfNodeBytes(const NxfNodeData& node);
// The bytes of the file.
std::string nxfBytes(const NxfData& data);

// The node ids of the format.
namespace NxfId {
inline constexpr std::uint32_t kHierarchy = 0x1800000;
inline constexpr std::uint32_t kTransform = 0x1c00000;
inline constexpr std::uint32_t kCamera = 0x1c00200;
inline constexpr std::uint32_t kCollisionBox = 0x1c00401;
inline constexpr std::uint32_t kEmitter = 0x1c00800;
inline constexpr std::uint32_t kGeometry = 0x1e00000;
inline constexpr std::uint32_t kMesh = 0x1ec0001;
inline constexpr std::uint32_t kSkinnedMesh = 0x1ec0003;
}  // namespace NxfId

// A mesh node of a box from min to max (8 vertices, 12 clockwise-from-outside triangles) with
// texture coordinates, its local box set to the same corners.
NxfNodeData nxfBoxMesh(const std::string& name, const float min[3], const float max[3]);
// A mesh node of one square in the plane y = height from -half to half on x and z, facing up.
NxfNodeData nxfPlaneMesh(const std::string& name, float half, float height);
