#pragma once

#include <cstdint>

class SceneNode;

// An ordered list of a scene's nodes (not owned), doubly linked, each entry its own heap block.
// An entry that cannot be allocated is simply not added.
class SceneNodeList {
public:
    struct Entry {
        SceneNode* node = nullptr;
        Entry* next = nullptr;
        Entry* previous = nullptr;
    };

    SceneNodeList() = default;
    SceneNodeList(const SceneNodeList&) = delete;
    SceneNodeList& operator=(const SceneNodeList&) = delete;
    ~SceneNodeList() { freeAll(); }

    void append(SceneNode* node);
    void prepend(SceneNode* node);
    // Before entry; into an empty list (or with a null entry) it becomes the last entry.
    void insertBefore(Entry* entry, SceneNode* node);
    void freeAll();

    std::int32_t count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    Entry* first() const { return m_first; }
    Entry* last() const { return m_last; }

private:
    std::int32_t m_count = 0;
    Entry* m_first = nullptr;
    Entry* m_last = nullptr;
};
