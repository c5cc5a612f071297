/*
 * Builds the constants text line by line in m_text, with m_depth holding the number of tabs before
 * the next entry. group writes its name and goes one level deeper, and end goes back up. For
 * example, group("game") writes one tab and the name, and a value inside it starts with two tabs.
 */
#include "testing/GameConstantsWriter.h"

#include <charconv>
#include <cmath>

namespace {

// What the game's 16.16 reader takes without wrapping.
bool readsBack(double value) { return std::isfinite(value) && value >= -32768.0 && value < 32768.0; }

}  // namespace

GameConstantsWriter::GameConstantsWriter(const std::string& rootName) { m_text = rootName + "\n"; }

std::string GameConstantsWriter::indent() const { return std::string(m_depth, '\t'); }

std::string GameConstantsWriter::number(double value) {
    // The shortest form of a double fits easily in 64 characters; to_chars adds no terminating
    // zero, so result.ptr marks the end.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

GameConstantsWriter& GameConstantsWriter::group(const std::string& name) {
    m_text += indent() + name + "\n";
    ++m_depth;
    return *this;
}

GameConstantsWriter& GameConstantsWriter::end() {
    // Depth stays at 1 or more, so a surplus end() cannot produce an unindented entry.
    if (m_depth > 1) --m_depth;
    return *this;
}

GameConstantsWriter& GameConstantsWriter::value(const std::string& name, double value, const std::string& comment) {
    if (!readsBack(value)) {
        m_ok = false;
        return *this;
    }
    m_text += indent() + name + "\t0\t0\t0\t" + number(value);
    if (!comment.empty()) m_text += "\t; " + comment;
    m_text += "\n";
    return *this;
}

GameConstantsWriter& GameConstantsWriter::values(const std::string& name, double v1, double v2, double v3, double v4) {
    // One bad number refuses the whole entry, so no partial line is written.
    if (!readsBack(v1) || !readsBack(v2) || !readsBack(v3) || !readsBack(v4)) {
        m_ok = false;
        return *this;
    }
    m_text += indent() + name + "\t" + number(v1) + "\t" + number(v2) + "\t" + number(v3) + "\t" + number(v4) + "\n";
    return *this;
}

GameConstantsWriter& GameConstantsWriter::text(const std::string& name, const std::string& text) {
    m_text += indent() + name + "\t\"" + text + "\"\n";
    return *this;
}
