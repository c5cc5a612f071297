#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/NxfWriter.h"
#include "tools/sampledata/MeshBuilder.h"

// A scene being put together node by node: each node is added under a parent already in it, so
// parents always come before their children; node 0 is a dynamic transform "root".
class SceneAssembly {
public:
    SceneAssembly();

    // Adds a material of the given texture layer names (lower case). Returns its index.
    std::uint8_t material(const std::string& name, const std::vector<std::string>& layers);
    // Adds node under parent. Returns its index.
    std::uint16_t add(NxfNodeData node, std::uint16_t parent = 0);
    // A dynamic transform at position.
    std::uint16_t transform(const std::string& name, V3 position, std::uint16_t parent = 0);
    // A collision box of full size at position, unit scale.
    std::uint16_t collisionBox(const std::string& name, V3 position, V3 size, std::uint16_t parent = 0);
    // A camera at eye looking at target, its up toward +y.
    std::uint16_t camera(const std::string& name, V3 eye, V3 target, float fieldOfView, float nearZ, float farZ);
    // A particle emitter of effect (an ".nxp" name) at position with that load scale.
    std::uint16_t emitter(const std::string& name, const std::string& effect, V3 position, float scale);

    NxfNodeData& nodeAt(std::uint16_t index) { return m_data.nodes[index]; }
    std::string bytes() const { return nxfBytes(m_data); }

private:
    NxfData m_data;
};

// The rotation (x, y, z, w) that turns a camera's view (its local -y, up local +z) to look along
// forward with up toward worldUp.
void lookRotation(V3 forward, V3 worldUp, float out[4]);
