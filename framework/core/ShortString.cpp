/*
 * Implements a heap string whose one-byte length includes the terminator. New buffers are made in
 * allocate, which first drops the old one through clear, so a failure on the way leaves the absent
 * string instead of stale text. Copies duplicate the bytes, while moves hand the buffer over and
 * leave the source absent.
 */
#include "framework/core/ShortString.h"

#include <cstring>

#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

ShortString::ShortString(const char* text) {
    if (text != nullptr) assign(text);
}

ShortString::ShortString(const ShortString& other) { assignFrom(other); }

ShortString::ShortString(ShortString&& other) noexcept : m_text(other.m_text), m_length(other.m_length) {
    // The source must let go of the buffer, or both destructors would free it.
    other.m_text = nullptr;
    other.m_length = 0;
}

ShortString& ShortString::operator=(ShortString&& other) noexcept {
    // Without this check, clear would free the very buffer about to be taken over.
    if (this == &other) return *this;
    clear();
    m_text = other.m_text;
    m_length = other.m_length;
    other.m_text = nullptr;
    other.m_length = 0;
    return *this;
}

ShortString::~ShortString() { clear(); }

bool ShortString::clear() {
    heapDeleteArray(m_text);
    m_text = nullptr;
    m_length = 0;
    return true;
}

bool ShortString::allocate(std::size_t sizeBytes) {
    clear();
    if (sizeBytes == 0) return true;
    // The largest size accepted is 255, the most m_length can hold; 256 would be stored as 0.
    if (sizeBytes > kMaxChars + 1) return false;
    auto* block = heapNewArray<char>(sizeBytes);
    if (block == nullptr) return false;
    m_text = block;
    m_length = static_cast<std::uint8_t>(sizeBytes);
    return true;
}

bool ShortString::assign(const char* text) {
    clear();
    if (text == nullptr) return false;
    // Only the first kMaxChars + 1 bytes are looked at: a longer text is refused anyway.
    const void* zero = std::memchr(text, 0, kMaxChars + 1);
    if (zero == nullptr) return false;
    const auto chars = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
    if (!allocate(chars + 1)) return false;
    // The terminator is not copied but comes from the zero-filled buffer: "box" copies 3 bytes
    // into 4.
    std::memcpy(m_text, text, chars);
    return true;
}

ShortString& ShortString::assignFrom(const ShortString& other) {
    if (this == &other) return *this;
    if (other.m_length == 0 || other.m_text == nullptr) {
        clear();
        return *this;
    }
    if (allocate(other.m_length)) std::memcpy(m_text, other.m_text, other.m_length);
    return *this;
}

ShortString ShortString::concat(const ShortString& other) const {
    const bool mine = m_length != 0 && m_text != nullptr;
    const bool theirs = other.m_length != 0 && other.m_text != nullptr;
    if (!theirs) return ShortString(*this);
    if (!mine) return ShortString(other);
    // Both terminators are left out and one is added back: "ab" and "cde" need 2 + 3 + 1 = 6
    // bytes.
    const std::size_t a = std::strlen(m_text);
    const std::size_t b = std::strlen(other.m_text);
    ShortString result;
    if (result.allocate(a + b + 1)) {
        std::memcpy(result.m_text, m_text, a);
        std::memcpy(result.m_text + a, other.m_text, b);
    }
    return result;
}

void ShortString::toLower() {
    if (m_text == nullptr) return;
    for (std::size_t i = 0; i < m_length; ++i)
        if (m_text[i] >= 'A' && m_text[i] <= 'Z') m_text[i] = static_cast<char>(m_text[i] - 'A' + 'a');
}

std::uint16_t ShortString::read(FileStream* stream) {
    clear();
    if (stream == nullptr) return 0;
    std::uint8_t count = 0;
    if (stream->read(&count, 1, 1) != 1) return 0;
    // An absent string still took its count byte, so 1 sets it apart from the 0 of a failure.
    if (count == 0) return 1;
    // Through a local buffer, so that a heap refusal still consumes the string's bytes.
    char bytes[256];
    if (stream->read(bytes, 1, count) != count) return 0;
    bytes[count - 1] = '\0';
    if (!allocate(count)) return 0;
    std::memcpy(m_text, bytes, count);
    // A count of 255 gives 256, which needs the 16-bit result.
    return static_cast<std::uint16_t>(count + 1);
}
