/*
 * Serialises a scene description into the bytes of an .nxf file and builds two ready-made mesh
 * nodes for it. nxfBytes writes the materials and then the nodes; writeNode goes from the general
 * parts of a record to the special ones and returns where the node's class ends. Stated counts can
 * be overridden apart from the data, which lets a test make files whose counts and contents
 * disagree.
 */
#include "testing/NxfWriter.h"

#include "testing/SceneBytes.h"

namespace {

// All bits of mask must be set, so a derived class passes its base's test: 0x1ec0003 contains
// 0x1ec0001, but 0x1c00401 lacks a bit of 0x1e00000.
bool has(std::uint32_t id, std::uint32_t mask) { return (id & mask) == mask; }

void writeNode(SceneBytes& out, const NxfNodeData& n) {
    out.str(n.name);
    out.u32(n.typeId);
    const std::uint32_t id = n.typeId;
    out.u8(static_cast<std::uint32_t>(n.properties.size()));
    for (const auto& [key, value] : n.properties) {
        out.str(key);
        out.str(value);
    }
    if (!has(id, 0x1800000)) return;
    out.u16(n.parent);
    out.u16(static_cast<std::uint32_t>(n.children.size()));
    for (std::uint16_t c : n.children) out.u16(c);
    if (!has(id, 0x1c00000)) return;
    out.u8(n.dynamic);
    for (float v : n.scale) out.f32(v);
    for (float v : n.rotation) out.f32(v);
    for (float v : n.position) out.f32(v);
    for (float v : n.centre) out.f32(v);
    for (float v : n.box) out.f32(v);
    // The camera, collision box and emitter are matched by their exact id, as they are leaves
    // beside the geometry branch.
    if (id == 0x1c00200) {
        out.f32(n.nearZ);
        out.f32(n.farZ);
        out.f32(n.fieldOfView);
        return;
    }
    if (id == 0x1c00401) {
        for (float v : n.size) out.f32(v);
        return;
    }
    if (id == 0x1c00800) {
        out.str(n.effect);
        out.f32(n.effectScale);
        return;
    }
    if (!has(id, 0x1e00000)) return;
    out.u32(n.collisionMode);
    if (!has(id, 0x1e80000)) return;
    out.u8(n.visible);
    out.u8(n.material);
    out.u8(n.blend);
    out.u8(n.shade);
    out.f32(n.opacity);
    if (!has(id, 0x1ec0001)) return;
    const bool pos = (n.vertexFlags & 0x1u) != 0;
    const bool tex = (n.vertexFlags & 0x20u) != 0;
    // Positions decide the count when present, so 24 floats give 8 vertices; texture coordinates
    // decide only without them. With neither flag the count is 0.
    const std::size_t fromData = pos ? n.positions.size() / 3 : tex ? n.texCoords.size() / 2 : 0;
    const std::uint16_t vertices = n.vertexCount.value_or(static_cast<std::uint16_t>(fromData));
    out.u32(n.vertexFlags);
    out.u16(vertices);
    // Only the vertices the data hold: a count above them makes a file that ends early.
    for (std::size_t v = 0; v < vertices && v < fromData; ++v) {
        if (pos)
            for (std::size_t k = 0; k < 3; ++k) out.f32(n.positions[3 * v + k]);
        // Positions and coordinates alternate per vertex. Missing coordinates are filled with 0 so
        // that every vertex takes the same number of bytes.
        if (tex)
            for (std::size_t k = 0; k < 2; ++k) out.f32(2 * v + k < n.texCoords.size() ? n.texCoords[2 * v + k] : 0.0f);
    }
    // Only the stated count can be overridden; the indices written are the ones held.
    out.u32(n.indexCount.value_or(static_cast<std::uint32_t>(n.indices.size())));
    for (std::uint16_t i : n.indices) out.u16(i);
    if (id != 0x1ec0003) return;
    // This count covers the indices alone. The weights follow without a count of their own.
    out.u16(static_cast<std::uint32_t>(n.skinIndices.size()));
    for (std::uint16_t i : n.skinIndices) out.u16(i);
    for (float w : n.skinWeights) out.f32(w);
}

}  // namespace

std::string nxfNodeBytes(const NxfNodeData& node) {
    SceneBytes out;
    writeNode(out, node);
    return out.bytes;
}

std::string nxfBytes(const NxfData& data) {
    SceneBytes out;
    out.u16(static_cast<std::uint32_t>(data.materials.size()));
    for (const NxfMaterialData& m : data.materials) {
        out.str(m.name);
        out.u8(m.keptByte);
        for (std::uint32_t w : m.keptWords) out.u32(w);
        out.u8(static_cast<std::uint32_t>(m.layers.size()));
        for (const std::string& layer : m.layers) out.str(layer);
    }
    out.u16(data.nodeCount.value_or(static_cast<std::uint16_t>(data.nodes.size())));
    for (const NxfNodeData& n : data.nodes) writeNode(out, n);
    return out.bytes;
}

NxfNodeData nxfBoxMesh(const std::string& name, const float min[3], const float max[3]) {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kMesh;
    for (int i = 0; i < 3; ++i) {
        n.box[i] = min[i];
        n.box[3 + i] = max[i];
    }
    // Bits 0, 1 and 2 of v choose max over min on x, y and z, so corner 5 is (max x, min y, max
    // z). The face table below relies on this numbering.
    for (int v = 0; v < 8; ++v) {
        n.positions.push_back((v & 1) ? max[0] : min[0]);
        n.positions.push_back((v & 2) ? max[1] : min[1]);
        n.positions.push_back((v & 4) ? max[2] : min[2]);
        n.texCoords.push_back((v & 1) ? 1.0f : 0.0f);
        n.texCoords.push_back((v & 2) ? 1.0f : 0.0f);
    }
    // Faces as (a, b, c, d) corners in order around the face; two triangles each.
    const std::uint16_t faces[6][4] = {
        {0, 2, 3, 1},   // z = min
        {4, 5, 7, 6},   // z = max
        {0, 1, 5, 4},   // y = min
        {2, 6, 7, 3},   // y = max
        {0, 4, 6, 2},   // x = min
        {1, 3, 7, 5},   // x = max
    };
    for (const auto& f : faces) {
        // Splits the face along its a-c diagonal: {0, 2, 3, 1} gives 0, 2, 3 and 0, 3, 1. Both
        // triangles keep the winding of the corners.
        for (std::uint16_t i : {f[0], f[1], f[2], f[0], f[2], f[3]}) n.indices.push_back(i);
    }
    return n;
}

NxfNodeData nxfPlaneMesh(const std::string& name, float half, float height) {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kMesh;
    // The box is flat, with height as both its lowest and highest y.
    const float box[6] = {-half, height, -half, half, height, half};
    for (int i = 0; i < 6; ++i) n.box[i] = box[i];
    n.positions = {-half, height, -half, half, height, -half, half, height, half, -half, height, half};
    n.texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    // With x to the right and z up the page, both triangles run clockwise seen from above, as the
    // top face of nxfBoxMesh does.
    n.indices = {0, 2, 1, 0, 3, 2};
    return n;
}
