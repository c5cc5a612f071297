/*
 * Keeps a doubly linked list in which append and prepend both go through insertBefore, so the end
 * pointers and the count change together there. freeAll releases the entries but leaves the nodes
 * alone.
 */
#include "framework/scene3d/SceneNodeList.h"

#include "platform/EngineHeap.h"

void SceneNodeList::append(SceneNode* node) { insertBefore(nullptr, node); }

void SceneNodeList::prepend(SceneNode* node) { insertBefore(m_first, node); }

void SceneNodeList::insertBefore(Entry* entry, SceneNode* node) {
    Entry* added = heapNew<Entry>();
    if (added == nullptr) return;
    added->node = node;
    if (entry == nullptr) {
        added->previous = m_last;
        // An empty list has no last entry, so the new one becomes first as well.
        if (m_last != nullptr) m_last->next = added;
        else m_first = added;
        m_last = added;
    } else {
        added->next = entry;
        added->previous = entry->previous;
        if (entry->previous != nullptr) entry->previous->next = added;
        else m_first = added;
        entry->previous = added;
    }
    ++m_count;
}

void SceneNodeList::freeAll() {
    Entry* e = m_first;
    while (e != nullptr) {
        // The link is read before its entry is freed.
        Entry* next = e->next;
        heapDelete(e);
        e = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
}
