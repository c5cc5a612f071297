#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line of the rallux program.
struct Screenshot {
    std::uint32_t frame = 0;
    std::string file;
};

struct ProgramOptions {
    bool help = false;
    bool headless = false;
    std::uint32_t frames = 0;          // 0: until the game quits
    std::uint32_t msPerFrame = 16;     // the virtual clock's step per frame
    bool virtualClock = false;         // headless or --ms-per-frame given: frames step msPerFrame
    std::string scriptFile;
    std::string dataDir;               // empty: the sample data of the build
    std::string saveDir;               // empty: $XDG_DATA_HOME/rallux or ~/.local/share/rallux
    bool stats = false;
    std::int32_t scale = 3;            // window size as a multiple of 320 x 240
    bool fullscreen = false;
    std::vector<Screenshot> screenshots;
    std::string audioOutPrefix;        // empty: the run's sound is not written
};

// Parses argv[1..argc). Returns false with a one-line message in error for an unknown option,
// a missing, malformed or out-of-range value (--ms-per-frame takes 1 to 1000), or a screenshot
// of a frame the run never reaches (at or past --frames), or --audio-out without --headless
// (only the virtual clock's null outputs can be recorded).
bool parseOptions(int argc, const char* const* argv, ProgramOptions& out, std::string& error);

// The --help text.
const char* usageText();

// The default save folder: $XDG_DATA_HOME/rallux, else $HOME/.local/share/rallux, else
// "rallux-save" in the working folder.
std::string defaultSaveDir();
