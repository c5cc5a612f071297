/*
 * Reads a tab-indented text file into a tree of named nodes and indexes the leaves by name. reload
 * drives it all: it drops the old index and tree, opens the file, and parse turns each line from
 * readLine into a node placed by its depth. The index points into the tree, so it is always
 * cleared before the nodes are freed.
 */
#include "framework/core/ConstantsFile.h"

#include <bit>
#include <cstring>

#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "platform/StringUtil.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool ConstantsFile::open() {
    if (m_stream != nullptr) return false;
    m_stream = FileStream::open(kFileName, "rb", kSourceAny);
    return m_stream != nullptr;
}

void ConstantsFile::close() {
    FileStream::close(m_stream);
    m_stream = nullptr;
}

// Returns true for a last line without an LF: the stream is closed at that point, and the next
// call returns false because m_stream is null.
bool ConstantsFile::readLine() {
    m_line[0] = '\0';
    m_depth = 0;
    if (m_stream == nullptr) return false;
    std::size_t count = 0;
    bool anyByte = false;
    bool inComment = false;
    bool ended = false;
    while (!ended) {
        const std::int32_t c = m_stream->getChar();
        // 0xFF ends the file as its real end does.
        if (c < 0 || c == 0xFF) {
            close();
            break;
        }
        anyByte = true;
        if (c == '\n') ended = true;
        if (c == ';') inComment = true;
        // Nothing from ';' on is stored, not even the LF, and quotes make no difference. The end
        // of the line is tested before this, so a comment still stops at its LF.
        if (inComment) continue;
        // Room for 254 characters and the LF; a longer line keeps its start and its LF.
        if (count + 2 < kLineBytes || (c == '\n' && count + 1 < kLineBytes)) m_line[count++] = static_cast<char>(c);
    }
    m_line[count] = '\0';
    while (m_line[m_depth] == '\t') ++m_depth;
    return anyByte;
}

// A word too long for the buffer is cut, but position still moves past all of it, so its rest is
// not taken for the next word. At the end of the line the word is empty.
void ConstantsFile::nextWord(std::size_t& position, char* word, std::size_t wordBytes) const {
    std::size_t p = position;
    while (m_line[p] != '\0' && isBlank(m_line[p])) ++p;
    std::size_t n = 0;
    for (; m_line[p] != '\0' && !isBlank(m_line[p]); ++p)
        if (n + 1 < wordBytes) word[n++] = m_line[p];
    word[n] = '\0';
    position = p;
}

ConstantsNode* ConstantsFile::newTextNode(const char* name, const char* text) const {
    ConstantsNode* node = heapNew<ConstantsNode>();
    if (node != nullptr && !node->initText(name, text)) {
        heapDelete(node);
        return nullptr;
    }
    return node;
}

ConstantsNode* ConstantsFile::newNumberNode(const char* name, const Fixed values[4]) const {
    ConstantsNode* node = heapNew<ConstantsNode>();
    if (node != nullptr && !node->initNumbers(name, values)) {
        heapDelete(node);
        return nullptr;
    }
    return node;
}

ConstantsNode* ConstantsFile::parseTextEntry(const char* quote) const {
    char name[kNameBytes];
    std::size_t position = m_depth;
    nextWord(position, name, sizeof name);
    // Without a closing quote the text runs to the end of the line, its CR and LF included.
    char text[kTextBytes];
    std::size_t n = 0;
    for (const char* p = quote + 1; *p != '\0' && *p != '"'; ++p)
        if (n + 1 < sizeof text) text[n++] = *p;
    text[n] = '\0';
    return newTextNode(name, text);
}

ConstantsNode* ConstantsFile::parseEntry() const {
    // A quote anywhere in the line makes it a text entry; otherwise it is a name followed by four
    // numbers.
    if (const char* quote = std::strchr(m_line, '"')) return parseTextEntry(quote);
    char name[kNameBytes];
    std::size_t position = m_depth;
    nextWord(position, name, sizeof name);
    Fixed values[4];
    for (Fixed& v : values) {
        char word[kNumberBytes];
        nextWord(position, word, sizeof word);
        // fromFloat takes the bit pattern of the float, not the float itself, hence the bit_cast.
        v = Fixed::fromFloat(std::bit_cast<std::uint32_t>(StringUtil::toFloat(word)));
    }
    return newNumberNode(name, values);
}

// current is the last node added and previousDepth the depth of the last indented line; together
// they give each line its parent. Lines at depth 0 name the root and add no node.
void ConstantsFile::parse() {
    ConstantsNode* current = &m_root;
    std::uint32_t previousDepth = 0;
    // Where a line would climb above the root, the root stands in for the missing parent.
    const auto parentOf = [this](ConstantsNode* node) { return node->parent != nullptr ? node->parent : &m_root; };
    while (readLine()) {
        const std::uint32_t d = m_depth;
        if (d == 0) {
            char name[kNameBytes];
            std::size_t position = 0;
            nextWord(position, name, sizeof name);
            m_root.setName(name);
            continue;
        }
        ConstantsNode* parent = nullptr;
        if (d == previousDepth + 1) {
            parent = current;
        } else if (d == previousDepth) {
            parent = parentOf(current);
        } else if (d < previousDepth) {
            ConstantsNode* up = current;
            // Climbs one level for each step of depth lost, to the ancestor at the new line's own
            // depth, whose parent is then taken. From depth 3 to depth 1 that is two steps up to
            // the depth 1 node, so the new line becomes its sibling under the root.
            for (std::uint32_t i = d; i < previousDepth && up != &m_root; ++i) up = parentOf(up);
            parent = parentOf(up);
        }
        previousDepth = d;
        if (parent == nullptr) continue;   // a line that skips a level is dropped
        ConstantsNode* node = parseEntry();
        if (node == nullptr) continue;
        // Until addChild succeeds the node has no owner, so it is deleted here on failure.
        if (!parent->addChild(node)) {
            heapDelete(node);
            continue;
        }
        current = node;
    }
    close();
}

// Only nodes without children are entered, so a group's name cannot be looked up. The index keeps
// the address of each node, which must stay in place while the index is in use.
void ConstantsFile::indexLeaves(const ConstantsNode& node) {
    if (node.childCount == 0) {
        m_index.insert(node.name, &node);
        return;
    }
    for (std::uint32_t i = 0; i < node.childCount; ++i) indexLeaves(*node.children[i]);
}

void ConstantsFile::freeTree(ConstantsNode& node) { node.clear(); }

// The old constants are gone even when the file does not open. The close before open matters,
// because open refuses while a stream is still held.
bool ConstantsFile::reload() {
    m_index.clear();
    m_index.init(ConstantsIndex::kBucketCount);
    freeTree(m_root);
    close();
    const bool opened = open();
    if (opened) parse();
    indexLeaves(m_root);
    return opened;
}

void ConstantsFile::release() {
    m_index.clear();
    freeTree(m_root);
    close();
}
