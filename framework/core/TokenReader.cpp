#include "framework/core/TokenReader.h"

#include <cstring>

#include "platform/FileStream.h"

namespace {

bool endsLine(std::uint8_t c) { return c == '\n' || c == '\r' || c == 0x1A || c == 0xFF; }

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '='; }

}  // namespace

bool TokenReader::open(const char* fileName) {
    if (m_open != 0 || fileName == nullptr) return false;
    m_stream = FileStream::open(fileName, "r", kSourceAny);
    if (m_stream == nullptr) return false;
    m_open = 1;
    return true;
}

bool TokenReader::close() {
    FileStream::close(m_stream);
    m_stream = nullptr;
    m_line[0] = '\0';
    m_position = 0;
    m_open = 0;
    return true;
}

std::uint32_t TokenReader::lineLength() const {
    return static_cast<std::uint32_t>(std::strlen(m_line));
}

std::int32_t TokenReader::readLine() {
    if (m_open == 0 || m_stream == nullptr) return -1;
    m_position = 0;
    std::size_t count = 0;
    bool endOfFile = false;
    if (m_stream->atEnd()) {
        endOfFile = true;
    } else {
        for (;;) {
            // The end of the file arrives as 0xFF, which ends the line like the byte itself.
            const auto c = static_cast<std::uint8_t>(m_stream->getChar());
            if (endsLine(c)) break;
            if (c == ';') {
                for (;;) {
                    if (m_stream->atEnd()) {
                        endOfFile = true;
                        break;
                    }
                    if (endsLine(static_cast<std::uint8_t>(m_stream->getChar()))) break;
                }
                break;
            }
            // A line too long for the buffer keeps its first characters; the rest are read
            // and dropped so that the next line starts where the file's next line does.
            if (count + 1 < kLineBytes) m_line[count++] = static_cast<char>(c);
            if (m_stream->atEnd()) {
                endOfFile = true;
                break;
            }
        }
    }
    m_line[count] = '\0';
    if (endOfFile && count == 0) return -1;
    // A zero byte from the file ends the string early.
    return static_cast<std::int32_t>(lineLength());
}

std::int32_t TokenReader::skipSeparators() {
    if (m_open == 0) return -1;
    const std::uint32_t length = lineLength();
    while (m_position < length && isSeparator(m_line[m_position])) ++m_position;
    return m_position < length ? static_cast<std::int32_t>(m_position) : -1;
}

std::int32_t TokenReader::nextToken(char* buffer, std::size_t sizeBytes) {
    if (m_open == 0 || buffer == nullptr || sizeBytes == 0) return -1;
    if (skipSeparators() < 0) return -1;
    const std::uint32_t length = lineLength();
    std::uint32_t p = m_position;
    const bool quoted = m_line[p] == '"';
    if (quoted) ++p;
    std::size_t copied = 0;
    while (p < length) {
        const char c = m_line[p];
        if (quoted ? c == '"' : (isSeparator(c) || c == '"')) break;
        if (copied + 1 < sizeBytes) buffer[copied++] = c;
        ++p;
    }
    buffer[copied] = '\0';
    // Past the character that ended the token; at the end of the line that is length + 1.
    m_position = p + 1;
    return static_cast<std::int32_t>(copied);
}
