#include "tools/rallyview/RallyView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/Camera.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "game/match/Ball.h"
#include "game/match/CharacterAnimator.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "testing/RallyHarness.h"
#include "tools/sampledata/FigureSkeleton.h"

namespace {

// The ladder: the round each character is met in is its own index, at that round's venue.
constexpr std::int32_t kLadderVenue[6] = {5, 0, 2, 4, 3, 1};

// Beside the net on the player's side, looking across at the server.
constexpr double kNetEye[3] = {1.3, 1.3, -0.5};
constexpr double kNetTarget[3] = {0.0, 1.0, 2.0};
constexpr double kNetFieldOfView = 0.75;

// Pictures come a few steps after the contact, so the racket's trail has begun to draw.
constexpr std::int32_t kTrailSteps = 6;
// Half way into the 48 frames of the scored pose; the conceded one is taken as far in.
constexpr std::int32_t kPointSteps = 24;
constexpr std::int32_t kMaxRallySteps = 600;

Fixed fixed(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(v * 65536.0)); }
double real(Fixed f) { return static_cast<double>(f.raw) / 65536.0; }
void copy(const Vec3& v, double out[3]) {
    out[0] = real(v.x), out[1] = real(v.y), out[2] = real(v.z);
}
Vec3 vec(const double v[3]) { return {fixed(v[0]), fixed(v[1]), fixed(v[2])}; }

// The "swing" node's world place after the last pose of model, or false without one.
bool racketOf(Scene3D* model, double out[3]) {
    if (model == nullptr) return false;
    SceneNode* swing = model->node("swing");
    if (swing == nullptr || !swing->isA(NodeType::kTransform)) return false;
    const Matrix4& m = static_cast<TransformNode*>(swing)->world;
    copy({m.m[12], m.m[13], m.m[14]}, out);
    return true;
}

// Draws the harness through camera and keeps the picture with what it shows.
bool take(RallyHarness& harness, const Camera& camera, const std::string& file, Scene3D* model, const Vec3& feet,
          std::int32_t character, RallyPicture& picture) {
    harness.render(&camera);
    picture.file = file;
    copy(camera.eye, picture.eye);
    copy(camera.target, picture.target);
    picture.fieldOfView = real(camera.fieldOfView);
    copy(feet, picture.feet);
    racketOf(model, picture.racket);
    picture.height = kFigureBuilds[character].height;
    picture.pixels.assign(static_cast<std::size_t>(Display::kWidth * Display::kHeight), 0u);
    return Display::saveScreenshot(file.c_str()) && Display::readPixels(picture.pixels.data());
}

std::string logText(std::int32_t character, const char* scene, const RallyHarness& harness) {
    static const char* const kKinds[] = {"toss", "hit", "bounce", "dead"};
    std::string s = "ch" + std::to_string(character) + " " + scene + "\n";
    for (const RallyEvent& e : harness.log()) {
        char line[160];
        std::snprintf(line, sizeof line, "%5d %-6s side %d kind %d mode %2d speed %7.3f at (%5.2f %5.2f %5.2f)\n",
                      e.step, kKinds[static_cast<int>(e.kind)], e.side, e.shotKind, e.mode, real(e.speed),
                      real(e.position.x), real(e.position.y), real(e.position.z));
        s += line;
    }
    return s;
}

bool playCharacter(std::int32_t c, const std::string& dataFolder, const std::string& stem, RallyViewCharacter& out,
                   std::string& log) {
    RallyHarness harness;
    RallyHarness::Options options;
    options.dataFolder = dataFolder;
    options.playerCharacter = c;
    options.opponentCharacter = c;
    options.round = c;
    options.venue = kLadderVenue[c];
    options.seed = 0x5EED0000u + static_cast<std::uint32_t>(c);
    if (!harness.start(options)) return false;

    Camera net;
    net.setProjection(fixed(kNetFieldOfView), kFixedOne, Fixed::fromInt(50), Display::kWidth, Display::kHeight);
    net.setLookAt(vec(kNetEye), vec(kNetTarget), {Fixed{}, kFixedOne, Fixed{}});

    CpuOpponent& opponent = harness.opponent();
    CharacterAnimator& animator = opponent.base.animator;
    ShotBot::Options bot;
    bot.policy = ShotBot::Policy::Defence;
    harness.useBot(bot);
    harness.serveBy(1);
    bool ok = true;
    std::int32_t nextServeFrame = 0;
    std::int32_t contactStep = -1;
    for (std::int32_t i = 0; i < kMaxRallySteps && !harness.ball().dead; ++i) {
        harness.step();
        // Every step is drawn: the trail follows the racket of the last picture.
        harness.render();
        if (nextServeFrame < 4 && animator.isState(kAnimServe)) {
            const Fixed frame = Fixed::fromInt(kRallyViewServeFrames[nextServeFrame]);
            // The serve's first step already ran it one frame on: its frame 0 is drawn a frame back.
            const Fixed back = animator.time() - frame;
            if (back == Fixed{} || (nextServeFrame == 0 && back == kFixedOne)) {
                animator.addTime(-back);
                char name[32];
                std::snprintf(name, sizeof name, "_serve%02d.png", kRallyViewServeFrames[nextServeFrame]);
                ok = take(harness, net, stem + name, opponent.base.model, opponent.base.position, c,
                          out.serve[nextServeFrame]) && ok;
                animator.addTime(back);
                harness.render();   // the trail's point back where the step left the racket
                ++nextServeFrame;
            }
        }
        for (const RallyEvent& e : harness.events(RallyEvent::Kind::Hit)) {
            if (e.side != 1) continue;
            if (e.step == 65) out.served = true;
            if (contactStep < 0 && e.step > 65) contactStep = e.step;
        }
        if (contactStep >= 0 && harness.stepCount() == contactStep + kTrailSteps + 1) {
            out.returned = true;
            ok = take(harness, *harness.currentCamera(), stem + "_contact.png", opponent.base.model,
                      opponent.base.position, c, out.contact) && ok;
            break;
        }
    }
    log += logText(c, "serve and rally", harness);

    // The point: the character's own figure, as the player's, scores.
    MatchPlayer& player = harness.player();
    if (harness.showPlayerEvent(MatchPlayer::kEventScored) == nullptr) return false;
    for (std::int32_t i = 0; i < kPointSteps; ++i) harness.step();
    const Matrix4 pose = player.eventPoseMatrix();
    Vec3 feet = {pose.m[12], pose.m[13], pose.m[14]};
    ok = take(harness, *harness.currentCamera(), stem + "_point.png", player.model, feet, c, out.point) && ok;

    // And concedes one, standing a little nearer the table.
    if (harness.showPlayerEvent(MatchPlayer::kEventConceded) == nullptr) return false;
    for (std::int32_t i = 0; i < kPointSteps; ++i) harness.step();
    const Matrix4 conceded = player.eventPoseMatrix();
    feet = {conceded.m[12], conceded.m[13], conceded.m[14]};
    ok = take(harness, *harness.currentCamera(), stem + "_conceded.png", player.model, feet, c, out.conceded) && ok;
    // Where the figure is, is where the picture differs from the view without it.
    Scene3D* const model = player.model;
    player.model = nullptr;
    harness.render(harness.currentCamera());
    player.model = model;
    out.conceded.backdrop.assign(out.conceded.pixels.size(), 0u);
    ok = Display::readPixels(out.conceded.backdrop.data()) && ok;
    return ok && out.served && nextServeFrame == 4 && out.returned;
}

}  // namespace

bool runRallyView(const std::string& outFolder, const std::string& dataFolder, RallyViewReport& report) {
    std::error_code error;
    std::filesystem::create_directories(outFolder, error);
    EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
    AudioOutput::useNull();
    AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);
    DisplayOptions display;
    display.headless = true;
    if (!Display::open(display)) return false;

    bool ok = true;
    std::string log;
    for (std::int32_t c = 0; c < 6; ++c) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "ch%02d", c);
        const std::string path = (std::filesystem::path(outFolder) / stem).string();
        ok = playCharacter(c, dataFolder, path, report.characters[c], log) && ok;
    }
    report.logFile = (std::filesystem::path(outFolder) / "rallyview_log.txt").string();
    std::ofstream file(report.logFile, std::ios::binary);
    file << log;
    ok = static_cast<bool>(file) && ok;
    Display::close();
    return ok;
}
