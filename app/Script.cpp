/*
 * Turns a hand-typed script into a list of timed actions. loadScript makes sure the path is a
 * regular file of bounded size, reads it whole and hands the text to parseScript, which splits
 * each line into words, checks them by the kind of action and sorts the result by frame. The sort
 * lets beforeFrame in Program.cpp walk the list with a single index and stop at the first action
 * still to come.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/KeyNames.h"

namespace {

// Reads decimal or 0x hexadecimal, with the range set by the type of out: -1 fails for an unsigned
// frame number, and 0xffffffff fails for a signed 32-bit value. A leading zero does not mean
// octal, so 010 is ten. A bare 0x is too short for the prefix test, reads as 0 with the x left
// over, and is refused.
template <class T>
bool parseInteger(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    if (*begin == '+') ++begin;   // from_chars takes no plus sign
    const char* end = text.data() + text.size();
    int base = 10;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        begin += 2;
        base = 16;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, out, base);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptAction>& out, std::string& error) {
    std::vector<ScriptAction> actions;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // A carriage return counts as white space here, so files with either kind of line ending
        // parse alike.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        ScriptAction a;
        if (!parseInteger(w[0], a.frame)) return fail("'" + w[0] + "' is not a frame number");
        if (w.size() < 2) return fail("expected 'key', 'event' or 'suspend' after the frame number");
        if (w[1] == "key") {
            if (w.size() != 4) return fail("expected FRAME key NAME down|up");
            if (!keyRecordForName(w[2].c_str(), a.key)) return fail("unknown key '" + w[2] + "'");
            // An action starts as a key going up, so this branch sets only down and the other word
            // just has to be checked.
            if (w[3] == "down")
                a.down = true;
            else if (w[3] != "up")
                return fail("expected 'down' or 'up', not '" + w[3] + "'");
        } else if (w[1] == "event") {
            a.kind = ScriptAction::Kind::Event;
            if (w.size() < 3 || w.size() > 7) return fail("expected FRAME event TYPE [up to four values]");
            if (!parseInteger(w[2], a.eventType)) return fail("'" + w[2] + "' is not an event type");
            for (std::size_t i = 3; i < w.size(); ++i) {
                std::int32_t v = 0;
                if (!parseInteger(w[i], v)) return fail("'" + w[i] + "' is not a 32-bit value");
                a.values.push_back(v);
            }
        } else if (w[1] == "suspend") {
            a.kind = ScriptAction::Kind::Suspend;
            if (w.size() != 3) return fail("expected FRAME suspend MS");
            if (!parseInteger(w[2], a.suspendMs) || a.suspendMs < 1 || a.suspendMs > kMaxSuspendMs)
                return fail("'" + w[2] + "' is not a sleep of 1 to " + std::to_string(kMaxSuspendMs) + " ms");
        } else {
            return fail("expected 'key', 'event' or 'suspend', not '" + w[1] + "'");
        }
        actions.push_back(a);
    }
    // Stability keeps a key's down ahead of its up when both are typed in that order for one
    // frame.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    // Replaced only now, so a bad line leaves the caller's list as it was.
    out = std::move(actions);
    return true;
}

bool loadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error) {
    // Checked before reading: /dev/zero or a pipe would never end, and a folder opens as an
    // empty stream that would pass as an empty script.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "script '" + path + "' is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    // Read with the limit in hand rather than trusting the size seen above: the file may grow.
    std::string text(static_cast<std::size_t>(kMaxScriptBytes) + 1, '\0');
    // A file shorter than the buffer ends the read with the eof and fail bits set, which is normal
    // here, so only bad counts as an error. The buffer holds one byte more than the limit: 1048576
    // bytes pass, and a larger file shows itself by filling it.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "script '" + path + "' is larger than 1 MiB";
        return false;
    }
    if (!parseScript(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
