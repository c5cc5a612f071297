// Writes the sample data set the game runs on by default: "data_320.cfl" and "orloscreens.cfl"
// in the folder given on the command line. Everything is made here from code.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "testing/GameConstantsWriter.h"
#include "testing/SpeakerIcons.h"
#include "testing/WavWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/Animations.h"
#include "tools/sampledata/Figures.h"
#include "tools/sampledata/Models.h"
#include "tools/sampledata/Music.h"
#include "tools/sampledata/Particles.h"
#include "tools/sampledata/SampleSounds.h"
#include "tools/sampledata/ScreenData.h"
#include "tools/sampledata/SpriteScenes.h"
#include "tools/sampledata/Synth.h"

namespace {

// The tuning constants, read by name when the game needs them; each screen's keys join this
// list as the screen arrives. Returns false when the writer refused a value the game could not
// read back.
bool gameConstants(std::string& text) {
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
    // The match: the serve changes every two points, a dead ball is a point after a second
    // and a half, the event cameras' lens and pace, the versus page's three seconds and the
    // continue countdown's one per digit. The last two are the developer's match rules, read
    // only with "UseTestConfiguration" on.
    w.group("match")
        .value("game_service_num", 2, "points per serve")
        .value("game_frame_to_score", 45, "logic steps from a dead ball to the point")
        .value("event_fov", 0.8, "radians, vertical")
        .value("ev_cam_frame_step", 1.0, "camera animation frames per logic step")
        .value("vs_length", 90, "logic steps")
        .value("ContinueNumLength", 1000, "milliseconds per countdown digit")
        .value("game_max_score", 11, "points")
        .value("game_use_deuce", 1)
        .end();
    // The device's own keys. There are no key constants: 16.16 cannot hold a control code.
    w.group("keys").value("use_this_key_setting", 0).end();
    // The ball's flight: one logic step at 30 per second, metres and seconds, a dead ball below
    // the table's top, and the share of speed a table bounce keeps.
    w.group("ball")
        .value("step_time", 0.033333, "seconds per logic step")
        .value("gravity", -9.8, "metres per second squared, down")
        .value("ScoreHeight", 0.4, "metres")
        .value("repulsion_const", 0.85)
        .end();
    text = w.text();
    return w.ok();
}

// Every effect and voice, each into the archive it belongs in.
void addSounds(ZipWriter& data, ZipWriter& screens) {
    for (const std::vector<SampleSound>& sounds : {soundEffects(), characterVoices()}) {
        for (const SampleSound& s : sounds)
            (s.archive == SoundArchive::Screens ? screens : data).addMember(s.fileName, wavBytes16(s.samples, 1, synth::kSampleRate));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: rallux-sampledata OUTPUT_FOLDER [GAME_FONT_FILE]\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (argc == 3) setGameFontFile(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "rallux-sampledata: cannot create '%s': %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    std::string constants;
    if (!gameConstants(constants)) {
        std::fprintf(stderr, "rallux-sampledata: a game constant lies outside -32768 to 32768\n");
        return 1;
    }
    ZipWriter data;
    data.addMember("game_consts.txt", constants);
    for (const bool on : {true, false}) {
        const std::vector<std::uint8_t> icon = speakerIconTga(on);
        data.addMember(on ? "speakeron.tga" : "speakeroff.tga", icon.data(), icon.size());
    }
    ZipWriter screens;
    addSounds(data, screens);
    std::string error;
    if (!addMessageData(data, error)) {
        std::fprintf(stderr, "rallux-sampledata: %s\n", error.c_str());
        return 1;
    }
    addModels(data);
    addFigures(data);
    addAnimations(data);
    addParticles(data);
    if (!addSpriteScenes(data) || !addMusic(data)) return 1;
    if (!data.write(folder + "/data_320.cfl")) {
        std::fprintf(stderr, "rallux-sampledata: cannot write %s/data_320.cfl\n", folder.c_str());
        return 1;
    }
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
