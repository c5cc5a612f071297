#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/ConstantsIndex.h"

class FileStream;

// Reads "game_consts.txt" into a tree and indexes its leaves by name.
//
// The syntax: lines end at LF (CR is a blank, so CR LF files read the same); the leading tabs
// of a line are its depth; ';' starts a comment to the end of the line; only blanks, tabs, CR
// and LF separate words (',' and '=' belong to words). The depth-0 line names the root. A
// deeper line is "name v1 v2 v3 v4" (missing numbers are 0; the game reads v4) or, when it
// holds a double quote, "name "text"". A line one tab deeper than the one before is its child,
// one at the same depth its sibling, a shallower one climbs back; a line more than one tab
// deeper than the one before is dropped.
//
// Limits, past which the rest is dropped: 254 characters a line, 67 a name, 71 a number,
// 127 a text. Lines that would climb above the root stay under it, and a last line without
// its LF is read like the others.
class ConstantsFile {
public:
    static constexpr const char* kFileName = "game_consts.txt";
    static constexpr std::size_t kLineBytes = 256;
    static constexpr std::size_t kNameBytes = 68;
    static constexpr std::size_t kNumberBytes = 72;
    static constexpr std::size_t kTextBytes = 128;

    ConstantsFile() = default;
    ~ConstantsFile() { release(); }
    ConstantsFile(const ConstantsFile&) = delete;
    ConstantsFile& operator=(const ConstantsFile&) = delete;

    // Empties the tree and the index, then reads the file from the data folder or the
    // archives and indexes it. Returns false when the file does not open; the tree and the
    // index are empty then and every lookup reports the name absent.
    bool reload();
    // Empties the index and the tree.
    void release();

    const ConstantsIndex& index() const { return m_index; }
    const ConstantsNode& root() const { return m_root; }

private:
    bool open();
    void close();
    // Reads the next line into m_line and its depth into m_depth. Returns false at the end of
    // the file when no byte of a new line was left.
    bool readLine();
    // Copies the next word from position into word (wordBytes bytes, always terminated) and
    // moves position past it; an empty word when the line has none left.
    void nextWord(std::size_t& position, char* word, std::size_t wordBytes) const;
    ConstantsNode* parseEntry() const;
    ConstantsNode* parseTextEntry(const char* quote) const;
    ConstantsNode* newTextNode(const char* name, const char* text) const;
    ConstantsNode* newNumberNode(const char* name, const Fixed values[4]) const;
    void parse();
    void indexLeaves(const ConstantsNode& node);
    void freeTree(ConstantsNode& node);

    FileStream* m_stream = nullptr;
    char m_line[kLineBytes] = {};
    std::uint32_t m_depth = 0;
    ConstantsNode m_root;
    ConstantsIndex m_index;
};
