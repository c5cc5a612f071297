// Writes the sample data set the game runs on by default: "data_320.cfl" and "orloscreens.cfl"
// in the folder given on the command line. Everything is made here from code.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <system_error>

#include "testing/GameConstantsWriter.h"
#include "testing/SpeakerIcons.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/Music.h"
#include "tools/sampledata/SpriteScenes.h"

namespace {

// The tuning constants, read by name when the game needs them; each screen's keys join this
// list as the screen arrives.
std::string gameConstants() {
    GameConstantsWriter w;
    w.group("game").value("game_frame_per_sec", 30, "logic steps per second").end();
    w.group("language").text("LanguageString", "eng").end();
    w.group("message")
        .value("ment1_x", 24, "first line of a device message, pixels")
        .value("ment1_y", 84)
        .value("ment2_x", 24)
        .value("ment2_y", 108)
        .end();
    // Unifont's own cell is 16 pixels; the first font is the emboldened one.
    w.group("fonts");
    for (int font = 1; font <= 3; ++font) {
        const std::string f = "font" + std::to_string(font) + "_";
        w.value(f + "wid", 16).value(f + "hei", 16).value(f + "thick", font == 1 ? 1 : 0).value(f + "angle", 0);
        w.value(f + "leading", 0).value(f + "horikerning", 0).value(f + "vertikerning", 0).value(f + "baseline", 0);
    }
    w.end();
    // The developer's ladder, off; when switched on it matches the game's own order.
    w.group("tournament").value("UseTestConfiguration", 0);
    const int stages[6] = {5, 0, 2, 4, 3, 1};
    for (int round = 0; round < 6; ++round) w.value("stage_" + std::to_string(round), stages[round]);
    for (int round = 0; round < 6; ++round) w.value("ai_" + std::to_string(round), round);
    w.end();
    // The device's own keys. There are no key constants: 16.16 cannot hold a control code.
    w.group("keys").value("use_this_key_setting", 0).end();
    return w.text();
}

// An archive with no members: the bare end-of-central-directory record.
bool writeEmptyZip(const std::string& path) {
    const char record[22] = {'P', 'K', 5, 6};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(record, sizeof record);
    return static_cast<bool>(out);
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
    if (!addSpriteScenes(data) || !addMusic(data)) return 1;
    if (!data.write(folder + "/data_320.cfl")) {
        std::fprintf(stderr, "rallux-sampledata: cannot write %s/data_320.cfl\n", folder.c_str());
        return 1;
    }
    // The device pages' pictures and texts go here; until they exist the archive is empty.
    if (!writeEmptyZip(folder + "/orloscreens.cfl")) {
        std::fprintf(stderr, "rallux-sampledata: cannot write %s/orloscreens.cfl\n", folder.c_str());
        return 1;
    }
    return 0;
}
