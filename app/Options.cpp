/*
 * Reads the command line into a ProgramOptions in one pass from left to right, then checks the
 * rules that tie options to one another, which must wait until the last argument has been seen. A
 * value is fetched by local helpers that step the loop's own index, so it is not read again as an
 * option. A repeated option overwrites its earlier value, except that screenshots add up. On
 * failure the result may be partly filled, and runRallux stops there without using it.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kMaxMsPerFrame = 1000;

// Accepts only digits from end to end: from_chars takes no blank or sign for an unsigned type, and
// 4294967296 is refused as too large for 32 bits. For 12x it stores 12 and stops at the x, so the
// end pointer is compared too, and out may have changed although the result is false.
bool parseNumber(const std::string& text, std::uint32_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// The ranges and defaults in this text are typed by hand, so a change to kMaxMsPerFrame, the scale
// limit or a default in ProgramOptions has to be repeated here.
const char* usageText() {
    return "Usage: rallux [options]\n"
           "\n"
           "  --headless              no window and no sound device; the clock is virtual\n"
           "  --frames N              stop after N frames\n"
           "  --ms-per-frame N        virtual clock step of a frame, 1 to 1000 (default 16);\n"
           "                          in a window it runs the window on the virtual clock too\n"
           "  --script FILE           timed key presses, device events and sleeps, one a line:\n"
           "                            FRAME key NAME down|up    e.g. 120 key Return down\n"
           "                            FRAME event TYPE [VALUE...] e.g. 300 event 5 1\n"
           "                            FRAME suspend MS          e.g. 900 suspend 10000\n"
           "                          (the machine sleeps MS ms, 1 to a day, before the frame;\n"
           "                          over 2 s the game sees focus lost and back around it)\n"
           "  --data DIR              the data folder (default: the build's sample data)\n"
           "  --save-dir DIR          where the save file goes (default: $XDG_DATA_HOME/rallux)\n"
           "  --scale N               window size as N x 320 x 240 (default 3)\n"
           "  --fullscreen            start fullscreen (F11 toggles)\n"
           "  --screenshot FRAME:FILE write the picture of that frame as PNG (repeatable)\n"
           "  --audio-out PREFIX      with --headless: write the run's sound at exit to\n"
           "                          PREFIX-effects.wav and PREFIX-music.wav\n"
           "  --stats                 print frames, logic steps and peak heap use at exit\n"
           "  --help                  this text\n";
}

bool parseOptions(int argc, const char* const* argv, ProgramOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options with a value take it from the next argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // least keeps out a 0 that would mean something else: frames 0 stands for no limit, so
        // --frames 0 is refused instead of running until the game quits.
        auto number = [&](std::uint32_t& n, std::uint32_t least) {
            std::string v;
            if (!value(v)) return false;
            if (!parseNumber(v, n) || n < least) {
                error = "option " + arg + " needs a whole number" + (least > 0 ? " of at least " + std::to_string(least) : "") +
                        ", not '" + v + "'";
                return false;
            }
            return true;
        };

        // Parsing goes on after this, so a bad option later in the line is reported instead of the
        // help text.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--stats") {
            out.stats = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--frames") {
            if (!number(out.frames, 1)) return false;
        } else if (arg == "--ms-per-frame") {
            if (!number(out.msPerFrame, 1)) return false;
            out.virtualClock = true;
            // Beyond a second a frame the virtual clock would skip whole seconds of play at a time.
            if (out.msPerFrame > kMaxMsPerFrame) {
                error = "option --ms-per-frame takes 1 to " + std::to_string(kMaxMsPerFrame);
                return false;
            }
        } else if (arg == "--scale") {
            std::uint32_t s = 0;
            if (!number(s, 1)) return false;
            if (s > 16) {
                error = "option --scale takes 1 to 16";
                return false;
            }
            out.scale = static_cast<std::int32_t>(s);
        } else if (arg == "--script") {
            if (!value(out.scriptFile)) return false;
        } else if (arg == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--save-dir") {
            if (!value(out.saveDir)) return false;
        } else if (arg == "--audio-out") {
            if (!value(out.audioOutPrefix)) return false;
            // An empty prefix stands for no sound wanted, so letting one through would drop the
            // request without a word.
            if (out.audioOutPrefix.empty()) {
                error = "option --audio-out needs a file prefix, e.g. --audio-out run";
                return false;
            }
        } else if (arg == "--screenshot") {
            std::string v;
            if (!value(v)) return false;
            const auto colon = v.find(':');
            Screenshot shot;
            // The order of the tests matters: substr is reached only with a real colon position.
            // The first colon splits, so 120:a:b.png means frame 120 and file a:b.png, while
            // :a.png fails on the empty number and 120: on the missing file name.
            if (colon == std::string::npos || !parseNumber(v.substr(0, colon), shot.frame) || colon + 1 == v.size()) {
                error = "option --screenshot needs FRAME:FILE.png, not '" + v + "'";
                return false;
            }
            shot.file = v.substr(colon + 1);
            out.screenshots.push_back(shot);
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // A headless run has no real time to follow.
    if (out.headless) out.virtualClock = true;
    // A device plays in real time and is not heard back; only the null outputs can be recorded.
    if (!out.audioOutPrefix.empty() && !out.headless) {
        error = "option --audio-out needs --headless";
        return false;
    }
    // Checked once all options are read: --frames may come after the screenshots. A frame at or
    // past the end never runs, so its picture could never be written.
    for (const Screenshot& shot : out.screenshots) {
        // The test for 0 skips runs without a limit and keeps frames - 1 from wrapping in the
        // message. With --frames 100, a picture of frame 99 passes and one of frame 100 is
        // refused.
        if (out.frames > 0 && shot.frame >= out.frames) {
            error = "screenshot frame " + std::to_string(shot.frame) + " is never run with --frames " +
                    std::to_string(out.frames) + " (frames 0 to " + std::to_string(out.frames - 1) + ")";
            return false;
        }
    }
    return true;
}

std::string defaultSaveDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts; an empty or relative value falls through to HOME.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/rallux";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != 0) return std::string(home) + "/.local/share/rallux";
    return "rallux-save";
}
