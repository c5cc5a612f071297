/*
 * Reads the leading parts of a node record: the property texts, then the parent and child indices
 * of hierarchy nodes. Each read runs its base's read first, so the stream stands at the class's
 * own fields when they are taken.
 */
#include "framework/scene3d/SceneNode.h"

#include "framework/scene3d/SceneRead.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

void NodePropertyTable::clear() {
    heapDeleteArray(m_keys);
    heapDeleteArray(m_values);
    m_keys = m_values = nullptr;
    m_capacity = m_count = 0;
}

// Both new arrays are allocated and filled before the old ones are freed, so a failed allocation
// leaves the present pairs in place.
bool NodePropertyTable::reserve(std::uint8_t capacity) {
    if (capacity == 0 || capacity < m_count) return false;
    auto* keys = heapNewArray<ShortString>(capacity);
    auto* values = heapNewArray<ShortString>(capacity);
    if (keys == nullptr || values == nullptr) {
        heapDeleteArray(keys);
        heapDeleteArray(values);
        return false;
    }
    for (std::uint8_t i = 0; i < m_count; ++i) {
        keys[i].assignFrom(m_keys[i]);
        values[i].assignFrom(m_values[i]);
    }
    heapDeleteArray(m_keys);
    heapDeleteArray(m_values);
    m_keys = keys;
    m_values = values;
    m_capacity = capacity;
    return true;
}

bool NodePropertyTable::read(FileStream& stream) {
    clear();
    const std::uint8_t n = stream.readU8();
    const bool held = reserve(n);
    for (std::uint8_t i = 0; i < n; ++i) {
        if (held) {
            m_keys[i].read(&stream);
            m_values[i].read(&stream);
        } else {
            ShortString skipped;
            skipped.read(&stream);
            skipped.read(&stream);
        }
    }
    // The count is raised only after all pairs are read. A count of 0 makes reserve fail, which
    // leaves an empty table.
    if (held) m_count = n;
    return true;
}

bool SceneNode::read(FileStream& stream) {
    if (stream.atEnd()) return false;
    return properties.read(stream);
}

void HierarchyNode::freeChildren() {
    heapDeleteArray(m_children);
    m_children = nullptr;
    m_childCount = 0;
}

bool HierarchyNode::read(FileStream& stream) {
    if (!SceneNode::read(stream)) return false;
    freeChildren();
    m_parentIndex = stream.readU16();
    const std::uint16_t count = stream.readU16();
    if (count == 0) return true;
    // Checked before allocating: 65535 children need 131070 bytes in the stream. m_childCount is
    // set last, so a failed read leaves a node without children.
    if (!SceneRead::fits(stream, count, 2)) return false;
    m_children = heapNewArray<std::uint16_t>(count);
    if (m_children == nullptr) return false;
    for (std::uint16_t i = 0; i < count; ++i) m_children[i] = stream.readU16();
    m_childCount = count;
    return true;
}
