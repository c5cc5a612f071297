#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/training/ServeBlocks.h"
#include "testing/ShotBot.h"

class Autoplay;
class Ball;
class CharacterBase;
class GameState;
class RallyTrainingScreen;
class ReceiveTrainingScreen;
class Screen;
class ServeTrainingScreen;

// One run of a training plan: the level (0-2, shown 1-3) and whether it is to clear.
struct TrainingRun {
    std::int32_t level = 0;
    bool pass = true;
};

// A training to play from the main menu: its runs in order, then QUIT and YES back to the menu.
struct TrainingPlan {
    std::int32_t screen = -1;   // 5 serve, 6 receive, 7 rally; -1 for no training
    std::vector<TrainingRun> runs;
};

// Reads "serve", "receive" or "rally" into plan.screen. Returns false for any other name.
bool parseTrainingName(const std::string& name, TrainingPlan& plan);
// Reads runs such as "1F,1P,2F" (level 1-3, F fail or P pass) into plan.runs. Returns false on
// anything else (plan.runs is then unchanged).
bool parseTrainingRuns(const std::string& text, TrainingPlan& plan);
// The main menu's carousel moves down to the training: 1 serve, 2 receive, 3 rally (0 for none).
std::int32_t carouselDowns(const TrainingPlan& plan);

// Plays the training screens by a plan, a frame at a time, through the autoplay's keys and log:
// the how-to page away, the level menu's cursor to each run's level, the run played to a pass or
// a fail, the result waited for, and at the end QUIT and YES. Everything it does is read from the
// screen it is given.
//
// Receive and rally are played by a ShotBot: a pass returns exactly the level's threshold of
// counted returns (the rally: a rally of 10) and lets the rest go; a fail one fewer (the rally:
// the feed is let go). The serve aims at a standing block by an aim worked out from the blocks
// where they stand; a pass brings all down, a fail spares the last one until the time is up.
class TrainingAutoplay {
public:
    TrainingAutoplay(Autoplay& out, const TrainingPlan& plan) : m_out(out), m_plan(plan) {}

    // One frame on training screen id (5-7), before the frame runs.
    void step(std::uint32_t frame, GameState& state, Screen& screen);
    // QUIT -> YES was pressed after the last run.
    bool finished() const { return m_finished; }

private:
    // What the three screens show, in the same words.
    struct View {
        bool howTo = false;
        bool menu = false;
        bool result = false;
        std::int32_t cursor = 0;
        bool dialogOpen = false;
        bool dialogYes = false;
    };
    const char* trainingName() const;
    // The highest level the menu lets the cursor reach (the rally opens all three).
    std::int32_t openLevel(const GameState& state) const;
    void howToAndMenu(std::uint32_t frame, GameState& state, const View& v);
    void playServe(std::uint32_t frame, GameState& state, ServeTrainingScreen& screen);
    void playReceive(std::uint32_t frame, GameState& state, ReceiveTrainingScreen& screen);
    void playRally(std::uint32_t frame, GameState& state, RallyTrainingScreen& screen);
    // The bot's keys of this frame, shots taken at depth; Never lets the ball go.
    void botStep(std::uint32_t frame, const GameState& state, const Ball& ball, const CharacterBase& player,
                 ShotBot::Policy policy);
    void logResult(std::uint32_t frame, GameState& state, Screen& screen);
    void pressKey(std::uint32_t frame, ControlCode code);
    void hold(std::uint32_t frame, ControlCode code);
    const TrainingRun& currentRun() const { return m_plan.runs[static_cast<std::size_t>(m_runIndex)]; }

    Autoplay& m_out;
    TrainingPlan m_plan;
    ShotBot m_bot;
    std::int32_t m_runIndex = 0;       // the run being played or to come
    bool m_finished = false;
    View m_last;                       // what the last frame showed
    bool m_seen = false;               // a frame of this visit has been seen
    bool m_playing = false;            // a run is under way
    std::uint32_t m_since = 0;         // the frame the how-to page or the menu came
    std::uint32_t m_lastKeyFrame = 0;  // the last menu key's frame
    // The serve's aim keys and plan for the ball to come.
    ControlCode m_held = 0;
    bool m_aimChosen = false;
    std::int32_t m_aimGoal = 0;
    bool m_standing[ServeBlocks::kBlocks] = {};   // the blocks standing last frame
    std::int32_t m_lastCount = 0;      // returns, or the rally shown
};
