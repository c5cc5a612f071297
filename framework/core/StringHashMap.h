#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/EngineHeap.h"
#include "platform/StringKey.h"

template <class V>
class StringHashMap;

// One entry of a map: its own copy of the key, the value and the bucket it lives in.
template <class V>
struct StringHashEntry {
    StringKey key;
    V value{};
    std::uint32_t bucketIndex = 0;
};

// Entries of one bucket are a doubly linked list in insertion order.
template <class V>
struct StringHashNode {
    StringHashEntry<V> entry;
    StringHashNode* next = nullptr;
    StringHashNode* previous = nullptr;
};

template <class V>
struct StringHashBucket {
    std::uint32_t nodeCount = 0;
    StringHashNode<V>* first = nullptr;
    StringHashNode<V>* last = nullptr;
};

// A place in a map: ascending bucket index, and insertion order within a bucket. Two
// iterators are equal when they stand on the same node (both ends are equal).
template <class V>
struct StringHashIterator {
    std::int32_t bucketIndex = -1;   // -1 at the end
    StringHashNode<V>* node = nullptr;
    const StringHashMap<V>* map = nullptr;

    // An iterator at node (the end for null).
    static StringHashIterator make(const StringHashMap<V>* map, StringHashNode<V>* node) {
        if (node == nullptr) return {-1, nullptr, map};
        return {static_cast<std::int32_t>(node->entry.bucketIndex), node, map};
    }

    bool atEnd() const { return node == nullptr; }
    bool equals(const StringHashIterator& other) const { return node == other.node; }
    // The value here; V{} (0 or null) at the end.
    V value() const { return node != nullptr ? node->entry.value : V{}; }
    // The key's text here; null at the end.
    const char* keyText() const { return node != nullptr ? node->entry.key.text() : nullptr; }

    // Moves to the following entry, or to the end.
    void next();
};

// A chained hash map from text keys to one value (an integer or a pointer it does not own),
// with a fixed 128 buckets and no rehashing. Keys are compared exactly, letter case included.
// The map keeps copies of its keys; values are never touched, so owners that keep owned
// objects as values free them before clear.
//
// Nodes come from the engine heap. When the heap refuses one, insert stores nothing and says
// so; the map stays as it was.
template <class V>
class StringHashMap {
public:
    static constexpr std::uint32_t kBucketCount = 128;

    StringHashMap();
    ~StringHashMap();
    StringHashMap(const StringHashMap&) = delete;
    StringHashMap& operator=(const StringHashMap&) = delete;

    // False when the bucket array could not be had: such a map stores nothing and finds nothing.
    bool usable() const { return m_buckets != nullptr; }
    std::uint32_t count() const { return m_count; }
    std::uint32_t bucketCount() const { return kBucketCount; }

    static std::uint32_t bucketOf(const StringKey& key) { return StringKey::hashOf(key) % kBucketCount; }

    // Stores value under key. Returns the value stored before when the key was present (the
    // first key copy is kept), else the value passed in. *stored (when given) is false when
    // nothing could be stored: an unusable map, an invalid key or no room on the heap.
    V insert(StringKey key, V value, bool* stored = nullptr);
    // The value of key, or V{} (0 or null) when absent.
    V lookup(StringKey key) const;
    StringHashIterator<V> find(StringKey key) const;
    StringHashIterator<V> begin() const { return StringHashIterator<V>::make(this, firstNode()); }
    StringHashIterator<V> end() const { return StringHashIterator<V>::make(this, nullptr); }

    // Removes the entry at it and moves it on to the following entry, so a loop may remove
    // while it walks. Returns false (and changes nothing) at the end.
    bool remove(StringHashIterator<V>& it);
    // Removes every entry; the values are not touched.
    void clear();

private:
    friend struct StringHashIterator<V>;

    StringHashNode<V>* firstNode() const;
    StringHashNode<V>* findNode(const StringKey& key) const;

    StringHashBucket<V>** m_buckets = nullptr;   // kBucketCount slots, null for an empty bucket
    std::uint32_t m_count = 0;
};

template <class V>
void StringHashIterator<V>::next() {
    if (node == nullptr || map == nullptr || map->m_buckets == nullptr) {
        *this = make(map, nullptr);
        return;
    }
    if (node->next != nullptr) {
        node = node->next;
        return;
    }
    for (std::uint32_t b = static_cast<std::uint32_t>(bucketIndex) + 1; b < StringHashMap<V>::kBucketCount; ++b) {
        const StringHashBucket<V>* bucket = map->m_buckets[b];
        if (bucket != nullptr && bucket->nodeCount != 0) {
            bucketIndex = static_cast<std::int32_t>(b);
            node = bucket->first;
            return;
        }
    }
    *this = make(map, nullptr);
}

template <class V>
StringHashMap<V>::StringHashMap() {
    m_buckets = heapNewArray<StringHashBucket<V>*>(kBucketCount);
}

template <class V>
StringHashMap<V>::~StringHashMap() {
    clear();
    heapDeleteArray(m_buckets);
}

template <class V>
StringHashNode<V>* StringHashMap<V>::findNode(const StringKey& key) const {
    if (m_buckets == nullptr) return nullptr;
    const StringHashBucket<V>* bucket = m_buckets[bucketOf(key)];
    if (bucket == nullptr) return nullptr;
    for (StringHashNode<V>* n = bucket->first; n != nullptr; n = n->next)
        if (StringKey::equal(n->entry.key, key)) return n;
    return nullptr;
}

template <class V>
StringHashNode<V>* StringHashMap<V>::firstNode() const {
    if (m_buckets == nullptr || m_count == 0) return nullptr;
    for (std::uint32_t b = 0; b < kBucketCount; ++b)
        if (m_buckets[b] != nullptr && m_buckets[b]->nodeCount != 0) return m_buckets[b]->first;
    return nullptr;
}

template <class V>
V StringHashMap<V>::insert(StringKey key, V value, bool* stored) {
    if (stored != nullptr) *stored = false;
    if (m_buckets == nullptr || !key.valid()) return value;
    if (StringHashNode<V>* present = findNode(key)) {
        const V old = present->entry.value;
        present->entry.value = value;
        if (stored != nullptr) *stored = true;
        return old;
    }
    const std::uint32_t b = bucketOf(key);
    StringHashBucket<V>* bucket = m_buckets[b];
    const bool newBucket = bucket == nullptr;
    if (newBucket) {
        bucket = heapNew<StringHashBucket<V>>();
        if (bucket == nullptr) return value;
    }
    auto* node = heapNew<StringHashNode<V>>();
    if (node != nullptr) {
        node->entry.key = static_cast<StringKey&&>(key);
        if (!node->entry.key.valid()) {
            heapDelete(node);
            node = nullptr;
        }
    }
    if (node == nullptr) {
        if (newBucket) heapDelete(bucket);
        return value;
    }
    node->entry.value = value;
    node->entry.bucketIndex = b;
    node->previous = bucket->last;
    if (bucket->last != nullptr)
        bucket->last->next = node;
    else
        bucket->first = node;
    bucket->last = node;
    bucket->nodeCount += 1;
    m_buckets[b] = bucket;
    m_count += 1;
    if (stored != nullptr) *stored = true;
    return value;
}

template <class V>
V StringHashMap<V>::lookup(StringKey key) const {
    const StringHashNode<V>* n = findNode(key);
    return n != nullptr ? n->entry.value : V{};
}

template <class V>
StringHashIterator<V> StringHashMap<V>::find(StringKey key) const {
    return StringHashIterator<V>::make(this, findNode(key));
}

template <class V>
bool StringHashMap<V>::remove(StringHashIterator<V>& it) {
    StringHashNode<V>* node = it.node;
    if (node == nullptr || m_buckets == nullptr || it.map != this) return false;
    const std::uint32_t b = node->entry.bucketIndex;
    StringHashBucket<V>* bucket = m_buckets[b];
    if (bucket == nullptr) return false;
    it.next();
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        bucket->first = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        bucket->last = node->previous;
    bucket->nodeCount -= 1;
    heapDelete(node);
    m_count -= 1;
    if (bucket->nodeCount == 0) {
        heapDelete(bucket);
        m_buckets[b] = nullptr;
    }
    return true;
}

template <class V>
void StringHashMap<V>::clear() {
    if (m_buckets == nullptr) return;
    for (std::uint32_t b = 0; b < kBucketCount; ++b) {
        StringHashBucket<V>* bucket = m_buckets[b];
        if (bucket == nullptr) continue;
        for (StringHashNode<V>* n = bucket->first; n != nullptr;) {
            StringHashNode<V>* following = n->next;
            heapDelete(n);
            n = following;
        }
        heapDelete(bucket);
        m_buckets[b] = nullptr;
    }
    m_count = 0;
}
