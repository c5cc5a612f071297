/*
 * Stores, copies, moves and compares text keys that carry their length and hash. The constructors
 * and copy assignment pass through assign, which picks inline or heap storage and sets every
 * field. It overwrites the heap pointer without freeing it, so a key in use goes through
 * releaseText first.
 */
#include "platform/StringKey.h"

#include <cstring>

#include "platform/EngineHeap.h"

namespace {

// Searches no further than limit, so a full fixed-width field without a terminator is not overrun.
std::size_t boundedLength(const char* text, std::size_t limit) {
    const void* zero = std::memchr(text, 0, limit);
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : limit;
}

// For "ab" this gives 97 * 7 + 98 = 777. A byte of 0xFF counts as -1, which wraps modulo 2^32.
std::uint32_t hashBytes(const char* text, std::size_t length) {
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < length; ++i)
        h = h * 7u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[i])));
    return h;
}

}  // namespace

StringKey::StringKey(const char* text) {
    if (text != nullptr) assign(text, std::strlen(text));
}

StringKey::StringKey(const char* text, std::size_t length) {
    if (text != nullptr) assign(text, boundedLength(text, length));
}

StringKey::~StringKey() { releaseText(); }

StringKey::StringKey(const StringKey& other) {
    if (other.m_valid)
        assign(other.text(), other.m_length);
    else
        m_valid = false;
}

StringKey& StringKey::operator=(const StringKey& other) {
    // Without this check releaseText would free the very text that assign is about to copy.
    if (this == &other) return *this;
    releaseText();
    if (other.m_valid) {
        assign(other.text(), other.m_length);
    } else {
        m_inlineText[0] = '\0';
        m_length = 0;
        m_hash = 0;
        m_valid = false;
    }
    return *this;
}

// The member initialisers have run by now, so the assignment finds no old block to release.
StringKey::StringKey(StringKey&& other) noexcept { *this = static_cast<StringKey&&>(other); }

StringKey& StringKey::operator=(StringKey&& other) noexcept {
    if (this == &other) return *this;
    releaseText();
    std::memcpy(m_inlineText, other.m_inlineText, sizeof m_inlineText);
    m_heapText = other.m_heapText;
    m_length = other.m_length;
    m_hash = other.m_hash;
    m_valid = other.m_valid;
    // The block now belongs to this key; left in place, the pointer would be freed twice.
    other.m_heapText = nullptr;
    other.m_inlineText[0] = '\0';
    other.m_length = 0;
    other.m_hash = 0;
    other.m_valid = true;
    return *this;
}

std::uint32_t StringKey::hashOf(const char* text) {
    return text == nullptr ? 0 : hashBytes(text, std::strlen(text));
}

bool StringKey::equal(const StringKey& a, const StringKey& b) {
    if (!a.m_valid || !b.m_valid) return false;
    // A cheap rejection only: "ah" and "ba" both hash to 783, so the bytes must still decide.
    if (a.m_hash != b.m_hash || a.m_length != b.m_length) return false;
    return std::memcmp(a.text(), b.text(), a.m_length) == 0;
}

// Expects the key to hold no heap block.
void StringKey::assign(const char* text, std::size_t length) {
    m_inlineText[0] = '\0';
    m_length = 0;
    m_hash = 0;
    m_valid = true;
    // Texts of 4 GiB and more do not occur; they are treated as an allocation failure.
    if (length > UINT32_MAX - 1) {
        m_valid = false;
        return;
    }
    char* target = m_inlineText;
    // 62 characters and the terminator fill the inline array; a 63rd moves the text to a 64-byte
    // block.
    if (length > kInlineChars) {
        target = heapNewArray<char>(length + 1);
        if (target == nullptr) {
            m_valid = false;
            return;
        }
        m_heapText = target;
    }
    std::memcpy(target, text, length);
    target[length] = '\0';
    m_length = static_cast<std::uint32_t>(length);
    m_hash = hashBytes(target, length);
}

void StringKey::releaseText() {
    heapDeleteArray(m_heapText);
    m_heapText = nullptr;
}
