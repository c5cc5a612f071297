// Writes the sample data set the game runs on by default: "data_320.cfl" and "orloscreens.cfl"
// in the folder given on the command line. Everything is made here from code.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <system_error>

#include "ScreenData.h"
#include "testing/GameConstantsWriter.h"
#include "testing/SpeakerIcons.h"
#include "testing/ZipWriter.h"

namespace {

// The tuning constants, read by name when the game needs them; each screen's keys join this
// list as the screen arrives.
std::string gameConstants() {
    GameConstantsWriter w;
    w.group("game").value("game_frame_per_sec", 30, "logic steps per second").end();
    addTextConstants(w);
    return w.text();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rallux-sampledata OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "rallux-sampledata: cannot create '%s': %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    ZipWriter data;
    data.addMember("game_consts.txt", gameConstants());
    for (const bool on : {true, false}) {
        const std::vector<std::uint8_t> icon = speakerIconTga(on);
        data.addMember(on ? "speakeron.tga" : "speakeroff.tga", icon.data(), icon.size());
    }
    std::string error;
    if (!addMessageData(data, error)) {
        std::fprintf(stderr, "rallux-sampledata: %s\n", error.c_str());
        return 1;
    }
    if (!data.write(folder + "/data_320.cfl")) {
        std::fprintf(stderr, "rallux-sampledata: cannot write %s/data_320.cfl\n", folder.c_str());
        return 1;
    }
    ZipWriter screens;
    if (!addDevicePages(screens, error)) {
        std::fprintf(stderr, "rallux-sampledata: %s\n", error.c_str());
        return 1;
    }
    if (!screens.write(folder + "/orloscreens.cfl")) {
        std::fprintf(stderr, "rallux-sampledata: cannot write %s/orloscreens.cfl\n", folder.c_str());
        return 1;
    }
    return 0;
}
