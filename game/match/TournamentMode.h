#pragma once

#include <cstdint>

#include "game/app/Screen.h"

class GameState;
class PausablePlay;

// The tournament's sub-screens, by the ids of GameState::requestSubScreen.
enum SubScreenId : std::int32_t {
    kSubScreenVersus = 0,
    kSubScreenMatch = 1,
    kSubScreenRanking = 2,
    kSubScreenCount = 3,
};

inline constexpr std::int32_t kLastRound = 5;   // rounds run 0..5

// What a sub-screen switch needs to know of each sub-screen: how to make it, one step of its
// asset loader and the unload after leaving it. The tournament uses the game's own table;
// tests give it one of their own.
struct SubScreenEntry {
    // Returns a new screen made with heapNew, or null when it cannot be had (no memory, or a
    // screen this build does not make yet): the switch then tries again at the next tick.
    Screen* (*create)() = nullptr;
    // Runs one loading step; true when all of the sub-screen's assets are loaded. Null:
    // nothing to load.
    bool (*loadStep)(GameState& state) = nullptr;
    // Null: nothing to unload.
    void (*unload)(GameState& state) = nullptr;
};

struct SubScreenTable {
    SubScreenEntry entries[kSubScreenCount];
    // Enters a finished tournament's record in the ranking just made and saves the tables.
    // Called only with the ranking sub-screen; null: the record waits.
    void (*enterRecord)(Screen& ranking) = nullptr;
};

// The table of the sub-screens of the game: the versus, the match and the ranking with their
// loaders and unloads (the ranking takes the pending record).
const SubScreenTable& gameSubScreenTable();

// The round whose opponent the coming versus shows: round + 1, held within 0..5 (the versus
// after the last round, and a round never started, stay on the ladder).
std::int32_t comingRound(const GameState& state);
// The round being played, held within 0..5 for the ladder's lookups.
std::int32_t currentRound(const GameState& state);

// Screen 4, the six-round ladder after the character select. It hosts one sub-screen at a time
// (the versus, the match, the ranking) and switches between them as the application switches
// screens: a request in the game state, then at its next ticks the old sub-screen leaves and
// its assets go, the new one's assets load one step per tick, and the new one is made and
// entered. A sub-screen that cannot be made is never entered, ticked, drawn or given keys; the
// request stays pending and the next tick tries again.
class TournamentMode final : public Screen {
public:
    // table: the sub-screens to switch between (the game's own unless a test gives one).
    explicit TournamentMode(const SubScreenTable* table = nullptr);
    TournamentMode(const TournamentMode&) = delete;
    TournamentMode& operator=(const TournamentMode&) = delete;
    ~TournamentMode() override;

    // Limiter base reset, total time 0, round -1, no current sub-screen, the full viewport and
    // the versus asked for.
    void enter(GameState* state) override;
    // Leaves and deletes the sub-screen. Its assets stay: the application unloads them by the
    // current sub-screen id when it leaves the tournament.
    void leave() override;
    // One step of a pending sub-screen switch, otherwise the sub-screen's tick.
    void tick() override;
    // Nothing while no sub-screen exists (the loader's picture stays on the display).
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode code) override;
    // The match's, while the match is the current sub-screen and exists; otherwise null.
    PausablePlay* pausablePlay() override;

    // One step of the switch to id (called instead of the sub-screen's tick while a switch is
    // pending). An id outside 0..2 loads nothing and completes with no sub-screen.
    void switchSubScreen(std::int32_t id);

    Screen* subScreen() { return m_subScreen; }

private:
    void deleteSubScreen();

    GameState* m_state = nullptr;     // not owned; valid from enter to leave
    Screen* m_subScreen = nullptr;    // owned; null while none exists or the next one loads
    const SubScreenTable* m_table;
};
