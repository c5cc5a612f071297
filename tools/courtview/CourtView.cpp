/*
 * Flies one served ball through a real venue without a match around it and saves four pictures of
 * the flight. runCourtView sets up data, audio and display, then hands a loaded venue to a minimal
 * play screen; playServe ticks that screen and calls draw at chosen moments. The report gathers
 * results along the way, so a failed run still shows how far it got. projectToScreen stands apart:
 * it repeats the camera's projection in plain doubles, using no device.
 */
#include "tools/courtview/CourtView.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/Camera.h"
#include "game/match/PlayScreen.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"

namespace {

// The position here is the venue index passed to createVenue and loadVenue, and the name begins
// the picture files: index 5 writes hawai_serve.png.
const char* const kVenueNames[6] = {"west", "china", "canada", "france", "italy", "hawai"};

// Rounds to the nearest 1/65536 instead of cutting off: 0.005 becomes 327.68, stored as 328. The
// scaled value must fit 32 bits, so v has to stay within about ±32768.
Fixed fixed(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(std::lround(v * 65536.0))); }
Vec3 vec(const double v[3]) { return {fixed(v[0]), fixed(v[1]), fixed(v[2])}; }
double real(Fixed f) { return static_cast<double>(f.raw) / 65536.0; }

constexpr double kFollowEye[3] = {0.0, 1.4, -3.0};
constexpr double kFollowTarget[3] = {0.0, 0.8, 1.0};
constexpr double kSideEye[3] = {2.8, 2.1, -0.9};
constexpr double kSideTarget[3] = {0.0, 0.8, -0.2};
constexpr double kFieldOfView = 0.75;

// A play screen that plays the ball as the match does, with nobody to return it.
class CourtScreen final : public PlayScreen {
public:
    void enter(GameState* state) override {
        m_state = state;
        m_ball.init(state);
    }
    // The screen owns the venue given to setVenue and deletes it here. Clearing the pointer makes
    // a later tick skip the venue.
    void leave() override {
        m_ball.release();
        heapDelete(m_venue);
        m_venue = nullptr;
    }
    void tick() override {
        stepBall();
        m_ball.tick();
        if (m_venue != nullptr) m_venue->tick();
    }
    void render() override {}
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}

    Ball& ball() { return m_ball; }
    Venue* venue() { return m_venue; }
    // Takes ownership without deleting a venue set earlier, so call it once between enter and
    // leave.
    void setVenue(Venue* venue) { m_venue = venue; }
};

bool loadBallAssets(GameState& state) {
    AssetSet& a = state.assets;
    for (ResourceManager& r : a.resources) r.init();
    // Each load stands to the left of "&& ok", so one failure doesn't stop the rest from being
    // tried.
    bool ok = a.ballModel.load("ball.nxf", "", nullptr);
    ok = a.ballShadowModel.load("ball_shadow.nxf", "", nullptr) && ok;
    ok = a.ballHitModel.load("fx_ball_hit02.nxf", "", nullptr) && ok;
    ok = a.ballHitParticles.load("fx_ball_hit01.nxp", fixed(0.005)) && ok;
    ok = a.smashParticles.load("fx_hit_smash.nxp", fixed(0.04)) && ok;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "fx_hit_skill0" + std::to_string(i) + ".nxp";
        ok = a.specialShotParticles[i].load(name.c_str(), fixed(0.04)) && ok;
    }
    return ok;
}

// Needs a venue already set on the screen, since it is used unchecked. The picture's file name and
// places are filled in before saving, so a named file in the report doesn't prove that it was
// written.
bool draw(CourtScreen& screen, const double eye[3], const double target[3], const std::string& file,
          CourtPicture& picture) {
    Device3D* device = Device3D::current();
    if (device == nullptr) return false;
    Camera camera;
    camera.setLookAt(vec(eye), vec(target), {Fixed{}, kFixedOne, Fixed{}});
    camera.setProjection(fixed(kFieldOfView), kFixedOne, Fixed::fromInt(50), Display::kWidth, Display::kHeight);
    device->beginScene();
    device->setRenderState(RenderState::kCulling, 8);
    device->clear(0xFF000000u, kFixedOne, kClearColour | kClearDepth);
    camera.apply(device);
    screen.venue()->render(&camera);
    screen.ball().draw(&camera);
    device->endScene();
    picture.file = file;
    for (int i = 0; i < 3; ++i) {
        picture.eye[i] = eye[i];
        picture.target[i] = target[i];
    }
    const Ball& ball = screen.ball();
    const Vec3 shadow = ball.shadowPosition();
    picture.ball[0] = real(ball.position.x), picture.ball[1] = real(ball.position.y),
    picture.ball[2] = real(ball.position.z);
    picture.shadow[0] = real(shadow.x), picture.shadow[1] = real(shadow.y), picture.shadow[2] = real(shadow.z);
    // readPixels writes through a bare pointer, so the buffer must have its full 320 x 240 = 76800
    // entries first.
    picture.pixels.assign(static_cast<std::size_t>(Display::kWidth * Display::kHeight), 0u);
    return Display::saveScreenshot(file.c_str()) && Display::readPixels(picture.pixels.data());
}

// Expects a fresh report: steps is added to, and a reachedNet left true would skip the net
// picture.
bool playServe(CourtScreen& screen, std::int32_t venue, const std::string& outFolder, CourtViewReport& report) {
    const std::string stem = (std::filesystem::path(outFolder) / kVenueNames[venue]).string();
    // A second of the venue's own life first, so fires burn when the serve is struck.
    for (int i = 0; i < 30; ++i) screen.venue()->tick();
    Ball& ball = screen.ball();
    ball.setInPlay(true, 0);
    const double from[3] = {0.3, 0.9, -1.2}, velocity[3] = {0.0, -1.5, 5.0};
    ball.position = vec(from);
    ball.velocity = vec(velocity);
    ball.netTouched = false;
    ball.markHit(0, true);   // the sparks burst where the racket met it
    bool ok = true;
    for (int i = 0; i < 2; ++i, ++report.steps) screen.tick();
    ok = draw(screen, kFollowEye, kFollowTarget, stem + "_serve.png", report.serve) && ok;
    // The bounce is drawn two steps after the contact: the ball has risen off its shadow, and
    // the ring is still growing.
    int sinceBounce = -1;
    // At most 60 steps follow the first two, fewer once both the bounce and the net have been
    // pictured.
    for (int i = 0; i < 60 && !(sinceBounce > 2 && report.reachedNet); ++i, ++report.steps) {
        const Fixed vyBefore = ball.velocity.y;
        screen.tick();
        if (sinceBounce >= 0) ++sinceBounce;
        // A bounce is a step that turns the vertical speed from falling to rising. Only the first
        // counts, because sinceBounce is never negative again. The count goes up before this test,
        // so contact on step n gives 0 there, 1 on n+1 and the pictures on n+2.
        if (sinceBounce < 0 && vyBefore < Fixed{} && ball.velocity.y > Fixed{}) {
            report.bounced = true;
            sinceBounce = 0;
        } else if (sinceBounce == 2) {
            ok = draw(screen, kFollowEye, kFollowTarget, stem + "_bounce.png", report.bounce) && ok;
            ok = draw(screen, kSideEye, kSideTarget, stem + "_side.png", report.side) && ok;
        } else if (sinceBounce > 2 && !report.reachedNet && ball.position.z >= Fixed{}) {
            report.reachedNet = true;
            ok = draw(screen, kFollowEye, kFollowTarget, stem + "_net.png", report.net) && ok;
        }
    }
    return ok && sinceBounce > 2 && report.reachedNet;
}

}  // namespace

// Matching is exact and case-sensitive: "3" and "france" both give 3, while "03" and "France" give
// -1.
std::int32_t courtVenueIndex(const std::string& name) {
    for (std::int32_t i = 0; i < 6; ++i)
        if (name == kVenueNames[i] || name == std::to_string(i)) return i;
    return -1;
}

// The eye and target must differ and the view must not be straight up or down, or a length below
// is zero and the divisions fail. x and y are left untouched when it returns false.
bool projectToScreen(const double eye[3], const double target[3], double fieldOfView, const double point[3],
                     double& x, double& y) {
    double f[3], r[3], u[3], d[3];
    for (int i = 0; i < 3; ++i) {
        f[i] = target[i] - eye[i];
        d[i] = point[i] - eye[i];
    }
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) c /= fl;
    // The screen's right is up x forward (looking along +z, +x shows on the right), its up
    // forward x right.
    r[0] = f[2], r[1] = 0.0, r[2] = -f[0];
    const double rl = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    r[0] /= rl, r[2] /= rl;
    u[0] = f[1] * r[2] - f[2] * r[1], u[1] = f[2] * r[0] - f[0] * r[2], u[2] = f[0] * r[1] - f[1] * r[0];
    // Distance along the view direction, not from the eye; dividing by it gives the perspective.
    const double depth = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    if (depth <= 0.0) return false;
    const double t = std::tan(0.5 * fieldOfView);
    const double aspect = static_cast<double>(Display::kWidth) / static_cast<double>(Display::kHeight);
    const double nx = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / (depth * t * aspect);
    const double ny = (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / (depth * t);
    // Maps -1..1 to pixels, with y flipped because rows count downward. From the follow camera at
    // 0.75 radians, the target lands at (160, 120) and the serve's start (0.3, 0.9, -1.2) at about
    // (209, 157).
    x = (nx + 1.0) * 0.5 * Display::kWidth;
    y = (1.0 - ny) * 0.5 * Display::kHeight;
    return true;
}

bool runCourtView(std::int32_t venue, const std::string& outFolder, const std::string& dataFolder,
                  CourtViewReport& report) {
    if (venue < 0 || venue > 5) return false;
    std::error_code error;
    // The error_code form reports a failure through error instead of throwing.
    std::filesystem::create_directories(outFolder, error);
    FileSystem::setDataFolder(dataFolder.empty() ? RALLUX_SAMPLE_DATA_DIR : dataFolder);
    if (!FileSystem::mountArchive("data_320.cfl")) return false;
    EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
    AudioOutput::useNull();
    AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);
    DisplayOptions options;
    options.headless = true;
    if (!Display::open(options)) return false;

    bool ok = false;
    GameState* state = heapNew<GameState>();
    if (state != nullptr) {
        state->constants.load();
        state->sound.init(nullptr, state->random);
        state->effectVolume = kFixedOne;
        // Kept rather than returned on at once, so that a failed load still goes through the
        // cleanup below.
        const bool assets = loadBallAssets(*state);
        state->assets.loadVenue(venue);
        CourtScreen* screen = heapNew<CourtScreen>();
        Venue* court = createVenue(venue);
        if (screen != nullptr && court != nullptr) {
            court->enter(state);
            screen->enter(state);
            screen->setVenue(court);
            // The screen owns the venue from here and leave deletes it; without this reset the
            // heapDelete below would free it twice. If either allocation failed, court still holds
            // whatever was created and is freed there.
            court = nullptr;
            Scene3D* scene = screen->venue()->scene();
            report.loaded = assets && scene != nullptr && scene->collisionList().count() == 2;
            // The serve is played only when the assets and scene loaded, so a failed load leaves
            // steps at its starting value.
            ok = report.loaded && playServe(*screen, venue, outFolder, report);
            screen->leave();
        }
        heapDelete(court);
        heapDelete(screen);
        // Venue and screen go before the venue's assets, and the state holding those assets goes
        // last, so nothing outlives what it was entered with.
        state->assets.unloadVenue(venue);
        heapDelete(state);
    }
    Display::close();
    return ok;
}
