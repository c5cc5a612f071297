/*
 * Appends one line per call to a growing text, each closed with the chosen line end, and returns
 * the writer so that calls can be chained.
 */
#include "testing/IflWriter.h"

IflWriter& IflWriter::frame(const std::string& name) {
    m_text += quoted(name) + m_lineEnd;
    return *this;
}

IflWriter& IflWriter::frame(const std::string& name, const std::string& rest) {
    m_text += quoted(name) + " " + rest + m_lineEnd;
    return *this;
}

IflWriter& IflWriter::comment(const std::string& text) {
    m_text += "; " + text + m_lineEnd;
    return *this;
}

IflWriter& IflWriter::blankLine() {
    m_text += m_lineEnd;
    return *this;
}

std::string IflWriter::quoted(const std::string& name) {
    // So ball 0.pcx gets quotes while ball_0.pcx stays bare.
    if (name.find_first_of(" \t,=") == std::string::npos) return name;
    return "\"" + name + "\"";
}
