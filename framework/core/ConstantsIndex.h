#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

// One line of "game_consts.txt": a number entry (four values, the game reads the fourth), a
// text entry (text set, values 0), or a group whose children are the deeper lines below it.
// The tree owns names, texts and children; the game reads text and the values directly.
struct ConstantsNode {
    ConstantsNode* parent = nullptr;   // none for the root
    char* name = nullptr;              // engine heap; null until set
    char* text = nullptr;              // engine heap; null for a number entry
    Fixed value1, value2, value3, value4;
    std::uint32_t childCount = 0;
    std::uint32_t childCapacity = 0;
    ConstantsNode** children = nullptr;   // engine heap, childCount nodes in file order

    ConstantsNode() = default;
    ~ConstantsNode() { clear(); }
    ConstantsNode(const ConstantsNode&) = delete;
    ConstantsNode& operator=(const ConstantsNode&) = delete;

    // Frees name, text and every child; the node is as constructed afterwards, parent kept.
    void clear();
    // Set the entry's name and text, or name and the four values. Return false when the heap
    // has no room; the node keeps no half-made text then.
    bool initText(const char* entryName, const char* entryText);
    bool initNumbers(const char* entryName, const Fixed values[4]);
    // Replaces the name (null frees it). Returns false when the heap has no room.
    bool setName(const char* newName);
    // Appends child (which this node then owns and parents). Returns false when the heap has
    // no room; the child is not taken then.
    bool addChild(ConstantsNode* child);
    // The last child, or null when there is none.
    ConstantsNode* lastChild() const { return childCount > 0 ? children[childCount - 1] : nullptr; }
};

// The index of the constants tree's leaves by name: 80 chained buckets.
//
// A name's bucket is the sum of its bytes taken as signed, modulo the bucket count, while the
// comparison ignores ASCII case. So "Gravity" finds a leaf named "gravity" only when the two
// sums share a bucket: keys are meant to be looked up in the file's own case, and the game's
// keys are written that way.
class ConstantsIndex {
public:
    static constexpr std::uint32_t kBucketCount = 80;

    ConstantsIndex() = default;
    ~ConstantsIndex() { clear(); }
    ConstantsIndex(const ConstantsIndex&) = delete;
    ConstantsIndex& operator=(const ConstantsIndex&) = delete;

    // Makes bucketCount empty buckets (after clear). Returns false when bucketCount is 0 or
    // the heap has no room; the index is empty then.
    bool init(std::uint32_t bucketCount = kBucketCount);
    // Frees every bucket and name copy. Safe to repeat.
    void clear();

    // The bucket of name among bucketCount buckets; 0 for null or no buckets.
    static std::uint32_t hash(const char* name, std::uint32_t bucketCount);
    // Adds leaf under its name unless an equal name (ignoring case) is in its bucket already:
    // the first leaf in file order wins. Returns false when nothing was added.
    bool insert(const char* name, const ConstantsNode* leaf);

    // The fourth value of the leaf of that name; 0 when there is none or name is null. *found
    // (when given) says which.
    Fixed lookupValue(const char* name, bool* found = nullptr) const;
    // The leaf of that name (its text is null for a number entry), or null; *found likewise.
    const ConstantsNode* lookupNode(const char* name, bool* found = nullptr) const;

    std::uint32_t bucketCount() const { return m_bucketCount; }

private:
    struct Entry {
        char* name = nullptr;   // engine heap; null in an unused head
        const ConstantsNode* leaf = nullptr;
        Entry* next = nullptr;  // engine heap
    };

    Entry* m_heads = nullptr;   // engine heap, m_bucketCount heads
    std::uint32_t m_bucketCount = 0;
};
