#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/EngineInterfaces.h"
#include "testing/ShotBot.h"
#include "tools/autoplay/TrainingAutoplay.h"

class GameState;
class MatchScreen;

// What the autoplay is asked to play.
struct AutoplayPlan {
    std::int32_t selectRights = 0;
    ShotBot::Policy policy = ShotBot::Policy::Attack;   // the bot's shots for the points to win
    bool atApex = true;                                 // shots at the bounce's top, else at depth   // Right presses on the character select before Return
    // Points of each match in order, 'W' (play the rally until won) or 'L' (give it away); a
    // match played again after a continue starts the plan again. Past the end the last is kept.
    std::string points = "W";
    // For each lost match in order, 'Y' (Return when the countdown shows continueAt) or 'N'
    // (let the count run out). Past the end: 'N'.
    std::string continues;
    std::int32_t continueAt = 7;
    // The run ends (the program is asked to quit) after the event of this name in the log
    // ("versus" for the first versus after the n-th, "mainmenu" ...) has happened stopCount times.
    std::string stopAt;
    std::int32_t stopCount = 1;
    std::int32_t stopDelayFrames = 60;   // frames shown after the stop event before the quit
    // A training chosen from the main menu and played by its runs instead of the tournament.
    TrainingPlan training;
};

// Drives the game above the application, once a frame before the frame runs: it reads the current
// screen and posts the keys of that frame, and writes them as a script the plain program replays,
// and a log of what the frames show.
class Autoplay {
public:
    explicit Autoplay(const AutoplayPlan& plan) : m_plan(plan), m_training(*this, plan.training) {}

    void beforeFrame(std::uint32_t frame);

    const std::string& script() const { return m_script; }
    std::string log() const;
    bool stopped() const { return m_stopFrame != 0; }

    // The driver's output, also for the training plans: a press is a down now and an up in the
    // next frame; send posts one key event now; note adds a log line at frame.
    void press(std::uint32_t frame, const char* name);
    void send(std::uint32_t frame, ControlCode code, bool down);
    void note(std::uint32_t frame, const std::string& text);

private:
    void menus(std::uint32_t frame, const GameState& state);
    void match(std::uint32_t frame, GameState& state, MatchScreen& match);
    void banners(std::uint32_t frame, const GameState& state);
    void countEvent(std::uint32_t frame, const char* event);

    AutoplayPlan m_plan;
    TrainingAutoplay m_training;
    std::string m_script;
    struct Note {
        std::uint32_t frame = 0;
        std::string text;
    };
    std::vector<Note> m_notes;
    ShotBot m_bot;

    // Menu keys waiting to go: a press is a down in one frame and an up in the next.
    struct Pending {
        std::uint32_t frame = 0;
        ControlCode code = 0;
        bool down = false;
    };
    std::vector<Pending> m_pending;

    std::int32_t m_screen = -2;            // the current screen id last seen
    std::int32_t m_subScreen = -2;
    std::uint32_t m_screenSince = 0;
    bool m_screenHandled = false;          // this screen's menu keys are queued
    std::int32_t m_lastPlayer = -1;
    std::int32_t m_lastOpponent = -1;
    std::int32_t m_matchIndex = -1;        // matches entered, continues included
    std::int32_t m_lostMatches = 0;
    bool m_resultLogged = false;
    std::int32_t m_tournamentSeconds = 0;
    std::int32_t m_lastCountdown = -100;
    bool m_continuePressed = false;
public:
    static constexpr std::size_t kBannerCount = 10;

private:
    struct BannerTrack {
        std::uint32_t since = 0;   // the first frame of the run of frames it shows
        std::int32_t run = 0;
        bool logged = false;
    };
    BannerTrack m_banners[kBannerCount];
    std::int32_t m_stopSeen = 0;
    std::uint32_t m_stopFrame = 0;
};

// Names a control code by a key of the script ("Return", "Left", ...); null for none.
const char* keyNameForCode(ControlCode code);
