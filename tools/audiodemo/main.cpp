// rallux-audiodemo [--device] [folder]: plays a WAV through a sound bank and an MP3 through
// the music player, then exits 0 when both have played to their end. Without --device it is
// headless (null output, virtual clock) and runs at once; the files go to folder, or to a
// fresh temporary folder that is removed afterwards.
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
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: rallux-audiodemo [--device] [folder]\n");
            return 0;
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
