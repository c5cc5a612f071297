#pragma once

#include <cstdint>

#include "framework/core/ShortString.h"
#include "framework/scene3d/NodeTypeId.h"

class FileStream;
class ResourceManager;

// The key and value texts a scene file attaches to a node. The program keeps them and never
// looks them up.
class NodePropertyTable {
public:
    NodePropertyTable() = default;
    NodePropertyTable(const NodePropertyTable&) = delete;
    NodePropertyTable& operator=(const NodePropertyTable&) = delete;
    ~NodePropertyTable() { clear(); }

    void clear();
    // Room for capacity pairs, the present ones kept. Returns false for a capacity of 0 or
    // below the count, and when memory runs out (the table is unchanged then).
    bool reserve(std::uint8_t capacity);
    // U8 count, then each key and value as strings. A table that cannot be reserved still
    // consumes its pairs, so the next field reads from its own place. Returns true.
    bool read(FileStream& stream);

    std::uint8_t count() const { return m_count; }
    // Key or value i, or null when i is out of range or the text is absent.
    const char* key(std::uint8_t i) const { return i < m_count ? m_keys[i].text() : nullptr; }
    const char* value(std::uint8_t i) const { return i < m_count ? m_values[i].text() : nullptr; }

private:
    std::uint8_t m_capacity = 0;
    std::uint8_t m_count = 0;
    ShortString* m_keys = nullptr;     // heapNewArray of m_capacity
    ShortString* m_values = nullptr;
};

// The base of every node of a 3D scene: its class id, name, index in the scene and properties.
class SceneNode {
public:
    static constexpr std::uint16_t kNoIndex = 0xFFFF;

    SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;
    virtual ~SceneNode() = default;

    // Copies the text. Returns false for null or a text too long (the name is absent then).
    virtual bool setName(const char* text) { return m_name.assign(text); }
    // The name's text, or null when none is set.
    virtual const char* name() const { return m_name.text(); }
    virtual void setTypeId(NodeTypeId id) { m_typeId = id; }
    virtual NodeTypeId typeId() const { return m_typeId; }
    virtual void setIndex(std::uint16_t index) { m_index = index; }
    virtual std::uint16_t index() const { return m_index; }
    // Reads this class's record (each class after its base's part). Returns false when the
    // stream is at its end before the record, or the record cannot be held (each class says).
    virtual bool read(FileStream& stream);

    bool isA(NodeTypeId mask) const { return NodeType::isA(m_typeId, mask); }

    // Where the node's textures and particle pictures are shared: the scene's cache or its name
    // index. Not owned.
    ResourceManager* resourceCache = nullptr;
    NodePropertyTable properties;

protected:
    NodeTypeId m_typeId = NodeType::kSceneNode;

private:
    ShortString m_name;
    std::uint16_t m_index = kNoIndex;
};

// A node with a parent and children, by their indices in the scene.
class HierarchyNode : public SceneNode {
public:
    HierarchyNode() { m_typeId = NodeType::kHierarchy; }
    ~HierarchyNode() override { freeChildren(); }

    // The scene part, U16 parent index, U16 child count and the child indices. Returns false
    // also when the child list is longer than the file or cannot be allocated.
    bool read(FileStream& stream) override;
    virtual std::uint16_t childCount() const { return m_childCount; }
    std::uint16_t child(std::uint16_t i) const { return i < m_childCount ? m_children[i] : kNoIndex; }
    std::uint16_t parentIndex() const { return m_parentIndex; }

    // Set by the scene loader when the parent index names an earlier node; not owned.
    SceneNode* parent = nullptr;

private:
    void freeChildren();

    std::uint16_t m_parentIndex = 0;
    std::uint16_t m_childCount = 0;
    std::uint16_t* m_children = nullptr;   // engine heap
};
