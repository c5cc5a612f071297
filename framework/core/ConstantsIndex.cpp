/*
 * Builds the nodes of the constants tree and finds its leaves by name through a chained hash
 * table. A node owns heap copies of its strings and the children handed to addChild, while the
 * index copies the names but only points at the leaves, so lookups hold good only while the tree
 * lives. init has to succeed before insert can add anything.
 */
#include "framework/core/ConstantsIndex.h"

#include <cstring>

#include "platform/EngineHeap.h"
#include "platform/StringUtil.h"

namespace {

// A copy of text on the engine heap, or null (for null text or no room).
char* copyText(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = heapNewArray<char>(size);
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

void ConstantsNode::clear() {
    // The child's destructor calls clear in turn, so the whole subtree goes with it.
    for (std::uint32_t i = 0; i < childCount; ++i) heapDelete(children[i]);
    heapDeleteArray(children);
    heapDeleteArray(name);
    heapDeleteArray(text);
    children = nullptr;
    childCount = 0;
    childCapacity = 0;
    name = nullptr;
    text = nullptr;
    value1 = value2 = value3 = value4 = Fixed{};
}

bool ConstantsNode::setName(const char* newName) {
    // The copy is made before the old name is freed, so a failed allocation keeps the old name,
    // and newName may even point into it.
    char* copy = copyText(newName);
    if (newName != nullptr && copy == nullptr) return false;
    heapDeleteArray(name);
    name = copy;
    return true;
}

bool ConstantsNode::initText(const char* entryName, const char* entryText) {
    // A null text becomes an empty one, so a text entry has non-null text. Both copies exist
    // before the old text goes, so a failure changes neither name nor text.
    char* copy = copyText(entryText != nullptr ? entryText : "");
    if (copy == nullptr || !setName(entryName)) {
        heapDeleteArray(copy);
        return false;
    }
    heapDeleteArray(text);
    text = copy;
    value1 = value2 = value3 = value4 = Fixed{};
    return true;
}

bool ConstantsNode::initNumbers(const char* entryName, const Fixed values[4]) {
    if (!setName(entryName)) return false;
    value1 = values[0];
    value2 = values[1];
    value3 = values[2];
    value4 = values[3];
    return true;
}

bool ConstantsNode::addChild(ConstantsNode* child) {
    if (child == nullptr) return false;
    if (childCount == childCapacity) {
        // Doubling rather than one slot at a time: a long file must not cost a copy per line.
        const std::uint32_t capacity = childCapacity == 0 ? 4 : childCapacity * 2;
        // Doubling 2147483648 wraps to 0, which is refused here.
        if (capacity <= childCapacity) return false;
        auto* grown = heapNewArray<ConstantsNode*>(capacity);
        if (grown == nullptr) return false;
        for (std::uint32_t i = 0; i < childCount; ++i) grown[i] = children[i];
        heapDeleteArray(children);
        children = grown;
        childCapacity = capacity;
    }
    child->parent = this;
    children[childCount++] = child;
    return true;
}

bool ConstantsIndex::init(std::uint32_t bucketCount) {
    clear();
    if (bucketCount == 0) return false;
    m_heads = heapNewArray<Entry>(bucketCount);
    if (m_heads == nullptr) return false;
    m_bucketCount = bucketCount;
    return true;
}

void ConstantsIndex::clear() {
    for (std::uint32_t b = 0; b < m_bucketCount; ++b) {
        heapDeleteArray(m_heads[b].name);
        // The heads lie in one array freed below; only the entries chained behind them are deleted
        // singly, with next read before its entry goes.
        for (Entry* e = m_heads[b].next; e != nullptr;) {
            Entry* following = e->next;
            heapDeleteArray(e->name);
            heapDelete(e);
            e = following;
        }
    }
    heapDeleteArray(m_heads);
    m_heads = nullptr;
    m_bucketCount = 0;
}

std::uint32_t ConstantsIndex::hash(const char* name, std::uint32_t bucketCount) {
    if (name == nullptr || bucketCount == 0) return 0;
    std::uint32_t sum = 0;
    // The sum wraps: the single byte 0xE9 counts as -23, that is 4294967273, and lands in bucket
    // 73 of 80, while "ab" gives 195 and bucket 35.
    for (const char* p = name; *p != '\0'; ++p)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return sum % bucketCount;
}

bool ConstantsIndex::insert(const char* name, const ConstantsNode* leaf) {
    if (name == nullptr || m_heads == nullptr) return false;
    Entry* e = &m_heads[hash(name, m_bucketCount)];
    if (e->name == nullptr) {
        // If this copy fails the name stays null, so the head still counts as unused.
        e->name = copyText(name);
        e->leaf = leaf;
        return e->name != nullptr;
    }
    // Stops at the last entry, by which time every name in the bucket has been compared and the
    // new one can be appended.
    for (;;) {
        if (StringUtil::compareNoCase(e->name, name) == 0) return false;
        if (e->next == nullptr) break;
        e = e->next;
    }
    char* copy = copyText(name);
    if (copy == nullptr) return false;
    Entry* added = heapNew<Entry>();
    if (added == nullptr) {
        heapDeleteArray(copy);
        return false;
    }
    added->name = copy;
    added->leaf = leaf;
    e->next = added;
    return true;
}

const ConstantsNode* ConstantsIndex::lookupNode(const char* name, bool* found) const {
    if (found != nullptr) *found = false;
    if (name == nullptr || m_heads == nullptr) return nullptr;
    for (const Entry* e = &m_heads[hash(name, m_bucketCount)]; e != nullptr && e->name != nullptr; e = e->next) {
        if (StringUtil::compareNoCase(e->name, name) == 0) {
            if (found != nullptr) *found = true;
            return e->leaf;
        }
    }
    return nullptr;
}

Fixed ConstantsIndex::lookupValue(const char* name, bool* found) const {
    // A text entry also gives 0, since initText clears the values; found tells a stored 0 from a
    // missing name.
    const ConstantsNode* leaf = lookupNode(name, found);
    return leaf != nullptr ? leaf->value4 : Fixed{};
}
