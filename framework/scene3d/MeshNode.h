#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/RenderableNode.h"

struct IndexBuffer;
struct VertexBuffer;

// A drawable triangle list: a vertex buffer of positions and texture coordinates and a 16-bit
// index buffer. Positions are stored in the scene's rest-pose world space, so the mesh draws
// with (inverse rest world x current world), the identity at rest.
//
// Geometry that cannot be drawn safely is dropped at load, leaving the node in the scene with
// no buffers (never drawn, never hit by triangles): an index count that is not a multiple of 3,
// an index at or above the vertex count, or vertices without positions.
class MeshNode : public RenderableNode {
public:
    MeshNode() { m_typeId = NodeType::kMesh; }
    ~MeshNode() override { MeshNode::release(); }

    // The renderable part, U32 vertex format flags, U16 vertex count, the vertices ([3 F32
    // position if flags has 0x1][2 F32 texture coordinate if 0x20]), U32 index count and the
    // U16 indices. Returns false (the node released) when a buffer cannot be allocated or the
    // vertices or indices are longer than the file.
    bool read(FileStream& stream) override;
    // Not visible, no buffers, or a camera whose frustum misses the world box: false. Otherwise
    // sets the world matrix, texture, blend, shade and opacity (through cache when given) and
    // draws the triangle list; true.
    bool render(Device3D* device, const Camera* camera, RenderStateCache* cache) override;
    // By the collision mode: exactly 2 the world box; otherwise with the bit 4 the triangles
    // (front faces, the nearest unless firstHitOnly), after a box pretest. Other modes: false.
    bool rayTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance, Fixed limit,
                 bool firstHitOnly, Vec3* normal) override;
    // No buffers, all counts 0.
    virtual void release();

    std::uint32_t vertexFlags() const { return m_flags; }
    std::uint16_t vertexCount() const { return m_vertexCount; }
    std::uint32_t indexCount() const { return m_indexCount; }
    VertexBuffer* vertexBuffer() const { return m_vertices; }
    IndexBuffer* indexBuffer() const { return m_indices; }

protected:
    // The mesh draw after the matrix is set: texture, states and the triangle list.
    void submit(Device3D* device, RenderStateCache* cache);
    bool canDraw(const Camera* camera) const;

    std::uint32_t m_flags = 0;
    std::uint16_t m_vertexCount = 0;
    std::uint32_t m_indexCount = 0;
    VertexBuffer* m_vertices = nullptr;   // engine heap, owned
    IndexBuffer* m_indices = nullptr;

private:
    bool triangleTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance, Fixed limit,
                      bool firstHitOnly, Vec3* normal);
};

// A mesh whose listed vertices bend between its parent's motion and its own, by a weight each
// (1.0 the node's own, 0 the parent's), rewritten each time it is drawn.
class SkinnedMeshNode final : public MeshNode {
public:
    SkinnedMeshNode() { m_typeId = NodeType::kSkinnedMesh; }
    ~SkinnedMeshNode() override { SkinnedMeshNode::release(); }

    // The mesh part, U16 skin count s, s U16 vertex indices, s F32 weights. Entries naming a
    // vertex at or above the vertex count are dropped. Returns false as the mesh does, and when
    // the skin arrays are longer than the file or cannot be allocated.
    bool read(FileStream& stream) override;
    // As the mesh; under a transform parent other than node 0 the listed vertices are skinned
    // first. A skinned mesh directly under node 0, or under a node that has no pose, draws its
    // loaded vertices with its own motion.
    bool render(Device3D* device, const Camera* camera, RenderStateCache* cache) override;
    void release() override;

    std::uint16_t skinCount() const { return m_skinCount; }
    const std::uint16_t* skinIndices() const { return m_skinIndices; }
    const Vec3* restPositions() const { return m_restPositions; }
    const Fixed* weights() const { return m_weights; }

private:
    void skin(const Matrix4& kp, const Matrix4& kn);

    std::uint16_t m_skinCount = 0;
    std::uint16_t* m_skinIndices = nullptr;   // engine heap
    Vec3* m_restPositions = nullptr;
    Fixed* m_weights = nullptr;
};
