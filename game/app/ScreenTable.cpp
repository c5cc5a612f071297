/*
 * Builds the game's table of screens: the index into entries is the screen id, and a row holds
 * plain function pointers that make the screen, load its assets in steps, unload them and run
 * extra work after entry. The small load and unload functions exist to give the asset set's member
 * functions that plain pointer shape. Rows are filled by position, so pointers left out at the end
 * stay null, which means nothing to do.
 */
#include "game/app/ScreenTable.h"

#include "game/match/TournamentMode.h"
#include "game/screens/CharacterSelectScreen.h"
#include "game/screens/LogoScreen.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/OptionsScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/training/RallyTrainingScreen.h"
#include "game/training/ReceiveTrainingScreen.h"
#include "game/training/ServeTrainingScreen.h"
#include "platform/EngineHeap.h"

namespace {

// Gives each screen class a function of the same signature, so that its address fits
// ScreenEntry::create.
template <typename T>
Screen* create() {
    return heapNew<T>();
}

bool loadLogo(GameState& s) { return s.assets.loadLogo(); }
bool loadCommon(GameState& s) { return s.assets.loadCommon(); }
bool loadMainMenu(GameState& s) { return s.assets.loadMainMenu(); }
bool loadCharacterSelect(GameState& s) { return s.assets.loadCharacterSelect(); }
bool loadServeTraining(GameState& s) { return s.assets.loadServeTraining(); }
bool loadReceiveTraining(GameState& s) { return s.assets.loadReceiveTraining(); }
bool loadRallyTraining(GameState& s) { return s.assets.loadRallyTraining(); }
bool loadOptions(GameState& s) { return s.assets.loadOptions(); }

void unloadServeTraining(GameState& s) { s.assets.unloadServeTraining(); }
void unloadReceiveTraining(GameState& s) { s.assets.unloadReceiveTraining(); }
void unloadRallyTraining(GameState& s) { s.assets.unloadRallyTraining(); }

// The options as a screen of their own bring the menu music and show their values before the
// first picture.
void startOptions(Screen& screen) {
    // The cast is unchecked. It holds because entry 8 pairs this function with
    // create<OptionsScreen>; putting it in another row would break it.
    auto& options = static_cast<OptionsScreen&>(screen);
    options.startMenuMusic();
    options.tick();
}

// The tournament loads per sub-screen, so leaving it unloads what its current one holds.
void unloadTournament(GameState& s) {
    // A round outside 0 to kRoundCount - 1 falls back to 0, so roundOpponent and roundVenue are
    // not read past their ends.
    const std::int32_t round = s.round >= 0 && s.round < kRoundCount ? s.round : 0;
    switch (s.currentSubScreenId) {
    case 0:
        s.assets.unloadVersus(s.playerCharacter, s.roundOpponent[round]);
        break;
    case 1:
        s.assets.unloadMatch(s.roundVenue[round]);
        break;
    case 2:
        s.assets.unloadRanking();
        break;
    default:
        break;
    }
}

ScreenTable makeGameTable() {
    ScreenTable t{};
    t.entries[0] = {create<LogoScreen>, loadLogo, nullptr};
    t.entries[1] = {create<TitleScreen>, loadCommon, nullptr};
    // The other screens are made once they exist; their loaders and unloads are all here.
    t.entries[2] = {create<MainMenuScreen>, loadMainMenu, nullptr};
    t.entries[3] = {create<CharacterSelectScreen>, loadCharacterSelect, nullptr};
    // The loader is null because the tournament has nothing to load on entry as a whole.
    t.entries[4] = {create<TournamentMode>, nullptr, unloadTournament};
    t.entries[5] = {create<ServeTrainingScreen>, loadServeTraining, unloadServeTraining};
    t.entries[6] = {create<ReceiveTrainingScreen>, loadReceiveTraining, unloadReceiveTraining};
    t.entries[7] = {create<RallyTrainingScreen>, loadRallyTraining, unloadRallyTraining};
    t.entries[8] = {create<OptionsScreen>, loadOptions, nullptr, startOptions};
    return t;
}

}  // namespace

const ScreenTable& gameScreenTable() {
    // Built on the first call; later calls return the same table, so the reference stays valid.
    static const ScreenTable s_table = makeGameTable();
    return s_table;
}
