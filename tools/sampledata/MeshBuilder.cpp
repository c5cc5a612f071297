/*
 * Builds low-polygon meshes from simple solids, with the lighting baked into texture coordinates.
 * ModelPalette::add paints a strip of shades for a colour and returns its row; the shapes take
 * that row and choose the shade from the direction a surface faces. Boxes, beams and prisms pass
 * through face, which settles the winding, while bands, spheres and textured quads write their own
 * triangles. Everything gathers in the builder's shared position, coordinate and index lists until
 * node copies them out with a bounding box.
 */
#include "tools/sampledata/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "tools/sampledata/ModelTexture.h"

namespace {

constexpr float kPi = 3.14159265f;
// Together with kSpan this maps light 0.3 to 1.3 onto a strip. ModelPalette::add and stripU must
// use the same pair, or faces pick the wrong shade.
constexpr float kShade = 0.3f;   // the light at the left edge of a strip
constexpr float kSpan = 1.0f;    // from there to the right edge
constexpr int kRowHeight = 4;

// The clamp keeps samples just inside the strip's ends. Light 0.45 gives 0.15.
float stripU(float light) { return std::clamp((light - kShade) / kSpan, 0.02f, 0.98f); }
// Aims at the middle of the 4-pixel row, so filtering does not blend in the neighbouring colour:
// row 3 covers pixels 12 to 15 and is read at 14.
float rowV(int row) { return (static_cast<float>(row * kRowHeight) + 2.0f) / static_cast<float>(ModelPalette::kSize); }

// Any unit vector square to axis.
V3 squareTo(V3 axis) {
    // Takes another helper axis when the given one is nearly vertical, as the cross product of two
    // almost parallel vectors comes close to zero.
    const V3 other = std::fabs(axis.y) < 0.9f ? V3{0.0f, 1.0f, 0.0f} : V3{1.0f, 0.0f, 0.0f};
    return normalized(cross(axis, other));
}

}  // namespace

V3 normalized(V3 v) {
    const float length = std::sqrt(dot(v, v));
    // A zero vector comes back as zero instead of dividing by its length.
    return length > 0.0f ? v * (1.0f / length) : V3{};
}

int ModelPalette::add(std::uint32_t colour) {
    // Once kMaxColours rows are taken, a further colour repaints the last row and returns that row
    // again.
    const int row = std::min(m_count, kMaxColours - 1);
    if (m_count < kMaxColours) ++m_count;
    for (int x = 0; x < kSize; ++x) {
        const float light = kShade + kSpan * static_cast<float>(x) / static_cast<float>(kSize - 1);
        std::uint32_t c = ModelTexture::scaled(colour, std::min(light, 1.0f));
        // Light above 1 cannot brighten the colour any more, so it is mixed towards white instead,
        // up to 0.3 x 1.2 = 36 percent at the right edge.
        if (light > 1.0f) c = mixColour(c, 0xFFFFFFFFu, (light - 1.0f) * 1.2f);
        for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y) m_texture.setPixel(x, y, c | 0xFF000000u);
    }
    return row;
}

float MeshBuilder::lightOf(V3 normal) {
    const V3 sun = normalized({-0.35f, 0.85f, -0.45f});
    const V3 n = normalized(normal);
    // A base of 0.45, up to 0.6 from the sun and up to 0.12 for facing up. A level top gets about
    // 1.07, an underside just 0.45.
    return 0.45f + 0.6f * std::max(0.0f, dot(n, sun)) + 0.12f * std::max(0.0f, n.y);
}

std::uint16_t MeshBuilder::vertex(V3 p, float u, float v) {
    // The index is taken before the point is added. It has 16 bits, so one builder can address at
    // most 65536 vertices.
    const auto index = static_cast<std::uint16_t>(m_positions.size() / 3);
    m_positions.insert(m_positions.end(), {p.x, p.y, p.z});
    m_texCoords.insert(m_texCoords.end(), {u, v});
    return index;
}

// Corners may come in either winding, since outward decides which side shows. They must form a
// convex outline in order, because the triangles fan out from the first. The vertices are not
// shared with other faces, so each face keeps one flat shade.
void MeshBuilder::face(const std::vector<V3>& corners, int row, V3 outward) {
    if (corners.size() < 3) return;
    V3 normal{};
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        normal = normal + cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    std::vector<V3> ordered = corners;
    if (dot(normal, outward) < 0.0f) {
        std::reverse(ordered.begin(), ordered.end());
        normal = normal * -1.0f;
    }
    const float u = stripU(lightOf(normal)), v = rowV(row);
    const std::uint16_t first = vertex(ordered[0], u, v);
    for (std::size_t i = 1; i < ordered.size(); ++i) vertex(ordered[i], u, v);
    for (std::size_t i = 1; i + 1 < ordered.size(); ++i)
        m_indices.insert(m_indices.end(), {first, static_cast<std::uint16_t>(first + i),
                                           static_cast<std::uint16_t>(first + i + 1)});
}

void MeshBuilder::band(const std::vector<V3>& left, const std::vector<V3>& right, int row, V3 outward) {
    // Points are paired by index; the surplus of the longer edge is ignored.
    const std::size_t n = std::min(left.size(), right.size());
    if (n < 2) return;
    V3 normal{};
    for (std::size_t i = 0; i + 1 < n; ++i)
        normal = normal + cross(right[i] - left[i], left[i + 1] - left[i]) + cross(right[i + 1] - right[i], left[i + 1] - right[i]);
    // Corners taken the other way round when the strip's right-hand normal points in.
    const bool flip = dot(normal, outward) < 0.0f;
    // Swapping the two edges reverses every triangle of the strip at once, so the index pattern
    // below stays the same in both cases.
    const std::vector<V3>& a = flip ? right : left;
    const std::vector<V3>& b = flip ? left : right;
    const float u = stripU(lightOf(flip ? normal * -1.0f : normal)), v = rowV(row);
    const auto first = static_cast<std::uint16_t>(m_positions.size() / 3);
    for (std::size_t i = 0; i < n; ++i) {
        vertex(a[i], u, v);
        vertex(b[i], u, v);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Vertices alternate between a and b, so pair i starts at first + 2i. For i = 1 the quad
        // uses first + 2 to first + 5.
        const auto l0 = static_cast<std::uint16_t>(first + 2 * i), r0 = static_cast<std::uint16_t>(l0 + 1);
        const auto l1 = static_cast<std::uint16_t>(l0 + 2), r1 = static_cast<std::uint16_t>(l0 + 3);
        m_indices.insert(m_indices.end(), {l0, r0, r1, l0, r1, l1});
    }
}

// Nothing here checks the winding or adds shading: the corners must run anticlockwise as seen from
// the front. The top corners take v0 and the bottom ones v1.
void MeshBuilder::texturedQuad(V3 bl, V3 br, V3 tr, V3 tl, float u0, float v0, float u1, float v1) {
    const std::uint16_t a = vertex(bl, u0, v1), b = vertex(br, u1, v1), c = vertex(tr, u1, v0), d = vertex(tl, u0, v0);
    m_indices.insert(m_indices.end(), {a, b, c, a, c, d});
}

void MeshBuilder::decalQuad(V3 bl, V3 br, V3 tr, V3 tl, int decal) {
    const float size = static_cast<float>(ModelPalette::kSize);
    const float u0 = (static_cast<float>(ModelPalette::decalX(decal)) + 0.5f) / size;
    // Starts half a pixel in and spans 31, so sampling runs from the centre of the decal's first
    // pixel to that of its 32nd and does not blend in what lies beside it.
    const float v0 = (static_cast<float>(ModelPalette::decalY(decal)) + 0.5f) / size;
    texturedQuad(bl, br, tr, tl, u0, v0, u0 + 31.0f / size, v0 + 31.0f / size);
}

void MeshBuilder::box(V3 min, V3 max, int row) {
    const V3 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    orientedBox(c, {h.x, 0.0f, 0.0f}, {0.0f, h.y, 0.0f}, {0.0f, 0.0f, h.z}, row);
}

// hx, hy and hz are half-edges from the centre, expected to be square to each other. A decal of 0
// or more replaces the colour on the -hz face alone.
void MeshBuilder::orientedBox(V3 c, V3 hx, V3 hy, V3 hz, int row, int decal) {
    const V3 axes[3] = {hx, hy, hz};
    for (int a = 0; a < 3; ++a) {
        const V3 n = axes[a], t1 = axes[(a + 1) % 3], t2 = axes[(a + 2) % 3];
        for (const float side : {1.0f, -1.0f}) {
            const V3 m = c + n * side;
            if (a == 2 && side < 0.0f && decal >= 0) {
                // Seen from outside the -hz face, up is hy and right is hy x (-hz).
                const V3 right = normalized(cross(hy, hz * -1.0f)) * std::sqrt(dot(hx, hx));
                decalQuad(m - right - hy, m + right - hy, m + right + hy, m - right + hy, decal);
                continue;
            }
            face({m - t1 - t2, m + t1 - t2, m + t1 + t2, m - t1 + t2}, row, n * side);
        }
    }
}

void MeshBuilder::beam(V3 from, V3 to, float width, float depth, int row) {
    const V3 axis = to - from;
    const float length = std::sqrt(dot(axis, axis));
    if (length <= 0.0f) return;
    const V3 y = axis * (1.0f / length);
    V3 x = cross(y, {0.0f, 0.0f, 1.0f});
    // A beam along z has no cross product with z, so x is taken as its width direction.
    if (dot(x, x) < 1e-6f) x = {1.0f, 0.0f, 0.0f};
    x = normalized(x);
    const V3 z = normalized(cross(x, y));
    orientedBox((from + to) * 0.5f, x * (width * 0.5f), y * (length * 0.5f), z * (depth * 0.5f), row);
}

void MeshBuilder::prism(V3 base, V3 top, float baseRadius, float topRadius, int sides, int row) {
    const V3 axis = normalized(top - base);
    const V3 e1 = squareTo(axis), e2 = cross(axis, e1);
    std::vector<V3> bottomRing, topRing;
    for (int i = 0; i < sides; ++i) {
        // The half step turns flat sides, not edges, towards e1 and e2: with four sides the
        // corners lie at 45, 135, 225 and 315 degrees.
        const float angle = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        const V3 dir = e1 * std::cos(angle) + e2 * std::sin(angle);
        bottomRing.push_back(base + dir * baseRadius);
        topRing.push_back(top + dir * topRadius);
    }
    const V3 middle = (base + top) * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const V3 out = (bottomRing[i] + bottomRing[j] + topRing[i] + topRing[j]) * 0.25f - middle;
        // With no top radius the sides meet in a point, so they are triangles and the top cap is
        // left out.
        if (topRadius <= 0.0f)
            face({bottomRing[i], bottomRing[j], top}, row, out);
        else
            face({bottomRing[i], bottomRing[j], topRing[j], topRing[i]}, row, out);
    }
    face(bottomRing, row, axis * -1.0f);
    if (topRadius > 0.0f) face(topRing, row, axis);
}

void MeshBuilder::sphere(V3 centre, float radius, int segments, int rings, float v) {
    const auto first = static_cast<std::uint16_t>(m_positions.size() / 3);
    for (int r = 0; r <= rings; ++r) {
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // Each ring repeats its first point at the end, giving segments + 1 vertices, so the index
        // sums below need no wrap-around. Unlike the other solids, the sphere is shaded per vertex
        // and takes v itself, not a row.
        for (int s = 0; s <= segments; ++s) {
            const float around = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const V3 n{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
            vertex(centre + n * radius, stripU(lightOf(n)), v);
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint16_t>(first + r * stride + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + stride);
            const auto d = static_cast<std::uint16_t>(c + 1);
            // a is above c; going around by +s turns clockwise seen from above, so this order
            // faces out.
            m_indices.insert(m_indices.end(), {a, b, d, a, d, c});
        }
}

// Copies the lists and leaves the builder as it was. The origin shifts only the box, not the
// positions: points from 2 to 4 with an origin of 3 give a box from -1 to 1. An empty mesh keeps
// the box NxfNodeData starts with.
NxfNodeData MeshBuilder::node(const std::string& name, std::uint8_t material, V3 origin) const {
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kMesh;
    n.material = material;
    n.positions = m_positions;
    n.texCoords = m_texCoords;
    n.indices = m_indices;
    if (!m_positions.empty()) {
        // Starts from the first vertex, since a box started at zero would stretch to the origin
        // for a mesh that lies away from it.
        for (int i = 0; i < 3; ++i) n.box[i] = n.box[3 + i] = m_positions[static_cast<std::size_t>(i)];
        for (std::size_t p = 0; p < m_positions.size(); p += 3)
            for (int i = 0; i < 3; ++i) {
                n.box[i] = std::min(n.box[i], m_positions[p + static_cast<std::size_t>(i)]);
                n.box[3 + i] = std::max(n.box[3 + i], m_positions[p + static_cast<std::size_t>(i)]);
            }
        const float offset[3] = {origin.x, origin.y, origin.z};
        for (int i = 0; i < 3; ++i) {
            n.box[i] -= offset[i];
            n.box[3 + i] -= offset[i];
        }
        // A flat mesh (a floor, a shadow) still gets a box with some depth, so that no test
        // against it is degenerate.
        for (int i = 0; i < 3; ++i)
            if (n.box[3 + i] - n.box[i] < 0.01f) {
                n.box[i] -= 0.005f;
                n.box[3 + i] += 0.005f;
            }
    }
    return n;
}
