/*
 * Reads a text file into one heap block, copies its lines into an array the caller owns, and
 * builds vector fonts from named constants. The lines are copies, so releasing or replacing the
 * text afterwards leaves them intact. clear drops the text, the fonts and the printer's font, but
 * the lines must go back through freeLines, which recognises the shared empty string. attach comes
 * before createFont, which looks its metrics up in the constants stored there.
 */
#include "game/screens/TextBundle.h"

#include <cstring>

#include "framework/core/ConstantsIndex.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "platform/Font.h"
#include "platform/StringUtil.h"

namespace {

// Every empty line shares this string, and a line the heap has no room for falls back to it,
// so each entry reads as a string; freeLines knows not to free it.
char s_emptyLine[1] = {'\0'};

bool countInRange(std::int32_t count) { return count >= 1 && count <= TextBundle::kMaxLines; }

// length leaves out the terminator, so one more byte is allocated. The result is either a heap
// block of its own or s_emptyLine.
char* copyLine(const char* bytes, std::size_t length) {
    if (length == 0) return s_emptyLine;
    auto* line = static_cast<char*>(EngineHeap::allocate(length + 1));
    if (line == nullptr) return s_emptyLine;
    std::memcpy(line, bytes, length);
    line[length] = '\0';
    return line;
}

}  // namespace

void TextBundle::attach(const ConstantsIndex* constants) {
    m_constants = constants;
    clear();
}

void TextBundle::clear() {
    releaseText();
    for (VectorFont*& font : m_fonts) {
        heapDelete(font);
        font = nullptr;
    }
    printer.setFont(nullptr);   // it must never draw with a deleted font
}

void TextBundle::releaseText() {
    EngineHeap::release(m_text);
    m_text = nullptr;
}

bool TextBundle::loadFile(const char* fileName) {
    FileStream* stream = FileStream::open(fileName, "r", kSourceAny);
    if (stream == nullptr) return false;
    // A failure here or above returns before releaseText, so the held text is replaced only once
    // the new one is in memory.
    char* text = stream->readCString();
    FileStream::close(stream);
    if (text == nullptr) return false;
    releaseText();
    m_text = text;
    return true;
}

void TextBundle::createFont(std::int32_t slot, std::uint32_t colour) {
    if (slot < 0 || slot >= kFontSlots) return;
    static const char* const kMetrics[8] = {"wid",     "hei",         "thick",        "angle",
                                            "leading", "horikerning", "vertikerning", "baseline"};
    Fixed values[8];
    for (int i = 0; i < 8; ++i) {
        // Slot 0 reads "font1_wid" and so on; the longest name, "font3_vertikerning", has 18
        // characters and fits.
        char name[32];
        StringUtil::format(name, sizeof name, "font%d_%s", slot + 1, kMetrics[i]);
        if (m_constants != nullptr) values[i] = m_constants->lookupValue(name);
    }
    // Taken off the printer only when it is the font about to be deleted; a font from another slot
    // stays set.
    if (printer.font() == m_fonts[slot]) printer.setFont(nullptr);
    heapDelete(m_fonts[slot]);
    m_fonts[slot] = VectorFont::create("Unifont 24", "unifont.xuf", values[0], values[1], values[2], values[3],
                                       values[4], values[5], values[6], values[7], 1, colour, 255);
}

void TextBundle::splitLines(char** lines, std::int32_t count) const {
    if (lines == nullptr || !countInRange(count)) return;
    char buffer[kLineBytes];
    std::size_t length = 0;
    std::int32_t filled = 0;
    const char* text = m_text != nullptr ? m_text : "";
    // Reading stops once count lines are filled, whatever text is left. With count 4, the text a,
    // LF, LF, b gives "a", "", "b" and "".
    for (const char* p = text; *p != '\0' && filled < count; ++p) {
        if (*p == '\n') {
            lines[filled++] = copyLine(buffer, length);
            length = 0;
        } else if (length < kLineBytes - 1) {
            // length stops at 127, so a line of 130 bytes loses its last 3.
            buffer[length++] = *p;
        }
    }
    // The bytes after the last line feed are a line of their own, even when there are none.
    if (filled < count) lines[filled++] = copyLine(buffer, length);
    while (filled < count) lines[filled++] = s_emptyLine;
}

void TextBundle::freeLines(char** lines, std::int32_t count) {
    if (lines == nullptr || !countInRange(count)) return;
    for (std::int32_t i = 0; i < count; ++i) {
        // The shared string is told apart by its address, not by being empty. The null set below
        // leaves a second call nothing to free.
        if (lines[i] != nullptr && lines[i] != s_emptyLine) EngineHeap::release(lines[i]);
        lines[i] = nullptr;
    }
}

VectorFont* TextBundle::font(std::int32_t slot) const {
    return slot >= 0 && slot < kFontSlots ? m_fonts[slot] : nullptr;
}

namespace {

// The language text becomes part of a file name, so only a short plain word is taken.
bool isLanguageWord(const char* text) {
    if (text == nullptr) return false;
    const std::size_t length = StringUtil::length(text);
    if (length < 1 || length > static_cast<std::size_t>(TextBundle::kLanguageBytes)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

bool TextBundle::localizedFileName(const char* prefix, const char* language, char* buffer, std::int32_t sizeBytes) {
    if (buffer == nullptr || sizeBytes <= 0) return false;
    buffer[0] = '\0';
    if (prefix == nullptr) return false;
    const char* word = isLanguageWord(language) ? language : "eng";
    // Counted with the terminator: prefix "menu_" and word "eng" need 5 + 3 + 4 + 1 = 13 bytes. A
    // smaller buffer is refused before formatting, so no cut-off name gets out.
    const std::size_t needed = StringUtil::length(prefix) + StringUtil::length(word) + StringUtil::length(".txt") + 1;
    if (needed > static_cast<std::size_t>(sizeBytes)) return false;
    StringUtil::format(buffer, static_cast<std::size_t>(sizeBytes), "%s%s.txt", prefix, word);
    return true;
}
