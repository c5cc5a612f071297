#pragma once

#include <string>

// Builds the text of an ".ifl" texture list: one picture or list name per line, read by the
// game's token reader. Names holding a blank, tab, ',' or '=' are written in double quotes;
// a name cannot hold a double quote, ';' or a line end.
//
//     IflWriter w;
//     w.frame("ball_0.pcx").frame("ball_1.pcx").comment("the lit one").frame("ball_2.pcx");
//     zip.addMember("ball.ifl", w.text());
class IflWriter {
public:
    // lineEnd: what ends every line ("\r\n" for lists written as on the handheld).
    explicit IflWriter(const std::string& lineEnd = "\n") : m_lineEnd(lineEnd) {}

    IflWriter& frame(const std::string& name);
    // A name followed by further tokens on its line, which the reader ignores.
    IflWriter& frame(const std::string& name, const std::string& rest);
    // A whole-line comment.
    IflWriter& comment(const std::string& text);
    IflWriter& blankLine();

    const std::string& text() const { return m_text; }

private:
    static std::string quoted(const std::string& name);

    std::string m_lineEnd;
    std::string m_text;
};
