/*
 * Runs one court of the game under a test's control and logs what happens to the ball. start
 * builds a game state, loads its assets and enters a CourtScreen; serveBy or startRally then puts
 * both sides into their states. Each step sends the bot's keys, asks the ball whether it died and
 * ticks the screen, which calls back into updateCamera and noteBall. noteBall compares the ball
 * with the values rememberBall saved last and turns the differences into events. stop releases the
 * court and then the state, and start begins with it.
 */
#include "testing/RallyHarness.h"

#include "framework/math/Vec3.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "game/match/Ball.h"
#include "game/match/PlayScreen.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "platform/RandomState.h"

namespace {

// The device's own pad and buttons, as the game takes them without key constants.
constexpr ControlCode kDeviceKeys[kKeySlotCount] = {
    kControlLeft, kControlRight, kControlUp, kControlDown, kControlReturn, kControlShift, kControlCtrl, kControlEscape,
};

// Far more steps than any loader has; a loader that never reports done cannot hang a test.
constexpr std::int32_t kMaxLoaderSteps = 4096;

// The event cameras and their animations by the player's event kind 2-5 (scored, conceded,
// won, lost): the venue's node names and the asset set's camera animations after "ca00".
struct EventCamera {
    const char* node;
    std::int32_t animation;
};
// Indexed by kind minus kEventScored, like kCounterpartEvent below, so the rows must stay in the
// order of the kinds.
constexpr EventCamera kEventCameras[4] = {{"ca25", 2}, {"ca24", 1}, {"ca27", 4}, {"ca26", 3}};
// What the opponent shows while the player shows kind 2-5.
constexpr std::int32_t kCounterpartEvent[4] = {3, 2, 5, 4};

// The depth range of the event camera's projection.
constexpr Fixed kNearPlane = kFixedOne;
constexpr Fixed kFarPlane = Fixed::fromInt(50);

// Each load call does one part of the work and returns true once it is done.
template <typename Loader>
void runLoader(Loader load) {
    for (std::int32_t i = 0; i < kMaxLoaderSteps && !load(); ++i) {
    }
}

}  // namespace

// The match's court: its tick is the match tick's camera, venue, ball and controller steps,
// with the harness looking at the ball between them.
class RallyHarness::CourtScreen final : public PlayScreen {
public:
    // Keeps a reference, so the harness must outlive the screen; it deletes the screen in stop.
    explicit CourtScreen(RallyHarness& harness) : m_harness(harness) {}

    // The ball is set up first because both sides are given its address. The round's opponent and
    // venue are read from the state, so start must have filled them in before. A venue that cannot
    // be created leaves m_venue null, which start checks afterwards.
    void enter(GameState* state) override {
        m_state = state;
        m_ball.init(state);
        player.init(state, &m_ball, 0);
        opponent.init(state, &m_ball, state->roundOpponent[state->round]);
        m_venue = createVenue(state->roundVenue[state->round]);
        if (m_venue != nullptr) m_venue->enter(state);
    }
    // The venue leaves before it is deleted, and the pointer is cleared because venue() hands it
    // out.
    void leave() override {
        if (m_venue != nullptr) m_venue->leave();
        heapDelete(m_venue);
        m_venue = nullptr;
        m_ball.release();
        player.release();
        opponent.release();
        opponent.destroy();
    }
    void tick() override {
        m_harness.updateCamera();
        if (m_venue != nullptr) m_venue->tick();
        // The ball stands still while the player shows an event. Only the look right after the
        // ball's own step passes true, since only that step can be a bounce; the looks after
        // player and opponent catch their hits and tell the two apart from the ball's movement.
        if (player.state != MatchPlayer::kStateEvent) {
            m_ball.tick();
            stepBall();
            m_harness.noteBall(true);
        }
        player.tick();
        m_harness.noteBall(false);
        opponent.update();
        m_harness.noteBall(false);
    }
    void render() override {}
    void controlDown(ControlCode code) override { player.controlDown(code); }
    void controlUp(ControlCode code) override { player.controlUp(code); }

    Ball& ball() { return m_ball; }
    Venue* venue() { return m_venue; }

    MatchPlayer player;
    CpuOpponent opponent;

private:
    RallyHarness& m_harness;
};

RallyHarness::RallyHarness() = default;

// After a false return there is no screen, so step, press, release and render return at once. The
// log of an earlier run stays until a start succeeds.
bool RallyHarness::start(const Options& options) {
    stop();
    m_options = options;
    FileSystem::setDataFolder(options.dataFolder.empty() ? RALLUX_SAMPLE_DATA_DIR : options.dataFolder);
    // Without this archive the start fails, while the result of the next mount is not looked at.
    if (!FileSystem::mountArchive("data_320.cfl")) return false;
    FileSystem::mountArchive("orloscreens.cfl");   // the menus' scenes the loaders also read
    EngineCore::setClockMode(EngineCore::ClockMode::Virtual, EngineCore::tickMs());
    AudioOutput::useNull();
    AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);

    m_state = heapNew<GameState>();
    if (m_state == nullptr) return false;
    GameState& s = *m_state;
    s.constants.load();
    s.sound.init(s.constantsIndex, s.random);
    s.assets.init(&s.sound);
    for (std::int32_t k = 0; k < kKeySlotCount; ++k) s.keys[k] = kDeviceKeys[k];
    s.effectVolume = kFixedOne;
    s.sound.setEffectVolume(s.effectVolume);
    s.playerCharacter = options.playerCharacter;
    s.difficulty = options.difficulty;
    // The round indexes the ladder; one outside it plays round 0.
    const std::int32_t r = options.round >= 0 && options.round < kRoundCount ? options.round : 0;
    s.round = r;
    // The chosen opponent and venue replace the ladder's entry for this round, the one
    // CourtScreen::enter reads.
    s.roundOpponent[r] = options.opponentCharacter;
    s.roundVenue[r] = options.venue;
    AssetSet& a = s.assets;
    // The assets are loaded before the screen is entered.
    runLoader([&] { return a.loadCommon(); });
    runLoader([&] { return a.loadMainMenu(); });
    runLoader([&] { return a.loadVersus(options.playerCharacter, options.opponentCharacter); });
    runLoader([&] { return a.loadMatch(options.venue); });
    a.loadCharacter(options.playerCharacter);
    a.loadCharacter(options.opponentCharacter);

    m_screen = heapNew<CourtScreen>(*this);
    if (m_screen == nullptr) {
        stop();
        return false;
    }
    m_screen->enter(m_state);
    // The screen has been entered by now, so the failure goes through stop, which makes it leave
    // before the memory is freed.
    if (m_screen->venue() == nullptr) {
        stop();
        return false;
    }
    s.setFullViewport();
    // Seeding comes after loading and entering, so random numbers drawn there cannot shift the
    // rally: it begins from options.seed either way.
    RandomState::seed(s.random, options.seed);
    // Gives render a camera even before the first step.
    m_camera = m_screen->player.updateCamera();
    m_log.clear();
    m_steps = 0;
    // Takes the starting values, so the first noteBall has something of this run to compare with.
    rememberBall();
    return true;
}

// The screen goes first, while the state it was entered with still exists. m_camera is dropped
// too, as it can come from the deleted player. The log is kept, so events can still be read
// afterwards.
void RallyHarness::stop() {
    if (m_screen != nullptr) m_screen->leave();
    heapDelete(m_screen);
    m_screen = nullptr;
    heapDelete(m_state);
    m_state = nullptr;
    m_camera = nullptr;
    m_botPlays = false;
    m_eventKind = 0;
}

// ball, player and opponent need a started court, as they use m_screen unchecked; venue gives null
// without one.
Ball& RallyHarness::ball() { return m_screen->ball(); }
MatchPlayer& RallyHarness::player() { return m_screen->player; }
CpuOpponent& RallyHarness::opponent() { return m_screen->opponent; }
Venue* RallyHarness::venue() { return m_screen != nullptr ? m_screen->venue() : nullptr; }

// Gives 0 for a slot out of range or before start.
ControlCode RallyHarness::key(std::int32_t slot) const {
    return m_state != nullptr && slot >= 0 && slot < kKeySlotCount ? m_state->keys[slot] : 0;
}

// Side 1 lets the opponent serve, with the player in the rally state at the middle of the court.
// Any other value makes the player serve. The log restarts last, so what the state changes do to
// the ball is not recorded as events.
void RallyHarness::serveBy(std::int32_t side) {
    if (m_screen == nullptr) return;
    MatchPlayer& p = m_screen->player;
    CpuOpponent& o = m_screen->opponent;
    if (side == 1) {
        o.setState(1);
        p.setState(MatchPlayer::kStateRally);
        p.laneX = Fixed{};
        p.position.x = Fixed{};
    } else {
        o.setState(2);
        p.setState(MatchPlayer::kStateServe);
    }
    restartLog();
}

// Puts both sides into play with nobody serving. The ball's values are saved here, so a ball the
// test sets up after this call is compared with the ball as it was before.
void RallyHarness::startRally() {
    if (m_screen == nullptr) return;
    m_screen->opponent.setState(2);
    m_screen->player.setState(MatchPlayer::kStateRally);
    restartLog();
}

// Sets the step number back to 0 and makes the ball as it is now the basis for the next
// comparison. The bot is reset but goes on playing if it did before.
void RallyHarness::restartLog() {
    m_eventKind = 0;
    m_log.clear();
    m_steps = 0;
    m_bot.reset();
    rememberBall();
}

// Must follow start, which switches the bot off again through stop.
void RallyHarness::useBot(const ShotBot::Options& options) {
    m_bot.setOptions(options);
    m_bot.reset();
    m_botPlays = true;
}

// Looks at the ball right after the key, so a toss or hit made inside the key handler is logged
// under the current step and not mixed with the ball's next move.
void RallyHarness::press(ControlCode code) {
    if (m_screen == nullptr) return;
    m_screen->controlDown(code);
    noteBall(false);
}

void RallyHarness::release(ControlCode code) {
    if (m_screen == nullptr) return;
    m_screen->controlUp(code);
    noteBall(false);
}

// The order is keys, death check, tick, and the number rises last: whatever happens during the
// first step after a restart is logged as step 0.
void RallyHarness::step() {
    if (m_screen == nullptr) return;
    if (m_botPlays) {
        ShotBot::Key keys[ShotBot::kMaxKeys];
        // The bot fills keys with at most kMaxKeys changes and returns how many; they are applied
        // in its order.
        const std::int32_t n = m_bot.step(*m_state, ball(), player(), keys);
        for (std::int32_t i = 0; i < n; ++i) keys[i].down ? press(keys[i].code) : release(keys[i].code);
    }
    // The match asks the ball whether it died before anything moves.
    ball().isDead();
    // A death found by the check above is logged before the tick moves anything.
    noteBall(false);
    m_screen->tick();
    ++m_steps;
}

// Takes at most n steps and looks at m_dead before each, so a ball already dead costs none. If it
// dies in the second step, the third pass returns true without stepping.
bool RallyHarness::runUntilDead(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (m_screen == nullptr) return false;
        if (m_dead) return true;
        step();
    }
    return m_dead;
}

// The event camera runs only when the player is in its event state and showPlayerEvent set the
// kind. An event the rally itself brings about keeps the follow camera.
void RallyHarness::updateCamera() {
    MatchPlayer& p = m_screen->player;
    Scene3D* scene = m_screen->venue() != nullptr ? m_screen->venue()->scene() : nullptr;
    if (p.state == MatchPlayer::kStateEvent && m_eventKind != 0) {
        // Data without the event camera's rate runs it a frame a step.
        const Fixed rate = p.constant("ev_cam_frame_step");
        m_eventFrame = m_eventFrame + (rate == Fixed{} ? kFixedOne : rate);
        aimEventCamera();
        return;
    }
    m_camera = p.updateCamera();
    // The event branch needs no such call, since aimEventCamera updates the hierarchy itself.
    if (scene != nullptr) scene->updateHierarchy(0, nullptr);
}

// Accepts only the four kinds the tables cover. The opponent gets the matching event: when the
// player shows 2, it shows 3. Null can also mean that the camera was not found, in which case both
// events have started all the same.
Camera* RallyHarness::showPlayerEvent(std::int32_t kind) {
    if (m_screen == nullptr || kind < MatchPlayer::kEventScored || kind > MatchPlayer::kEventLostMatch) return nullptr;
    m_screen->opponent.startEvent(kCounterpartEvent[kind - MatchPlayer::kEventScored]);
    m_screen->player.startEvent(kind);
    m_eventKind = kind;
    m_eventFrame = Fixed{};
    return aimEventCamera();
}

// Poses the venue's scene at m_eventFrame, reads the camera node from it and builds the harness's
// own camera from that. On null, m_camera stays what it was.
Camera* RallyHarness::aimEventCamera() {
    Scene3D* scene = m_screen->venue() != nullptr ? m_screen->venue()->scene() : nullptr;
    if (scene == nullptr || m_eventKind == 0) return nullptr;
    const EventCamera& row = kEventCameras[m_eventKind - MatchPlayer::kEventScored];
    Animation3D& animation = m_state->assets.cameraAnimations[row.animation];
    // With 30 frames the last is 29, and the camera rests there once the animation is over. An
    // animation without frames gives -1, so the clamp to zero has to come second.
    const Fixed last = Fixed::fromInt(animation.frameCount()) - kFixedOne;
    if (m_eventFrame > last) m_eventFrame = last;
    if (m_eventFrame < Fixed{}) m_eventFrame = Fixed{};
    // The pose must be applied and the hierarchy updated before the camera is read, or it would
    // show an earlier frame.
    animation.bind(scene);
    animation.apply(scene, m_eventFrame, kFixedOne);
    scene->updateHierarchy(0, nullptr);
    SceneNode* node = scene->node(row.node);
    // The type is checked first because the cast below does not check it.
    if (node == nullptr || !node->isA(NodeType::kCamera)) return nullptr;
    const Camera& seen = static_cast<CameraNode*>(node)->camera;
    // The venue's event cameras look at the far end; the player's figure stands at the near one.
    const Vec3 eye{-seen.eye.x, seen.eye.y, -seen.eye.z};
    const Vec3 target{-seen.target.x, seen.target.y, -seen.target.z};
    // Data without its own field of view for the event cameras use the follow camera's.
    Fixed fieldOfView = m_screen->player.constant("event_fov");
    if (fieldOfView == Fixed{}) fieldOfView = m_screen->player.constant("fov");
    // m_eventCamera is filled instead of changing the node's camera, so the turn is applied afresh
    // to the venue's own values each time.
    m_eventCamera.setProjection(fieldOfView, kNearPlane, kFarPlane,
                                Device3D::screenWidth(), Device3D::screenHeight());
    m_eventCamera.setLookAt(eye, target, seen.up);
    // From here render uses this camera by default, until updateCamera picks the follow camera
    // again.
    m_camera = &m_eventCamera;
    return m_camera;
}

// A null camera stands for the one chosen last, by start, a step or showPlayerEvent. Nothing is
// drawn without a current device, a screen or a camera.
void RallyHarness::render(const Camera* camera) {
    Device3D* device = Device3D::current();
    if (device == nullptr || m_screen == nullptr) return;
    if (camera == nullptr) camera = m_camera;
    if (camera == nullptr) return;
    device->beginScene();
    device->setRenderState(RenderState::kCulling, 8);
    device->clear(0xFF000000u, kFixedOne, kClearColour | kClearDepth);
    // The view has to reach the device before the first draw; the venue comes before the figures
    // and the ball.
    camera->apply(device);
    if (m_screen->venue() != nullptr) m_screen->venue()->render(camera);
    m_screen->opponent.render(camera);
    m_screen->player.render(camera);
    m_screen->ball().render(camera);
    device->endScene();
}

// Returns copies in the order they were logged, so the list stays valid while the rally goes on.
std::vector<RallyEvent> RallyHarness::events(RallyEvent::Kind kind) const {
    std::vector<RallyEvent> out;
    for (const RallyEvent& e : m_log)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// Saves just the values noteBall compares.
void RallyHarness::rememberBall() {
    if (m_screen == nullptr) return;
    const Ball& b = m_screen->ball();
    m_hitCount = b.hitCount;
    for (int i = 0; i < 3; ++i) m_bounces[i] = b.bounces[i];
    m_nextBounce = b.nextBounce;
    m_dead = b.dead;
    // The direction before the next ball step, needed to recognise an upward turn.
    m_fallingBefore = b.velocity.y < Fixed{};
}

// Logs at most one bounce, one hit or toss and one death per call, in that order. stepped tells
// that the ball has just made its own move; without it no bounce is looked for.
void RallyHarness::noteBall(bool stepped) {
    const Ball& b = m_screen->ball();
    RallyEvent e;
    e.step = m_steps;
    e.position = b.position;
    if (stepped) {
        // A table contact writes the bounce record; a fourth one overwrites the third with the
        // same value, so a falling ball turned upward counts as well (the net never sends it up).
        bool changed = b.nextBounce != m_nextBounce;
        for (int i = 0; i < 3; ++i) changed = changed || b.bounces[i] != m_bounces[i];
        // A vertical speed of -3 before the step and 2 after it counts, provided the ball still
        // collides.
        const bool turnedUp = m_fallingBefore && b.velocity.y > Fixed{} && b.collides;
        if (changed || turnedUp) {
            e.kind = RallyEvent::Kind::Bounce;
            // Side 1 is the half with positive z, and z of exactly 0 counts as side 0.
            e.side = b.position.z > Fixed{} ? 1 : 0;
            m_log.push_back(e);
        }
    }
    // A count that went back to 0 is a reset, not a hit.
    if (b.hitCount != m_hitCount && b.hitCount != 0) {
        // The player's toss raises the hit count as well; it is told from a stroke by having no
        // speed along the court while serving.
        const bool toss = b.lastHitter == 0 && b.velocity.z == Fixed{} && m_screen->player.state == MatchPlayer::kStateServe;
        e.kind = toss ? RallyEvent::Kind::Toss : RallyEvent::Kind::Hit;
        e.side = b.lastHitter;
        e.shotKind = b.shotKind;
        // The mode has a meaning only for special shots, so other shots get -1.
        e.mode = b.shotKind == kShotSpecial ? b.specialMode : -1;
        e.speed = b.velocity.z;
        m_log.push_back(e);
    }
    // Only the change from live to dead is logged, so a ball that stays dead gives one entry.
    if (b.dead && !m_dead) {
        e.kind = RallyEvent::Kind::Dead;
        e.side = b.decidePoint() ? 1 : 0;
        e.shotKind = b.shotKind;
        m_log.push_back(e);
    }
    // Must come last: saving earlier would hide the differences, and leaving it out would log them
    // again at the next look.
    rememberBall();
}
