// rallux-audiodemo [--device] [folder]: plays a WAV through a sound bank and an MP3 through
// the music player, then exits 0 when both have played to their end. Without --device it is
// headless (null output, virtual clock) and runs at once; the files go to folder (made when
// missing), or to a fresh temporary folder that is removed afterwards. Exits 2 for a wrong
// command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/TempFolder.h"
#include "tools/audiodemo/AudioDemo.h"

int main(int argc, char** argv) {
    bool device = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--device") == 0) {
            device = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: rallux-audiodemo [--device] [FOLDER]\n"
                        "  plays a WAV and an MP3 through the game's sound code, headless unless --device;\n"
                        "  the two files are written to FOLDER (default: a temporary folder)\n");
            return 0;
        } else if (argv[i][0] == '-' || !folder.empty()) {
            // An option it does not know is a mistake, never the name of a folder to write into.
            std::fprintf(stderr, "rallux-audiodemo: unexpected '%s' (see --help)\n", argv[i]);
            return 2;
        } else {
            folder = argv[i];
        }
    }
    TempFolder temp;
    if (folder.empty()) folder = temp.path();
    if (folder.empty()) {
        std::fprintf(stderr, "rallux-audiodemo: no folder to write the sounds to\n");
        return 1;
    }
    AudioDemoReport report;
    const bool ok = runAudioDemo(folder, device, report);
    std::printf("wav: %s, ended after %u ms; mp3: %s, ended after %u ms; heard %zu mixer and %zu music samples\n",
                report.wavStarted ? "played" : "failed", report.wavMs, report.mp3Started ? "played" : "failed",
                report.mp3Ms, report.mixerSamplesHeard, report.musicSamplesHeard);
    return ok ? 0 : 1;
}
