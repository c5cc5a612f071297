#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/TextPrinter.h"

class ConstantsIndex;
class VectorFont;

// One localized text file in memory, cut into line strings for its owner, up to three vector
// fonts sized by the tuning constants ("font1_*" to "font3_*"), and the printer the owner draws
// those lines with. Texts are UTF-8, one string per line.
//
// Owners: attach, loadFile, splitLines into their own array, createFont for the slots they
// use; on leaving, freeLines with the same count and clear.
class TextBundle {
public:
    static constexpr std::int32_t kFontSlots = 3;
    static constexpr std::int32_t kMaxLines = 127;
    // A line keeps at most kLineBytes - 1 bytes; the rest up to its line feed is dropped.
    static constexpr std::size_t kLineBytes = 128;
    // At most this many bytes of "LanguageString" name a localized file.
    static constexpr std::int32_t kLanguageBytes = 23;

    // The name of a localized text file: "<prefix><language>.txt" when language is 1 to 23
    // letters, digits, '_' or '-', else (also for null) "<prefix>eng.txt". Returns false when
    // the buffer cannot hold it (it is then terminated and empty).
    static bool localizedFileName(const char* prefix, const char* language, char* buffer, std::int32_t sizeBytes);

    TextBundle() = default;
    TextBundle(const TextBundle&) = delete;
    TextBundle& operator=(const TextBundle&) = delete;
    ~TextBundle() { clear(); }

    // Keeps the constants (not owned; null reads every metric as 0), then clears.
    void attach(const ConstantsIndex* constants);
    // Releases the text and every font. Safe to repeat.
    void clear();
    // Releases the text only, so that the next split gives empty lines.
    void releaseText();

    // Reads the whole file (source 0) up to its first zero byte in place of the held text.
    // Returns false when it does not open or the heap has no room; the held text stays then.
    bool loadFile(const char* fileName);

    // Makes the vector font of slot 0..2 from "font<slot + 1>_wid", "_hei", "_thick", "_angle",
    // "_leading", "_horikerning", "_vertikerning" and "_baseline" (missing ones read as 0) in
    // colour 0xAARRGGBB, replacing the slot's font. A failed creation leaves the slot null;
    // another slot number does nothing.
    void createFont(std::int32_t slot, std::uint32_t colour);

    // Fills lines[0 .. count - 1] with the first count lines of the held text: cut at LF (a
    // CR before it stays, the printer skips it), the bytes after the last LF as one more line,
    // and empty lines for the rest. Every entry holds a string afterwards. A count outside
    // 1..127 does nothing.
    void splitLines(char** lines, std::int32_t count) const;
    // Frees each entry that holds a string and sets it to null. A count outside 1..127 does
    // nothing.
    static void freeLines(char** lines, std::int32_t count);

    // The slot's font, or null (also for another slot number).
    VectorFont* font(std::int32_t slot) const;
    // The held text, or null.
    const char* text() const { return m_text; }

    // The owner sets one of the bundle's fonts on it and draws its lines.
    TextPrinter printer;

private:
    const ConstantsIndex* m_constants = nullptr;
    VectorFont* m_fonts[kFontSlots] = {};
    char* m_text = nullptr;   // engine heap, zero-terminated
};
