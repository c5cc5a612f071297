#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/NxfWriter.h"
#include "tools/sampledata/Painter.h"

// Positions of the model builder, in metres (y up, the player's side at -z).
struct V3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 normalized(V3 v);

// The colours a model's meshes are painted with, as one texture: each colour is a strip of
// rows running from shade (left) to full light and a little past it (right), so a face picks
// its baked light by where its u lies. Below the strips sit up to eight 32 x 32 pictures
// (decals: a face, an emblem) for single faces.
class ModelPalette {
public:
    static constexpr int kSize = 128;
    static constexpr int kMaxColours = 16;
    static constexpr int kMaxDecals = 8;

    // Returns the colour's row (the colours past kMaxColours share the last row).
    int add(std::uint32_t colour);
    // The texture with every colour's strip; decals are painted by the caller into decal(i).
    Canvas& texture() { return m_texture; }
    // The top-left pixel of decal i.
    static int decalX(int i) { return (i % 4) * 32; }
    static int decalY(int i) { return 64 + (i / 4) * 32; }

private:
    Canvas m_texture{kSize, kSize, 0xFF808080u};
    int m_count = 0;
};

// Builds one mesh node from boxes, prisms and flat faces. Every face gets its own corners and
// its light from its facing (a fixed sun above and in front of the player), so the model looks
// flat-shaded with no normals. Triangles are wound as nxfBoxMesh winds them, the side the
// device draws: clockwise on the screen seen from outside, so their right-hand normal points out.
class MeshBuilder {
public:
    // Light of a face of that outward normal, 0.3 (shade) to 1.3.
    static float lightOf(V3 normal);

    // A flat polygon in the palette colour row; corners in order around it, either way: they
    // are turned so the face looks toward outward.
    void face(const std::vector<V3>& corners, int row, V3 outward);
    // A quad showing the texture rectangle u0..u1, v0..v1 (v0 the top), corners bottom-left,
    // bottom-right, top-right, top-left as seen from the side it faces.
    void texturedQuad(V3 bl, V3 br, V3 tr, V3 tl, float u0, float v0, float u1, float v1);
    // The same showing palette decal i.
    void decalQuad(V3 bl, V3 br, V3 tr, V3 tl, int decal);

    void box(V3 min, V3 max, int row);
    // A box of half-extent axes hx, hy, hz around centre. With a decal (not -1) the face
    // toward -hz (a figure's front) shows it, upright along hy.
    void orientedBox(V3 centre, V3 hx, V3 hy, V3 hz, int row, int decal = -1);
    // A box from one point to another (its length), width across x-ish and depth.
    void beam(V3 from, V3 to, float width, float depth, int row);
    // A closed prism (cylinder, cone or frustum) of sides faces from base to top.
    void prism(V3 base, V3 top, float baseRadius, float topRadius, int sides, int row);
    // A sphere with its light at each corner (smooth): u is the light, v is fixed at v.
    void sphere(V3 centre, float radius, int segments, int rings, float v);
    // A flat strip of quads between two rows of corners (left[i] across from right[i]) that
    // share their corners along it, lit as one face toward outward: the side of a tube whose
    // rings a skinned mesh moves apart, with no seam between its quads.
    void band(const std::vector<V3>& left, const std::vector<V3>& right, int row, V3 outward);

    bool empty() const { return m_indices.empty(); }
    std::size_t vertexCount() const { return m_positions.size() / 3; }
    // The mesh node (flags 0x21). Its corners stay in the scene's space (the format's rest-pose
    // world space); its local box is their bounds as seen from the node, whose rest place in
    // the scene is origin (the box is culled through the node's world matrix).
    NxfNodeData node(const std::string& name, std::uint8_t material, V3 origin = {}) const;

private:
    std::uint16_t vertex(V3 p, float u, float v);

    std::vector<float> m_positions;
    std::vector<float> m_texCoords;
    std::vector<std::uint16_t> m_indices;
};
