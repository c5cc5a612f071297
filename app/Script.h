#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/EngineInterfaces.h"

// A headless script: timed key presses, device events and suspends, one a line.
//   FRAME key NAME down|up        a key of the device (names as platform/KeyNames.h)
//   FRAME event TYPE [VALUE...]   a device event with up to four 32-bit values
//   FRAME suspend MS              the machine sleeps MS ms (1 to kMaxSuspendMs) before the
//                                 frame: the clock jumps as after a real sleep, and over 2 s
//                                 the game hears focus lost before the jump and focus back
//                                 after it (EngineCore::sleepBeforeNextFrame)
// FRAME is the number of the engine frame (0 is the first) before which the action happens.
// '#' starts a comment; blank lines are skipped.
struct ScriptAction {
    enum class Kind : std::int32_t { Key, Event, Suspend };

    std::uint32_t frame = 0;
    Kind kind = Kind::Key;
    KeyRecord key;
    bool down = false;
    std::int32_t eventType = 0;
    std::vector<std::int32_t> values;
    std::uint32_t suspendMs = 0;
};

// A day: a longer sleep in a script is a typing slip, and the clock is only 32 bits of ms.
inline constexpr std::uint32_t kMaxSuspendMs = 24 * 60 * 60 * 1000;

// Parses text. Returns false with "line N: what is wrong" in error at the first bad line.
// Actions come out ordered by frame, lines of one frame in file order.
bool parseScript(const std::string& text, std::vector<ScriptAction>& out, std::string& error);

// Scripts are typed by hand: a larger file is a mistake, not a script.
inline constexpr std::uintmax_t kMaxScriptBytes = 1024 * 1024;

// Reads and parses a file. Returns false with a one-line message when it is not a regular file
// (a folder, a device, a pipe), is larger than kMaxScriptBytes, cannot be read, or a line is bad.
bool loadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error);
