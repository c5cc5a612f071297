/*
 * Loads a scene from a stream into a material table and a flat array of nodes, then poses, picks
 * and draws those nodes. Loading has a fixed order: materials come first because nodes check their
 * material index against the count, then the nodes, the rest pose, the bounds and last the four
 * lists. Drawing, picking, emitter steps and debug outlines go through those lists, while pose
 * updates walk the child indices from a given node. All of it lives until unload, which load runs
 * first and again when it fails part way.
 */
#include "framework/scene3d/Scene3D.h"

#include <cstring>

#include "framework/core/FileHelpers.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ShortString.h"
#include "framework/scene3d/DebugDraw.h"
#include "framework/scene3d/EmitterNode.h"
#include "framework/scene3d/MeshNode.h"
#include "framework/scene3d/SceneRead.h"
#include "framework/scene3d/TransformNode.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

namespace {

// The smallest records the counts can stand for: a material is at least an absent name, the
// kept byte and words and a layer count; a node at least an absent name and its id.
constexpr std::uint64_t kMinMaterialBytes = 1 + 1 + 16 + 1;
constexpr std::uint64_t kMinNodeBytes = 1 + 4;

// The count is an argument, so it has already been read when the body measures the bytes left.
// With 50 bytes left and 5 per node, a count of 1000 becomes 10. The cast loses no bits, because
// the quotient is then below a 16-bit count.
std::uint16_t boundedCount(FileStream& stream, std::uint16_t count, std::uint64_t itemBytes) {
    const auto most = static_cast<std::uint64_t>(SceneRead::bytesLeft(stream)) / itemBytes;
    return count <= most ? count : static_cast<std::uint16_t>(most);
}

// Ids must match exactly here, not by mask, so an id with extra bits makes nothing. RenderableNode
// has no case because it is abstract. A null from heapNew ends the node list just as an unknown id
// does.
SceneNode* makeNode(NodeTypeId id) {
    switch (id) {
        case NodeType::kHierarchy: return heapNew<HierarchyNode>();
        case NodeType::kTransform: return heapNew<TransformNode>();
        case NodeType::kCamera: return heapNew<CameraNode>();
        case NodeType::kCollisionBox: return heapNew<CollisionBoxNode>();
        case NodeType::kEmitter: return heapNew<EmitterNode>();
        case NodeType::kGeometry: return heapNew<GeometryNode>();
        case NodeType::kMesh: return heapNew<MeshNode>();
        case NodeType::kSkinnedMesh: return heapNew<SkinnedMeshNode>();
        default: return nullptr;   // its record cannot be skipped: the node list ends here
    }
}

}  // namespace

Scene3D::~Scene3D() { Scene3D::unload(); }

// The lists go first because their entries point at the nodes. The name index goes last, since
// nodes loaded without a shared cache hold it as their resourceCache. Pointers and counts return
// to null and 0, the state from which load starts.
bool Scene3D::unload() {
    m_loaded = false;
    m_collisionList.freeAll();
    m_renderList.freeAll();
    m_cameraList.freeAll();
    m_emitterList.freeAll();
    // The materials give their names and textures back to the name index, so it must outlive them.
    heapDelete(m_materials);
    m_materials = nullptr;
    m_materialCount = 0;
    for (std::uint16_t i = 0; i < m_nodeCount; ++i) heapDelete(m_nodes[i]);
    heapDeleteArray(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = 0;
    heapDeleteArray(m_walkStack);
    heapDeleteArray(m_walkMarks);
    m_walkStack = nullptr;
    m_walkMarks = nullptr;
    heapDelete(m_nameIndex);
    m_nameIndex = nullptr;
    m_sharedCache = nullptr;
    m_bounds.reset();
    return true;
}

bool Scene3D::load(const char* fileName, const char* textureDirectory, ResourceManager* cache) {
    unload();
    if (!fileExists(fileName) || textureDirectory == nullptr) return false;
    // Set early, but each failure below calls unload, which clears it again.
    m_loaded = true;
    m_nameIndex = heapNew<ResourceManager>();
    if (m_nameIndex == nullptr || !m_nameIndex->init()) {
        unload();
        return false;
    }
    // Stored after the unload above, which would clear it, and before readNodes, which hands it to
    // the nodes.
    m_sharedCache = cache;
    FileStream* stream = FileStream::open(fileName, "rb", kSourceAny);
    if (stream == nullptr) {
        unload();
        return false;
    }

    const std::uint16_t materialCount = boundedCount(*stream, stream->readU16(), kMinMaterialBytes);
    m_materials = m_makeMaterials != nullptr ? m_makeMaterials() : nullptr;
    if (m_materials == nullptr || !m_materials->create(materialCount, m_nameIndex, cache)) {
        FileStream::close(stream);
        unload();
        return false;
    }
    // Must be set before readNodes, which attaches the table only to nodes whose material index is
    // below this count.
    m_materialCount = materialCount;
    for (std::uint16_t i = 0; i < materialCount; ++i) m_materials->read(*stream, textureDirectory, i);

    const std::uint16_t nodeCount = boundedCount(*stream, stream->readU16(), kMinNodeBytes);
    // Each array has one slot per possible node. m_nodeCount is still 0 here, so the unload after
    // a failed allocation does not touch the unfilled slots.
    if (nodeCount > 0) {
        m_nodes = heapNewArray<SceneNode*>(nodeCount);
        m_walkStack = heapNewArray<PendingNode>(nodeCount);
        m_walkMarks = heapNewArray<std::uint32_t>(nodeCount);
        if (m_nodes == nullptr || m_walkStack == nullptr || m_walkMarks == nullptr) {
            FileStream::close(stream);
            unload();
            return false;
        }
        m_walkNumber = 0;
        readNodes(*stream, nodeCount);
    }

    // Leaves the current walk number in the marks of the nodes it reached. The loop below reads
    // those marks, so no other walk may run between the two.
    applyRestPose(0, nullptr);
    // Nodes the child lists do not reach from node 0 stand at their own rest transform.
    for (std::uint16_t i = 0; i < m_nodeCount; ++i)
        if (m_walkMarks[i] != m_walkNumber || m_walkNumber == 0)
            if (auto* t = dynamic_cast<TransformNode*>(m_nodes[i])) t->applyRestPose(nullptr);
    computeBounds();
    buildLists();
    FileStream::close(stream);
    return true;
}

// Stops at the first record it cannot make or read, since the start of the next one is then
// unknown. load ignores the result, so the nodes before that point still form a scene.
bool Scene3D::readNodes(FileStream& stream, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) {
        ShortString name;
        name.read(&stream);
        const NodeTypeId id = stream.readU32();
        SceneNode* node = makeNode(id);
        if (node == nullptr) return false;
        m_nodes[i] = node;
        // Counted before its record is read, so that unload frees the node even when read fails.
        // After such a failure it stays in the scene with its name and index, but with no material
        // table, no parent pointer and no entry in the name index.
        m_nodeCount = static_cast<std::uint16_t>(i + 1);
        node->setIndex(i);
        node->setName(name.text());
        node->resourceCache = m_sharedCache != nullptr ? m_sharedCache : m_nameIndex;
        if (!node->read(stream)) return false;   // the node keeps what it read; nothing more is read

        if (auto* renderable = dynamic_cast<RenderableNode*>(node)) {
            const std::uint8_t material = renderable->materialIndex();
            if (material != RenderableNode::kNoMaterial && material < m_materialCount)
                renderable->setMaterial(m_materials);
        }
        if (auto* hierarchy = dynamic_cast<HierarchyNode*>(node)) {
            // Parents are stored before their children; any other index gets no parent.
            const std::uint16_t parent = hierarchy->parentIndex();
            // A parent index below i has its node in m_nodes already. Node 0 gets null whatever
            // its record says, as no index is below 0.
            hierarchy->parent = parent < i ? m_nodes[parent] : nullptr;
        }
        // A nameless node cannot be looked up; registering "" would only shadow nothing.
        if (name.text() != nullptr && name.text()[0] != '\0') m_nameIndex->registerIndex(name.text(), i);
    }
    return true;
}

// Goes depth first with its own stack, so a deep hierarchy costs no call stack. A node is marked
// when it is pushed, not when it is popped, so each index enters the stack at most once and
// m_nodeCount slots are enough. A new number per walk saves clearing the marks each time.
void Scene3D::walk(std::uint16_t index, const Matrix4* parentWorld, Walk kind) {
    if (index >= m_nodeCount || m_nodes[index] == nullptr) return;
    if (++m_walkNumber == 0) {   // the marks wrapped: start them afresh
        std::memset(m_walkMarks, 0, sizeof(std::uint32_t) * m_nodeCount);
        m_walkNumber = 1;
    }
    std::int32_t depth = 0;
    m_walkStack[depth++] = {index, parentWorld};
    m_walkMarks[index] = m_walkNumber;
    while (depth > 0) {
        const PendingNode pending = m_walkStack[--depth];
        SceneNode* node = m_nodes[pending.index];
        const Matrix4* childParent = pending.parentWorld;
        auto* hierarchy = dynamic_cast<HierarchyNode*>(node);
        if (hierarchy == nullptr) continue;
        if (auto* transform = dynamic_cast<TransformNode*>(node)) {
            if (kind == Walk::Rest)
                transform->applyRestPose(pending.parentWorld);
            else
                transform->updatePose(pending.parentWorld);
            // Points into the node itself, whose matrix is final before its children are popped. A
            // plain HierarchyNode skips this step and hands its own parent's matrix on.
            childParent = &transform->world;
        }
        // Children go on the stack last first, so they are visited in their stored order. A
        // child must come after its parent and exist, and each node is visited once: a cycle or
        // a node listed under many parents cannot make the walk loop or grow.
        for (std::uint16_t k = hierarchy->childCount(); k-- > 0;) {
            const std::uint16_t c = hierarchy->child(k);
            if (c <= pending.index || c >= m_nodeCount || m_nodes[c] == nullptr) continue;
            // The first parent to reach a child keeps it. If node 0 lists 1 then 2, and both of
            // those list 3, node 1 is popped first and 3 moves with 1.
            if (m_walkMarks[c] == m_walkNumber) continue;
            m_walkMarks[c] = m_walkNumber;
            m_walkStack[depth++] = {c, childParent};
        }
    }
}

void Scene3D::applyRestPose(std::uint16_t index, const Matrix4* parentWorld) { walk(index, parentWorld, Walk::Rest); }

void Scene3D::updateHierarchy(std::uint16_t index, const Matrix4* parentWorld) {
    walk(index, parentWorld, Walk::Update);
}

void Scene3D::resetPose() {
    for (std::uint16_t i = 0; i < m_nodeCount; ++i)
        if (auto* t = dynamic_cast<TransformNode*>(m_nodes[i])) t->resetPose();
}

// load calls this on the rest pose. Pose updates do not, so the bounds follow an animation only
// when this is called again after updateHierarchy.
void Scene3D::computeBounds() {
    m_bounds.reset();
    for (std::uint16_t i = 0; i < m_nodeCount; ++i)
        if (auto* t = dynamic_cast<TransformNode*>(m_nodes[i])) BoundingBox::unite(m_bounds, m_bounds, t->worldBox);
}

void Scene3D::insertByRenderOrder(RenderableNode* node) {
    // Not a sort: an entry is passed only while both the blend mode and the material are at
    // least the entry's, which keeps equal settings together for the render-state cache.
    for (SceneNodeList::Entry* e = m_renderList.first(); e != nullptr; e = e->next) {
        const auto* other = static_cast<const RenderableNode*>(e->node);
        // With an entry of blend 1 and material 5 in the list, a node of blend 2 and material 3
        // goes before it, because 3 is below 5. Equal settings are passed, so such nodes keep
        // their node order.
        if (node->blendMode() >= other->blendMode() && node->materialIndex() >= other->materialIndex()) continue;
        m_renderList.insertBefore(e, node);
        return;
    }
    m_renderList.append(node);
}

// Appends in node order, and only load calls it, so later changes to a collision mode or to
// visibility do not move a node in or out of a list. A geometry node is judged by its collision
// mode alone; the box mask is for the other classes.
void Scene3D::buildLists() {
    for (std::uint16_t i = 0; i < m_nodeCount; ++i) {
        SceneNode* node = m_nodes[i];
        if (node == nullptr) continue;
        if (auto* geometry = dynamic_cast<GeometryNode*>(node)) {
            if (geometry->collisionMode() != CollisionMode::kNone) m_collisionList.append(node);
        } else if (node->isA(NodeType::kCollisionBoxMask)) {
            m_collisionList.append(node);
        }
        if (auto* renderable = dynamic_cast<RenderableNode*>(node))
            if (renderable->isVisible()) insertByRenderOrder(renderable);
        if (node->isA(NodeType::kCamera)) m_cameraList.append(node);
        if (node->isA(NodeType::kEmitter)) m_emitterList.append(node);
    }
}

// The output array gets neither a count nor an end mark, so a caller that must know where the
// entries stop has to clear it first.
void Scene3D::draw(Device3D* device, const Camera* camera, RenderStateCache* cache, RenderableNode** output) {
    std::int32_t stored = 0;
    for (SceneNodeList::Entry* e = m_renderList.first(); e != nullptr; e = e->next) {
        auto* renderable = dynamic_cast<RenderableNode*>(e->node);
        if (renderable == nullptr || !renderable->isA(NodeType::kRenderable)) continue;
        if (renderable->render(device, camera, cache) && output != nullptr) output[stored++] = renderable;
    }
    // Emitters draw after the whole render list, inside one shared begin and end pair, which is
    // skipped when there are none.
    if (m_emitterList.isEmpty()) return;
    ParticleEmitter::beginDraw(device);
    for (SceneNodeList::Entry* e = m_emitterList.first(); e != nullptr; e = e->next)
        if (auto* emitter = dynamic_cast<EmitterNode*>(e->node)) emitter->emitter.draw(device, kFixedOne);
    ParticleEmitter::endDraw(device);
}

// Call it after updateHierarchy, so that the emitters step at the positions of the current pose.
void Scene3D::updateEmitters() {
    for (SceneNodeList::Entry* e = m_emitterList.first(); e != nullptr; e = e->next)
        if (auto* emitter = dynamic_cast<EmitterNode*>(e->node)) emitter->emitter.update(emitter->worldPosition());
}

// Tests every transform node in the collision list; firstHitOnly is passed on to each node's test
// and does not end this loop. The ray test gets a unit direction and the segment's length as
// separate arguments.
SceneNode* Scene3D::rayPick(Vec3 from, Vec3 to, Vec3& point, Fixed& distance, Fixed limit, bool firstHitOnly,
                            Vec3* normal) {
    const Vec3 d = to - from;
    const Fixed length = lengthOf(d);
    Vec3 direction = d;
    direction.normalize();
    SceneNode* result = nullptr;
    Fixed currentLimit = limit;
    for (SceneNodeList::Entry* e = m_collisionList.first(); e != nullptr; e = e->next) {
        auto* transform = dynamic_cast<TransformNode*>(e->node);
        if (transform == nullptr) continue;
        Vec3 candidate;
        if (!transform->rayTest(from, direction, length, candidate, distance, currentLimit, firstHitOnly, normal))
            continue;
        point = candidate;
        // Each hit becomes the limit for the nodes after it. With a limit of 100 and a hit at 40,
        // the next node is tested against 40, so it can replace the result only by being nearer.
        currentLimit = distance;
        result = e->node;
    }
    return result;
}

bool Scene3D::nodeIndex(const char* name, std::uint16_t& index) const {
    if (m_nameIndex == nullptr || name == nullptr) return false;
    std::int32_t found = 0;
    // The name index holds 32-bit values while node indices have 16 bits, so anything outside 0 to
    // 65535 counts as absent. The caller's index is written only on success.
    if (!m_nameIndex->lookupIndex(name, found) || found < 0 || found > 0xFFFF) return false;
    index = static_cast<std::uint16_t>(found);
    return true;
}

SceneNode* Scene3D::node(const char* name) const {
    std::uint16_t index = 0;
    if (!nodeIndex(name, index)) return nullptr;
    return nodeAt(index);
}

// The collision list takes any nonzero mode, but an outline needs bit 2 or 4, so a geometry node
// with mode 1 is listed and not drawn. Collision boxes likewise need the full class id here, where
// the list asks only for the mask.
void Scene3D::drawBounds3D(std::uint32_t colour) {
    for (SceneNodeList::Entry* e = m_collisionList.first(); e != nullptr; e = e->next) {
        if (auto* geometry = dynamic_cast<GeometryNode*>(e->node)) {
            if ((geometry->collisionMode() & (CollisionMode::kBox | CollisionMode::kTriangles)) != 0)
                DebugDraw::box3D(geometry->worldBox.min, geometry->worldBox.max, colour);
        } else if (auto* box = dynamic_cast<CollisionBoxNode*>(e->node)) {
            if (box->isA(NodeType::kCollisionBox)) DebugDraw::orientedBox3D(box->worldOrientedBox, colour);
        }
    }
}

void Scene3D::drawBounds2D(const DebugProjection& projection, std::uint32_t colour) {
    // The same nodes as the 3D outlines: those whose collision mode the ray picks use.
    for (SceneNodeList::Entry* e = m_collisionList.first(); e != nullptr; e = e->next) {
        if (auto* geometry = dynamic_cast<GeometryNode*>(e->node)) {
            if ((geometry->collisionMode() & (CollisionMode::kBox | CollisionMode::kTriangles)) != 0)
                DebugDraw::box2D(projection, geometry->worldBox.min, geometry->worldBox.max, colour);
        } else if (auto* box = dynamic_cast<CollisionBoxNode*>(e->node)) {
            if (box->isA(NodeType::kCollisionBox)) DebugDraw::orientedBox2D(projection, box->worldOrientedBox, colour);
        }
    }
}
