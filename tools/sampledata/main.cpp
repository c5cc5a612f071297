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
    // The follow camera behind the player: its view angle, where it looks, how far it sways
    // with the lanes and the ball, and how near and far behind the table it rides.
    w.group("camera")
        .value("fov", 0.75, "radians")
        .value("tgt_x", 0.0)
        .value("tgt_y", 0.8)
        .value("tgt_z", 1.0)
        .value("nc_x_step", 0.05, "metres a step toward the lane")
        .value("nc_x_width", 0.5, "metres between lanes")
        .value("nc_y_target", 0.8)
        .value("nc_y_source", 1.4)
        .value("CamNearZAbs", 3.0)
        .value("CamFarZAbs", 3.6)
        .value("CamZMoveSpeed", 0.3)
        .value("nc_up_down_velocity", 3.0)
        .end();
    // Serving: the time a server may wait, the served ball's speed along the table.
    w.group("serve")
        .value("ServiceTimeLimit", 150, "steps")
        .value("GameServeSpeed", 1)
        .value("GameServeRange", 10)
        .value("ServiceSkyFrame", 10, "steps")
        .value("serve_vel", 4.0, "metres per second")
        .end();
    // The player: where the ball is met, the heights that make a smash or a defence, the
    // defence's speed, the special's key limit, the steering window and the court place.
    w.group("player")
        .value("man_hit_near", -1.2, "metres")
        .value("hit_at", -2.0, "metres")
        .value("hit_range_half", 0.5, "metres")
        .value("table_bound_hei", 0.78, "metres")
        .value("smash_smash_hei", 1.3, "metres")
        .value("defenseHeight", 1.0, "metres")
        .value("defenseSpeed", 3.5, "metres per second")
        .value("special_fire_key_limit", 2)
        .value("DirFrameLen", 4, "steps")
        .value("pos_x", 0.0)
        .value("pos_y", 0.0)
        .value("pos_z", -2.2)
        .end();
    // How long the point and match events hold, in steps.
    w.group("events")
        .value("scene_score", 60)
        .value("scene_lose_score", 60)
        .value("scene_win", 120)
        .value("event_frame", 60)
        .end();
    w.group("animation")
        .value("ani_default_step", 1.0, "frames a step")
        .value("move_ani_upper_limit", 2.0, "frames a step")
        .value("hit_ani_speed", 1.0, "frames a step")
        .end();
    // The computer opponent. Its high returns meet the ball below 1.4 m, so the player's
    // special on a high ball stays within reach.
    w.group("opponent")
        .value("ai_fastest_step", 0.06, "metres a step")
        .value("ai_hit_near", 1.2, "metres")
        .value("ai_hit_far", 2.8, "metres")
        .value("ai_pos_z", 2.0, "metres")
        .value("com_high_hei", 1.3, "metres")
        .value("com_serve_wait", 45, "steps")
        .value("ai_level", 1)
        .value("ai_easy_level", 0)
        .value("ai_hard_level", 3)
        .end();
    // The trainings: where their scripts are drawn (the pictures leave room there), what clears
    // a receive level (counted returns of 20), the serve levels' seconds, and the serve aim's
    // step and reach in degrees (15 reaches the outer blocks, past about 19 serves go wide).
    // A player who serves at a block as soon as the toss is taken brings level 1's eight down in
    // about 21 s and the sixteen of levels 2 and 3 in about 47 s: each limit leaves about ten
    // seconds over that, a little less on level 3, so only a few serves may go astray.
    w.group("training");
    for (int line = 0; line < 3; ++line) {
        const std::string n = std::to_string(line + 1);
        w.value("howto" + n + "_x", kHowToTextX, line == 0 ? "pixels" : "").value("howto" + n + "_y", kHowToTextY[line]);
    }
    for (int line = 0; line < 2; ++line) {
        const std::string n = std::to_string(line + 1);
        w.value("lvdesc" + n + "_x", kDescriptionX).value("lvdesc" + n + "_y", kDescriptionY[line]);
    }
    const int receiveReturns[3] = {5, 10, 15}, serveSeconds[3] = {31, 59, 55};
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

// Says why the data could not be written; the exit code of a failed run.
int failed(const std::string& why) {
    std::fprintf(stderr, "rallux-sampledata: %s\n", why.c_str());
    return 1;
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
    if (ec) return failed("cannot create '" + folder + "': " + ec.message());

    std::string constants;
    if (!gameConstants(constants)) return failed("a game constant lies outside -32768 to 32768");
    ZipWriter data;
    data.addMember("game_consts.txt", constants);
    for (const bool on : {true, false}) {
        const std::vector<std::uint8_t> icon = speakerIconTga(on);
        data.addMember(on ? "speakeron.tga" : "speakeroff.tga", icon.data(), icon.size());
    }
    ZipWriter screens;
    addSounds(data, screens);
    std::string error;
    if (!addMessageData(data, error)) return failed(error);
    addTrainingScripts(data);
    addModels(data);
    addFigures(data);
    addAnimations(data);
    addParticles(data);
    if (!addSpriteScenes(data) || !addMusic(data)) return 1;
    if (!data.write(folder + "/data_320.cfl")) return failed("cannot write " + folder + "/data_320.cfl");
    if (!addDevicePages(screens, error)) return failed(error);
    if (!screens.write(folder + "/orloscreens.cfl")) return failed("cannot write " + folder + "/orloscreens.cfl");
    return 0;
}
