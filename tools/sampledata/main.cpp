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
#include "tools/sampledata/TrainingArt.h"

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
    // The trainings: where their scripts are drawn (the pictures leave room there), what clears
    // a receive level (counted returns of 20), the serve levels' seconds, and the serve aim's
    // step and reach in degrees (15 reaches the outer blocks, past about 19 serves go wide).
    w.group("training");
    for (int line = 0; line < 3; ++line) {
        const std::string n = std::to_string(line + 1);
        w.value("howto" + n + "_x", kHowToTextX, line == 0 ? "pixels" : "").value("howto" + n + "_y", kHowToTextY[line]);
    }
    for (int line = 0; line < 2; ++line) {
        const std::string n = std::to_string(line + 1);
        w.value("lvdesc" + n + "_x", kDescriptionX).value("lvdesc" + n + "_y", kDescriptionY[line]);
    }
    const int receiveReturns[3] = {5, 10, 15}, serveSeconds[3] = {60, 90, 70};
    for (int level = 0; level < 3; ++level) {
        const std::string n = std::to_string(level + 1);
        w.value("receive_tr_ball_lv" + n, receiveReturns[level]).value("serve_tr_time_lv" + n, serveSeconds[level]);
    }
    w.value("MinigameServeSpeed", 1).value("MinigameServeRange", 15).end();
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
    addTrainingScripts(data);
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
