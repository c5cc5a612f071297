#pragma once

#include <cstddef>
#include <cstdint>

// A text key with its hash, as the hash maps keep them. The key owns a copy of its text:
// up to kInlineChars characters inside the key, longer texts in a block of the engine heap.
//
// When the heap has no room for a long text the key is left empty and invalid: valid() is
// false, text() is "", and equal() holds for no pair that includes it (not even the key with
// itself), so such a key finds nothing. Copies of an invalid key are invalid. A map should
// refuse to store one.
class StringKey {
public:
    static constexpr std::size_t kInlineChars = 62;

    StringKey() = default;
    // Null is taken as "".
    explicit StringKey(const char* text);
    // At most length bytes of text, ending early at a zero byte (fixed-width name fields).
    StringKey(const char* text, std::size_t length);
    ~StringKey();

    // Deep copies; a copy whose heap block cannot be had is invalid (see above).
    StringKey(const StringKey& other);
    StringKey& operator=(const StringKey& other);
    // Moves take the text over; the moved-from key is left empty and valid.
    StringKey(StringKey&& other) noexcept;
    StringKey& operator=(StringKey&& other) noexcept;

    // h = 7h + c over the bytes, each byte taken as signed, from h = 0, modulo 2^32.
    static std::uint32_t hashOf(const char* text);
    static std::uint32_t hashOf(const StringKey& key) { return key.m_hash; }
    // Exact, case-sensitive comparison of the texts; false when either key is invalid.
    static bool equal(const StringKey& a, const StringKey& b);

    const char* text() const { return m_heapText != nullptr ? m_heapText : m_inlineText; }
    std::size_t length() const { return m_length; }
    std::uint32_t hash() const { return m_hash; }
    bool valid() const { return m_valid; }

private:
    void assign(const char* text, std::size_t length);
    void releaseText();

    char m_inlineText[kInlineChars + 1] = {};
    char* m_heapText = nullptr;   // engine heap; null when the text fits inline
    std::uint32_t m_length = 0;
    std::uint32_t m_hash = 0;
    bool m_valid = true;
};
