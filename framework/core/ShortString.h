#pragma once

#include <cstddef>
#include <cstdint>

class FileStream;

// The small heap string of the 3D formats and the named resources. The buffer holds exactly
// length() bytes, the last of them the terminating zero: "box" has length 4, a present but
// empty text ("") has length 1, and an absent string has length 0 and no buffer at all, so
// text() is null then. Buffers come from the engine heap.
//
// The length is one byte, so a text holds at most kMaxChars characters. Longer texts are
// refused rather than cut: a cut name would find the wrong resource.
class ShortString {
public:
    static constexpr std::size_t kMaxChars = 254;

    ShortString() = default;
    // Null or a text over kMaxChars characters (or no room on the heap) gives the absent string.
    explicit ShortString(const char* text);
    ShortString(const ShortString& other);
    ShortString(ShortString&& other) noexcept;
    ShortString& operator=(const ShortString& other) { return assignFrom(other); }
    ShortString& operator=(ShortString&& other) noexcept;
    virtual ~ShortString();

    // Frees the buffer. Returns true.
    bool clear();
    // Clears, then makes a zero-filled buffer of sizeBytes bytes (none for 0). Returns false
    // when sizeBytes is over kMaxChars + 1 or the heap has no room; the string is absent then.
    bool allocate(std::size_t sizeBytes);
    // Copies text in. Returns false for null, a text over kMaxChars characters or no room on
    // the heap; the string is absent then.
    bool assign(const char* text);
    // Takes over the other's length and bytes (assigning a string to itself changes nothing).
    // When the heap has no room the string is left absent. Returns *this.
    ShortString& assignFrom(const ShortString& other);
    // This text followed by the other's, as a new string. When one of the two is absent the
    // result is a copy of the other. The result is absent when it would be over kMaxChars
    // characters or the heap has no room.
    ShortString concat(const ShortString& other) const;

    std::uint8_t length() const { return m_length; }
    // The zero-terminated text, or null for the absent string.
    const char* text() const { return m_text; }
    // Lower-cases ASCII letters in place; other bytes stay.
    void toLower();

    // Reads one string in file form: a count byte n, then n bytes whose last is the
    // terminator. Returns n + 1, the bytes the string took in the file, or 0 when the stream
    // ended first or the heap had no room; the string is absent then (the n bytes are still
    // consumed when they were there, so the next field reads from its own place). A string
    // whose last byte is not 0 gets that byte replaced by the terminator.
    std::uint16_t read(FileStream* stream);

private:
    char* m_text = nullptr;   // engine heap, m_length bytes
    std::uint8_t m_length = 0;
};
