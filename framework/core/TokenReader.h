#pragma once

#include <cstddef>
#include <cstdint>

class FileStream;

// Reads a text list (sprite lists, ".ifl" texture lists) line by line and splits each line
// into tokens. Lines end at LF, CR, 0x1A or 0xFF; ';' starts a comment that runs to the end
// of the line; blanks, tabs, ',' and '=' separate tokens; a token in double quotes may hold
// separators (there is no escape for the quote itself). A CR LF file therefore reads as its
// lines with an empty line after each, which callers skip because it has no token.
//
// Use: open; while readLine() >= 0, take tokens with nextToken until it gives -1; close (or
// let the destructor do it).
class TokenReader {
public:
    static constexpr std::size_t kLineBytes = 512;   // at most kLineBytes - 1 characters a line

    TokenReader() = default;
    virtual ~TokenReader() { close(); }
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // Opens fileName from the data folder or the archives. Returns false when the reader is
    // already open, the name is null or the file does not open.
    bool open(const char* fileName);
    // Closes the file and empties the line. Safe on a closed reader. Returns true.
    bool close();

    // Reads the next line; the position goes back to its start. Characters past
    // kLineBytes - 1 are dropped up to the line's end. Returns the line's length (0 for an
    // empty or all-comment line), or -1 at the end of the file or when not open.
    std::int32_t readLine();
    // Moves the position over separators. Returns the new position, or -1 at the end of the
    // line or when not open.
    std::int32_t skipSeparators();
    // Copies the next token of the line into buffer (sizeBytes bytes, always terminated) and
    // returns the number of characters copied; a longer token is cut at sizeBytes - 1 and
    // its rest is skipped. Returns -1 when the line has no token left, the reader is not
    // open or the buffer is null or empty.
    std::int32_t nextToken(char* buffer, std::size_t sizeBytes);

    bool isOpen() const { return m_open != 0; }
    // The current line, zero-terminated.
    const char* line() const { return m_line; }

private:
    std::uint32_t lineLength() const;

    std::uint8_t m_open = 0;
    std::uint32_t m_position = 0;
    FileStream* m_stream = nullptr;
    char m_line[kLineBytes] = {};
};
