/*
 * Builds a scene as a flat node list whose hierarchy is held by indices. The constructor lays down
 * the root, and the typed helpers each fill in a node and pass it to add, which links it in both
 * directions and returns the index that later calls use as a parent. Cameras and emitters hang
 * directly from the root. Camera orientation comes from lookRotation, which turns a view direction
 * into a quaternion.
 */
#include "tools/sampledata/SceneAssembly.h"

#include <cmath>

// The root is pushed directly because add needs an existing parent to link to.
SceneAssembly::SceneAssembly() {
    NxfNodeData root;
    root.name = "root";
    root.typeId = NxfId::kTransform;
    m_data.nodes.push_back(root);
}

// The index is narrowed to eight bits, so indices stay distinct only for the first 256 materials.
std::uint8_t SceneAssembly::material(const std::string& name, const std::vector<std::string>& layers) {
    NxfMaterialData m;
    m.name = name;
    m.layers = layers;
    m_data.materials.push_back(m);
    return static_cast<std::uint8_t>(m_data.materials.size() - 1);
}

// The parent must be an index already in the list. Whatever parent and dynamic values the caller
// set in node are overwritten.
std::uint16_t SceneAssembly::add(NxfNodeData node, std::uint16_t parent) {
    const auto index = static_cast<std::uint16_t>(m_data.nodes.size());
    node.parent = parent;
    node.dynamic = 1;
    m_data.nodes.push_back(node);
    m_data.nodes[parent].children.push_back(index);
    return index;
}

std::uint16_t SceneAssembly::transform(const std::string& name, V3 position, std::uint16_t parent) {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kTransform;
    n.position[0] = position.x;
    n.position[1] = position.y;
    n.position[2] = position.z;
    return add(n, parent);
}

std::uint16_t SceneAssembly::collisionBox(const std::string& name, V3 position, V3 size, std::uint16_t parent) {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kCollisionBox;
    n.position[0] = position.x;
    n.position[1] = position.y;
    n.position[2] = position.z;
    n.size[0] = size.x;
    n.size[1] = size.y;
    n.size[2] = size.z;
    // The box is centred on the node's own origin: size (2, 4, 6) gives corners (-1, -2, -3) and
    // (1, 2, 3).
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    for (int i = 0; i < 3; ++i) {
        n.box[i] = -half[i];
        n.box[3 + i] = half[i];
    }
    return add(n, parent);
}

std::uint16_t SceneAssembly::camera(const std::string& name, V3 eye, V3 target, float fieldOfView, float nearZ,
                                    float farZ) {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kCamera;
    n.position[0] = eye.x;
    n.position[1] = eye.y;
    n.position[2] = eye.z;
    lookRotation(target - eye, {0.0f, 1.0f, 0.0f}, n.rotation);
    n.fieldOfView = fieldOfView;
    n.nearZ = nearZ;
    n.farZ = farZ;
    return add(n, 0);
}

std::uint16_t SceneAssembly::emitter(const std::string& name, const std::string& effect, V3 position, float scale) {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kEmitter;
    n.position[0] = position.x;
    n.position[1] = position.y;
    n.position[2] = position.z;
    n.effect = effect;
    n.effectScale = scale;
    return add(n, 0);
}

void lookRotation(V3 forward, V3 worldUp, float out[4]) {
    const V3 f = normalized(forward);
    // Removing the part of worldUp that lies along f leaves an up at right angles to the view.
    // This needs forward to be nonzero and not parallel to worldUp, otherwise nothing is left to
    // normalize.
    const V3 up = normalized(worldUp - f * dot(worldUp, f));
    const V3 y = f * -1.0f;            // the local +y goes backward
    const V3 x = cross(y, up);         // right-handed: x = y x z
    // The rotation matrix's columns are the images of the local axes.
    const float m[3][3] = {{x.x, y.x, up.x}, {x.y, y.y, up.y}, {x.z, y.z, up.z}};
    const float trace = m[0][0] + m[1][1] + m[2][2];
    float q[4];
    // The largest diagonal term picks the component to derive first, which keeps the divisor away
    // from zero. Looking along (0, 0, -1) with up +y gives a trace of -1 and takes the last
    // branch: s is about 2.83 and the result about (0, 0.707, 0.707, 0).
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q[3] = 0.25f / s;
        q[0] = (m[2][1] - m[1][2]) * s;
        q[1] = (m[0][2] - m[2][0]) * s;
        q[2] = (m[1][0] - m[0][1]) * s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        q[3] = (m[2][1] - m[1][2]) / s;
        q[0] = 0.25f * s;
        q[1] = (m[0][1] + m[1][0]) / s;
        q[2] = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        q[3] = (m[0][2] - m[2][0]) / s;
        q[0] = (m[0][1] + m[1][0]) / s;
        q[1] = 0.25f * s;
        q[2] = (m[1][2] + m[2][1]) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
        q[3] = (m[1][0] - m[0][1]) / s;
        q[0] = (m[0][2] + m[2][0]) / s;
        q[1] = (m[1][2] + m[2][1]) / s;
        q[2] = 0.25f * s;
    }
    for (int i = 0; i < 4; ++i) out[i] = q[i];
}
