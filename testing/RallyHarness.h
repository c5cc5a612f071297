#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/scene3d/Camera.h"
#include "game/match/CpuOpponent.h"
#include "game/match/MatchPlayer.h"
#include "platform/EngineInterfaces.h"
#include "testing/ShotBot.h"

class GameState;
class Venue;

// What happened in a rally, one entry per thing, in the order it happened.
struct RallyEvent {
    enum class Kind : std::uint8_t {
        Toss,     // the player's toss: the ball goes up, no hit toward the far side yet
        Hit,      // a racket sent the ball: side, shot kind, special mode, speed along z
        Bounce,   // a table contact: side is the half (0 near, 1 far)
        Dead,     // the rally is over: side is the winner (0 near, 1 far) by Ball::decidePoint
    };
    Kind kind = Kind::Hit;
    std::int32_t step = 0;        // harness steps since the last serveBy
    std::int32_t side = 0;
    std::int32_t shotKind = 0;    // ShotKind, for hits
    std::int32_t mode = -1;       // SpecialMode of a special, else -1
    Fixed speed;                  // the ball's z velocity after the hit (positive: toward the far side)
    Vec3 position;                // where the ball was
};

// A match court without the match: a game state on a data folder with the venue, the ball, the
// player's controller and the computer opponent, loaded through the asset set's loaders as the
// game loads them, and stepped as the match steps them (camera, venue, ball effects, ball step,
// player, opponent). Nothing of the match's flow runs: a rally is started with serveBy and ends
// when the ball dies; the log says what happened. A ShotBot can play the near side.
//
// Tests, tools and benchmarks make one on the engine heap or by value, start it, and stop it (or
// let it go) before the engine state is reset. The 3D device is the caller's: render draws into
// the current one, and loading draws the loading picture into it.
class RallyHarness {
public:
    struct Options {
        std::string dataFolder;               // empty: the build's sample data
        std::int32_t playerCharacter = 0;     // 0-5
        std::int32_t opponentCharacter = 0;   // 0-5: also the round's opponent of the ladder
        std::int32_t venue = 0;               // 0-5
        std::int32_t round = 0;               // the tournament round the opponent plays by
        std::int32_t difficulty = 0;          // 0 easy, 1 hard
        std::uint32_t seed = 1;               // the game's random state, RandomState::seed
    };

    RallyHarness();
    RallyHarness(const RallyHarness&) = delete;
    RallyHarness& operator=(const RallyHarness&) = delete;
    ~RallyHarness() { stop(); }

    // Mounts the data folder's "data_320.cfl", puts the clock on virtual time and the sound on
    // the null output, makes the game state (constants, sound, the device's own keys), loads the
    // common, main-menu (the animations) and match loaders' assets, both characters and their
    // voices, enters the venue and the controllers and seeds the random state. Returns false
    // when the archive does not mount or something could not be made; the harness is stopped
    // then. A started harness is stopped first.
    bool start(const Options& options);
    // Leaves and frees everything start made; safe to repeat.
    void stop();
    bool started() const { return m_state != nullptr; }

    // As the match's next serve: side 1 the opponent serves (the player to the rally, its lane
    // and position to the centre), side 0 the player serves. Clears the log and the step count
    // and resets the bot.
    void serveBy(std::int32_t side);
    // Both sides in the rally state, as once a serve has crossed, for a ball the caller puts in
    // play. Clears the log and the step count and resets the bot.
    void startRally();
    // One logic step: the bot's keys (when it plays), then the match tick's camera, venue, ball
    // and controller steps. Logs what the step did.
    void step();
    // Steps until the ball dies or n steps have run. Returns true when it died.
    bool runUntilDead(std::int32_t n);
    // A key going down or up, as the match forwards it to the player; hits it makes are logged.
    void press(ControlCode code);
    void release(ControlCode code);
    // The game's key code of slot (KeySlot).
    ControlCode key(std::int32_t slot) const;

    // Lets the bot play the near side from the next step on; stopBot takes it off.
    void useBot(const ShotBot::Options& options);
    void stopBot() { m_botPlays = false; }

    // The player's point or match event as the match shows it: the player in the event state
    // of kind (2-5), the opponent in its counterpart's, and the event camera of that kind
    // (scored "ca25", conceded "ca24", won "ca27", lost "ca26") at frame 0, mirrored through the
    // y axis. Each step then runs the camera's animation on by "ev_cam_frame_step" and the
    // figures' events on. Returns the camera, or null when the venue lacks its node.
    Camera* showPlayerEvent(std::int32_t kind);
    // Draws venue, opponent, player and ball through camera (null: the current one: the
    // player's follow camera, or the event camera after showPlayerEvent), between beginScene
    // and endScene of the current device, after clearing it. Nothing without a device.
    void render(const Camera* camera = nullptr);

    GameState* state() { return m_state; }
    const GameState* state() const { return m_state; }
    Ball& ball();
    MatchPlayer& player();
    CpuOpponent& opponent();
    Venue* venue();
    Camera* currentCamera() { return m_camera; }
    ShotBot& bot() { return m_bot; }

    const std::vector<RallyEvent>& log() const { return m_log; }
    std::int32_t stepCount() const { return m_steps; }
    // The events of kind in the log, in order.
    std::vector<RallyEvent> events(RallyEvent::Kind kind) const;

private:
    class CourtScreen;

    // Compares the ball with what it was before and logs the difference.
    void noteBall(bool stepped);
    void rememberBall();
    void restartLog();
    // The match tick's camera step: the follow camera, or the running event camera.
    void updateCamera();
    Camera* aimEventCamera();

    GameState* m_state = nullptr;   // on the engine heap
    CourtScreen* m_screen = nullptr;   // on the engine heap
    Options m_options;
    Camera* m_camera = nullptr;     // the follow camera or an event camera
    Camera m_eventCamera;
    ShotBot m_bot;
    bool m_botPlays = false;
    std::vector<RallyEvent> m_log;
    std::int32_t m_steps = 0;
    Fixed m_eventFrame;             // the event camera's time, frames
    std::int32_t m_eventKind = 0;   // the camera's event, 0 while none shows

    // The ball as last seen.
    std::int32_t m_hitCount = 0;
    std::int32_t m_bounces[3] = {};
    std::int32_t m_nextBounce = 0;
    bool m_dead = false;
    bool m_fallingBefore = false;
};
