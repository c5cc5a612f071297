#pragma once

#include <string>

// Builds the text of a "game_consts.txt": the root line, then one line per entry with one tab
// per level below the root. Number entries carry four numbers and the game reads the fourth,
// so value() writes "0 0 0 value". Numbers are written locale-independently in the shortest
// form that reads back as the same double. There are no comment or blank lines: in this
// format such a line is an entry without a name (or, unindented, renames the root).
//
// The game reads each number into 16.16 fixed point, so only -32768 up to (not including)
// 32768 reads back; a larger magnitude would wrap (40000 reads as -25536). value() and
// values() refuse an entry with a number outside that range, or one that is not finite: the
// entry is not written and ok() is false from then on. Check ok() before using text().
//
//     GameConstantsWriter w;
//     w.group("game").value("game_frame_per_sec", 30).end();
//     zip.addMember("game_consts.txt", w.text());
class GameConstantsWriter {
public:
    explicit GameConstantsWriter(const std::string& rootName = "game_consts");

    // Opens a group: the entries up to the matching end() are its children.
    GameConstantsWriter& group(const std::string& name);
    GameConstantsWriter& end();
    // A number entry read as value (the first three numbers are 0).
    GameConstantsWriter& value(const std::string& name, double value, const std::string& comment = "");
    // A number entry with all four numbers.
    GameConstantsWriter& values(const std::string& name, double v1, double v2, double v3, double v4);
    // A text entry; text cannot hold a double quote, ';' or a line feed.
    GameConstantsWriter& text(const std::string& name, const std::string& text);

    // The file's bytes, every line ending in LF.
    const std::string& text() const { return m_text; }
    // False once an entry was refused.
    bool ok() const { return m_ok; }

    // A number in the form the writer uses.
    static std::string number(double value);

private:
    std::string indent() const;

    std::string m_text;
    std::size_t m_depth = 1;
    bool m_ok = true;
};
