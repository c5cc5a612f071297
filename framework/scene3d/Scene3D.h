#pragma once

#include <cstdint>

#include "framework/math/BoundingBox.h"
#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/MaterialTable.h"
#include "framework/scene3d/SceneNodeList.h"

class Camera;
class Device3D;
class FileStream;
class Material;
class RenderStateCache;
class RenderableNode;
class ResourceManager;
class SceneNode;
struct DebugProjection;

// A 3D scene from one ".nxf" file: a material table and a flat array of typed nodes that form a
// hierarchy through parent and child indices. Node i is the node read i-th from the file; the
// name index maps node names to their indices and material names ("%Material%" + lower-cased
// name) to material indices. Four lists keep the nodes that ray picks test (collision), that
// draw (render, ordered by blend mode and material), the cameras and the particle emitters.
//
// File (little-endian, no signature): U16 material count, the material records, U16 node count,
// then per node STR name, U32 NodeTypeId and the class record.
//
// Hostile files: counts are checked against the bytes left before anything is allocated; a
// node that cannot be read ends the node list there, and the slots after it stay empty (node
// count counts only the nodes made). The hierarchy walks visit a child only when its index is
// above its parent's, below the node count and its node exists, and visit each node once.
class Scene3D {
public:
    static constexpr Fixed kPickLimit = Fixed::fromRaw(0x7fff0000);   // 32767.0, the game's limit

    Scene3D() = default;
    Scene3D(const Scene3D&) = delete;
    Scene3D& operator=(const Scene3D&) = delete;

    // The rest pose for node index and everything below it, under parentWorld (null: none).
    virtual void applyRestPose(std::uint16_t index, const Matrix4* parentWorld);
    virtual ~Scene3D();
    virtual bool isLoaded() const { return m_loaded; }
    // Loads the file (source 0) with its textures under textureDirectory ("" for none) shared
    // through cache, or through the scene's own name index when cache is null. Returns false,
    // empty, when the file is missing or does not open or textureDirectory is null; a file
    // that ends early loads the nodes before the end and returns true.
    virtual bool load(const char* fileName, const char* textureDirectory, ResourceManager* cache);
    // Frees everything; safe to repeat. Returns true.
    virtual bool unload();
    // The walk of applyRestPose with each transform node's updatePose: the animated transforms
    // become world matrices (static nodes keep theirs).
    virtual void updateHierarchy(std::uint16_t index, const Matrix4* parentWorld);
    // Draws the render list in order, then the emitters. When output is given, every node whose
    // render drew is stored at the next place of it (room for every renderable node).
    virtual void draw(Device3D* device, const Camera* camera, RenderStateCache* cache, RenderableNode** output);
    // Debug outlines of the collision nodes: geometry nodes with the collision bit 2 or 4 as
    // their world boxes, collision boxes as their oriented boxes.
    virtual void drawBounds3D(std::uint32_t colour);
    // The same onto a surface through projection.
    virtual void drawBounds2D(const DebugProjection& projection, std::uint32_t colour);

    // Every transform node back to its rest pose.
    void resetPose();
    // The nearest collision node hit by the segment from -> to, below limit; writes the hit
    // point, its distance and (when asked) the normal. Returns null when nothing is hit (the
    // outputs are then untouched).
    SceneNode* rayPick(Vec3 from, Vec3 to, Vec3& point, Fixed& distance, Fixed limit, bool firstHitOnly,
                       Vec3* normal);
    // Each emitter node's emitter runs one step at the node's world position.
    void updateEmitters();
    // bounds := the origin and every transform node's world box.
    void computeBounds();

    // The index of a node or "%Material%" name. Returns false when absent.
    bool nodeIndex(const char* name, std::uint16_t& index) const;
    // The node of that name, or null when the name is absent or its index holds no node.
    SceneNode* node(const char* name) const;
    // Node i, or null when i is not below the node count.
    SceneNode* nodeAt(std::uint16_t i) const { return i < m_nodeCount ? m_nodes[i] : nullptr; }
    std::uint16_t nodeCount() const { return m_nodeCount; }
    // The material table, or null while nothing is loaded.
    MaterialTable* materials() const { return m_materials; }
    std::uint16_t materialCount() const { return m_materialCount; }
    // Material i, or null when i (as 16 bits) is not below the material count.
    Material* material(std::uint16_t i) const { return m_materials != nullptr ? m_materials->material(i) : nullptr; }
    ResourceManager* nameIndex() const { return m_nameIndex; }
    const BoundingBox& bounds() const { return m_bounds; }
    const SceneNodeList& collisionList() const { return m_collisionList; }
    const SceneNodeList& renderList() const { return m_renderList; }
    const SceneNodeList& cameraList() const { return m_cameraList; }
    const SceneNodeList& emitterList() const { return m_emitterList; }

    // How the next load makes its material table (default: the table of Materials).
    void setMaterialTableMaker(MaterialTableMaker maker) { m_makeMaterials = maker; }

private:
    enum class Walk { Rest, Update };
    void walk(std::uint16_t index, const Matrix4* parentWorld, Walk kind);
    bool readNodes(FileStream& stream, std::uint16_t count);
    void buildLists();
    void insertByRenderOrder(RenderableNode* node);

    bool m_loaded = false;
    ResourceManager* m_nameIndex = nullptr;     // owned, engine heap
    ResourceManager* m_sharedCache = nullptr;   // not owned
    MaterialTableMaker m_makeMaterials = makeMaterialArrayTable;
    MaterialTable* m_materials = nullptr;       // owned, engine heap
    std::uint16_t m_materialCount = 0;
    SceneNode** m_nodes = nullptr;              // engine heap; m_nodeCount made nodes
    std::uint16_t m_nodeCount = 0;
    BoundingBox m_bounds;
    SceneNodeList m_collisionList;
    SceneNodeList m_renderList;
    SceneNodeList m_cameraList;
    SceneNodeList m_emitterList;

    // Scratch of the hierarchy walks, sized at load so that a walk never allocates: a stack of
    // pending nodes and a per-node mark of the walk that last reached it.
    struct PendingNode {
        std::uint16_t index;
        const Matrix4* parentWorld;
    };
    PendingNode* m_walkStack = nullptr;
    std::uint32_t* m_walkMarks = nullptr;
    std::uint32_t m_walkNumber = 0;
};
