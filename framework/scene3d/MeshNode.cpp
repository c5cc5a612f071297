/*
 * Reads triangle meshes into vertex and index buffers, draws them, tests rays against them and
 * bends skinned ones between two nodes. Positions are stored as they stand in the rest pose of the
 * world, so inverseRestWorld followed by world carries them to the current pose. Drawing goes
 * through canDraw, then the world matrix, then submit; a skinned mesh rewrites its positions
 * before the matrix is set. Ray tests read those same positions, so they meet a skinned mesh in
 * the shape of its last draw.
 */
#include "framework/scene3d/MeshNode.h"

#include "framework/core/RenderPresets.h"
#include "framework/core/RenderStateCache.h"
#include "framework/math/Frustum.h"
#include "framework/math/Intersect.h"
#include "framework/scene3d/Camera.h"
#include "framework/scene3d/SceneRead.h"
#include "platform/Device3D.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "framework/math/FixedMath.h"
#include "platform/VertexBuffer.h"

namespace {

constexpr Fixed kFarAway = Fixed::fromRaw(0x7fff0000);   // 32767.0: no candidate yet

// The buffer gives up its own resources before its object is freed. The caller's pointer is nulled
// through the reference, so a repeated release does nothing.
void freeVertexBuffer(VertexBuffer*& buffer) {
    if (buffer == nullptr) return;
    buffer->release();
    heapDelete(buffer);
    buffer = nullptr;
}

void freeIndexBuffer(IndexBuffer*& buffer) {
    if (buffer == nullptr) return;
    buffer->release();
    heapDelete(buffer);
    buffer = nullptr;
}

}  // namespace

void MeshNode::release() {
    m_flags = 0;
    m_vertexCount = 0;
    m_indexCount = 0;
    freeVertexBuffer(m_vertices);
    freeIndexBuffer(m_indices);
}

bool MeshNode::read(FileStream& stream) {
    // The qualified call clears only this class's part, even when the object is a SkinnedMeshNode.
    MeshNode::release();
    if (!RenderableNode::read(stream)) return false;
    const std::uint32_t flags = stream.readU32();
    const std::uint16_t vertexCount = stream.readU16();
    const bool hasPositions = (flags & kVertexPositions) != 0;
    const bool hasTexture = (flags & kVertexTexture0) != 0;
    if (vertexCount != 0) {
        // The flags decide the record's layout: 12 bytes of position, then 8 of texture
        // coordinates, interleaved per vertex. With both, 100 vertices need 2000 bytes.
        const std::uint32_t vertexBytes = (hasPositions ? 12u : 0u) + (hasTexture ? 8u : 0u);
        if (!SceneRead::fits(stream, vertexCount, vertexBytes)) return false;
        m_vertices = heapNew<VertexBuffer>();
        if (m_vertices == nullptr) return false;
        m_vertices->clear();
        if (!m_vertices->allocate(vertexCount, flags)) {
            MeshNode::release();
            return false;
        }
        m_vertices->beginEdit(0);
        for (std::uint16_t i = 0; i < vertexCount; ++i) {
            if (hasPositions) m_vertices->positions[i] = SceneRead::readVec3(stream);
            if (hasTexture) {
                const Fixed u = SceneRead::readFixed(stream);
                const Fixed v = SceneRead::readFixed(stream);
                m_vertices->texCoords[0][i] = {u, v};
            }
        }
        m_vertices->endEdit();
        m_vertices->upload();
    }
    m_flags = flags;
    m_vertexCount = vertexCount;

    const std::uint32_t indexCount = stream.readU32();
    if (indexCount == 0) return true;
    // The upper bound keeps the count positive when it is cast to a signed 32-bit value for
    // allocate and draw.
    if (indexCount > 0x7FFFFFFFu || !SceneRead::fits(stream, indexCount, 2)) {
        MeshNode::release();
        return false;
    }
    m_indices = heapNew<IndexBuffer>();
    if (m_indices == nullptr) {
        MeshNode::release();
        return false;
    }
    m_indices->clear();
    if (!m_indices->allocate(static_cast<std::int32_t>(indexCount))) {
        MeshNode::release();
        return false;
    }
    m_indices->beginEdit(0);
    bool inRange = true;
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        const std::uint16_t index = stream.readU16();
        m_indices->indices[i] = index;
        // Reading goes on after a bad index so that the stream ends up behind the whole list. With
        // 10 vertices, 9 is the highest index accepted; with none, every index is out of range.
        if (index >= vertexCount) inRange = false;
    }
    m_indices->endEdit();
    m_indices->upload();
    m_indexCount = indexCount;

    // Triangles that name vertices the buffer does not have, a count that leaves a partial
    // triangle, or vertices without positions would be read out of bounds or drawn from
    // nothing: the record is consumed, the geometry dropped.
    if (!inRange || indexCount % 3 != 0 || !hasPositions) {
        // The read still succeeds, so a skinned mesh can go on to its weights. With the buffers
        // null, canDraw and triangleTest turn the node away.
        freeVertexBuffer(m_vertices);
        freeIndexBuffer(m_indices);
        m_vertexCount = 0;
        m_indexCount = 0;
    }
    return true;
}

// submit and skin use the buffers without testing them, so they rely on this check having passed.
// A null camera skips the frustum test but not the others.
bool MeshNode::canDraw(const Camera* camera) const {
    if (!isVisible() || m_vertices == nullptr || m_indices == nullptr) return false;
    return camera == nullptr || boxInFrustum(worldBox, camera->planes);
}

void MeshNode::submit(Device3D* device, RenderStateCache* cache) {
    DeviceTexture* tex = texture();
    // Both branches set the same six states, either through the cache or directly on the device. A
    // state added to one belongs in the other as well.
    if (cache != nullptr) {
        cache->setShadeMode(device, m_shadeMode);
        cache->setBlendMode(device, m_blendMode);
        cache->setFixedState12(device, m_opacity);
        cache->setTexture(device, tex);
        cache->setVertexBuffer(device, m_vertices);
        cache->setIndexBuffer(device, m_indices);
    } else {
        applyShadeMode(device, m_shadeMode);
        applyBlendMode(device, m_blendMode);
        device->setRenderStateFixed(RenderState::kOpacity, m_opacity);
        device->setTexture(tex);
        device->setVertexBuffer(m_vertices);
        device->setIndexBuffer(m_indices);
    }
    device->draw(kPrimitiveTriangleList, 0, static_cast<std::int32_t>(m_indexCount), 0, m_vertexCount);
}

bool MeshNode::render(Device3D* device, const Camera* camera, RenderStateCache* cache) {
    if (device == nullptr || !canDraw(camera)) return false;
    device->setMatrix(kMatrixWorld, Matrix4::multiply(inverseRestWorld, world));
    submit(device, cache);
    return true;
}

bool MeshNode::rayTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance, Fixed limit,
                       bool firstHitOnly, Vec3* normal) {
    const std::uint32_t mode = collisionMode();
    // Box mode must match the whole value, while triangle mode is a single bit that may come with
    // others.
    if (mode == CollisionMode::kBox) {
        Vec3 hit, faceNormal;
        if (!intersectRayBox(worldBox, start, direction, hit, &faceNormal)) return false;
        const Fixed d = lengthOf(hit - start);
        // maxDistance is inclusive and limit exclusive: with 100 and 40, a hit at 39 counts and
        // one at 40 does not. Passing the nearest distance so far as limit therefore keeps the
        // earlier of two equal hits. The outputs are written only after this test.
        if (d > maxDistance || !(d < limit)) return false;
        distance = d;
        point = hit;
        if (normal != nullptr) *normal = faceNormal;
        return true;
    }
    if ((mode & CollisionMode::kTriangles) != 0)
        return triangleTest(start, direction, maxDistance, point, distance, limit, firstHitOnly, normal);
    return false;
}

bool MeshNode::triangleTest(Vec3 start, Vec3 direction, Fixed maxDistance, Vec3& point, Fixed& distance,
                            Fixed limit, bool firstHitOnly, Vec3* normal) {
    if (m_vertices == nullptr || m_indices == nullptr || m_vertices->positions == nullptr) return false;
    Vec3 boxHit;
    // The box is a cheap filter: a ray that misses it, or meets it outside the distance limits,
    // never reaches the triangle loop.
    if (!intersectRayBox(worldBox, start, direction, boxHit)) return false;
    const Fixed boxDistance = lengthOf(boxHit - start);
    if (boxDistance > maxDistance || !(boxDistance < limit)) return false;

    const bool dynamic = isDynamic();
    Matrix4 q = Matrix4::identity();
    Vec3 localStart = start;
    Vec3 localDirection = direction;
    // For a dynamic node the ray is moved into the space of the stored positions, which saves
    // transforming each vertex. The direction is only rotated, since a translation would bend it.
    // Other nodes are tested with the world ray as it is.
    if (dynamic) {
        q = Matrix4::multiply(inverseRestWorld, world);
        const Matrix4 qi = FixedMath::invertRigid(q);
        localStart = FixedMath::transformPoint(qi, start);
        Vec3::rotate(localDirection, qi, direction);
    }

    m_vertices->beginEdit(1);
    m_indices->beginEdit(1);
    const Vec3* positions = m_vertices->positions;
    const std::uint16_t* indices = m_indices->indices;
    Fixed best = kFarAway;
    Vec3 localHit, keptNormal;
    for (std::uint32_t i = 0; i + 2 < m_indexCount; i += 3) {
        Fixed u, v, t;
        Vec3 triangleNormal;
        if (!intersectRayTriangle(positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]],
                                  localStart, localDirection, u, v, t, normal != nullptr ? &triangleNormal : nullptr))
            continue;
        // Hits at or behind the start are dropped, and the first of equal ones stays: for t of 5,
        // 3, 3 and 8 the second triangle wins.
        if (!(t.raw > 0) || !(t < best)) continue;
        best = t;
        localHit = localStart + localDirection.scale(t);
        keptNormal = triangleNormal;
        // Takes the first hit in index order, which need not be the nearest. Leaving by break
        // rather than return lets both endEdit calls run.
        if (firstHitOnly) break;
    }
    m_indices->endEdit();
    m_vertices->endEdit();
    if (best == kFarAway) return false;

    Vec3 worldHit = localHit;
    Vec3 worldNormal = keptNormal;
    if (dynamic) {
        worldHit = FixedMath::transformPoint(q, localHit);
        Vec3::rotate(worldNormal, q, keptNormal);
    }
    // t counts lengths of the direction vector, so the distance is measured again between world
    // points before the limits are applied.
    const Fixed d = lengthOf(worldHit - start);
    if (d > maxDistance || !(d < limit)) return false;
    point = worldHit;
    distance = d;
    if (normal != nullptr) *normal = worldNormal;
    return true;
}

void SkinnedMeshNode::release() {
    m_skinCount = 0;
    heapDeleteArray(m_skinIndices);
    heapDeleteArray(m_restPositions);
    heapDeleteArray(m_weights);
    m_skinIndices = nullptr;
    m_restPositions = nullptr;
    m_weights = nullptr;
    MeshNode::release();
}

bool SkinnedMeshNode::read(FileStream& stream) {
    SkinnedMeshNode::release();
    if (!MeshNode::read(stream)) return false;
    const std::uint16_t count = stream.readU16();
    if (count == 0) return true;
    // Six bytes an entry: a 2-byte index and a 4-byte weight. The file holds all the indices first
    // and then all the weights, so the two reading loops cannot be merged.
    if (!SceneRead::fits(stream, count, 6)) {
        SkinnedMeshNode::release();
        return false;
    }
    m_skinIndices = heapNewArray<std::uint16_t>(count);
    m_restPositions = heapNewArray<Vec3>(count);
    m_weights = heapNewArray<Fixed>(count);
    if (m_skinIndices == nullptr || m_restPositions == nullptr || m_weights == nullptr) {
        SkinnedMeshNode::release();
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) m_skinIndices[i] = stream.readU16();
    for (std::uint16_t i = 0; i < count; ++i) m_weights[i] = SceneRead::readFixed(stream);

    // Entries that name a vertex the buffer does not have (or a mesh whose geometry was
    // dropped) would write out of bounds each draw: they are left out.
    std::uint16_t kept = 0;
    if (m_vertices != nullptr && m_vertices->positions != nullptr && m_vertices->beginEdit(1)) {
        // Packs the valid entries to the front; kept never passes i, so nothing unread is
        // overwritten. With 4 vertices, indices 2, 9, 3 become 2, 3 with their own weights.
        for (std::uint16_t i = 0; i < count; ++i) {
            if (m_skinIndices[i] >= m_vertexCount) continue;
            m_skinIndices[kept] = m_skinIndices[i];
            m_weights[kept] = m_weights[i];
            // Kept apart because skin overwrites the buffer; starting from its last result would
            // add up the movement from draw to draw.
            m_restPositions[kept] = m_vertices->positions[m_skinIndices[i]];
            ++kept;
        }
        m_vertices->endEdit();
    }
    m_skinCount = kept;
    return true;
}

// Mixes the parent's movement kp and the node's own kn by weight, then undoes kn because the draw
// applies it again. With r at x = 0, w = 0.25, kp moving x by 8 and kn by 4, the mix is 6 + 1 = 7,
// stored as 3 and drawn at 7. Vertices outside the skin list follow the node alone.
void SkinnedMeshNode::skin(const Matrix4& kp, const Matrix4& kn) {
    const Matrix4 ki = FixedMath::invertRigid(kn);
    const Matrix4 kf = Matrix4::multiply(kp, ki);
    if (m_vertices->positions == nullptr || !m_vertices->beginEdit(0)) return;
    Vec3* positions = m_vertices->positions;
    for (std::uint16_t i = 0; i < m_skinCount; ++i) {
        const Vec3 r = m_restPositions[i];
        const Fixed w = m_weights[i];
        // At weight 0 only the parent counts, so the combined matrix kf does the work in one
        // transform.
        if (w.raw != 0) {
            const Vec3 byParent = FixedMath::transformPoint(kp, r).scale(kFixedOne - w);
            const Vec3 byNode = FixedMath::transformPoint(kn, r).scale(w);
            positions[m_skinIndices[i]] = FixedMath::transformPoint(ki, byParent + byNode);
        } else {
            positions[m_skinIndices[i]] = FixedMath::transformPoint(kf, r);
        }
    }
    m_vertices->endEdit();
}

bool SkinnedMeshNode::render(Device3D* device, const Camera* camera, RenderStateCache* cache) {
    if (device == nullptr || !canDraw(camera)) return false;
    const Matrix4 kn = Matrix4::multiply(inverseRestWorld, world);
    // The type test makes the cast below valid. When a condition fails, the positions stay as they
    // are and the mesh moves rigidly with its node.
    if (parentIndex() != 0 && parent != nullptr && parent->isA(NodeType::kTransform) && m_skinCount > 0) {
        const auto* p = static_cast<const TransformNode*>(parent);
        skin(Matrix4::multiply(p->inverseRestWorld, p->world), kn);
    }
    device->setMatrix(kMatrixWorld, kn);
    submit(device, cache);
    return true;
}
