#pragma once

#include <cstdint>

#include "framework/core/FrameLimiter.h"
#include "framework/core/GameConstants.h"
#include "framework/core/RenderStateCache.h"
#include "framework/math/Fixed.h"
#include "game/audio/SoundManager.h"
#include "game/state/AssetSet.h"
#include "platform/EngineInterfaces.h"
#include "platform/RandomState.h"

// The screens of the game, by the ids the switch requests use.
enum class ScreenId : std::int32_t {
    Logo = 0,
    Title = 1,
    MainMenu = 2,
    CharacterSelect = 3,
    Tournament = 4,
    ServeTraining = 5,
    ReceiveTraining = 6,
    RallyTraining = 7,
    Options = 8,
};

inline constexpr std::int32_t kScreenCount = 9;
inline constexpr std::int32_t kNoScreen = -1;

inline constexpr std::int32_t kCharacterCount = 6;   // Irish, Cowgirl, Foxy, BunnyGirl, Brazilian, Japanese
inline constexpr std::int32_t kVenueCount = 6;       // west, china, canada, france, italy, hawai
inline constexpr std::int32_t kRoundCount = 6;       // matches of a tournament
inline constexpr std::int32_t kRankingEntries = 10;
inline constexpr std::int32_t kTrainingLevels = 3;   // 0..2
inline constexpr std::int32_t kMusicVolumeMax = 15;

// One line of a ranking table: a finished tournament and when it was played.
struct RankingEntry {
    std::int32_t rank = 0;        // 1..10, the entry's place in its table plus one
    std::int32_t character = 0;   // 0..5
    std::int32_t timeSeconds = 0;
    std::int32_t year = 0;        // modulo 100
    std::int32_t month = 0;
    std::int32_t day = 0;
};

// Which key code is which in GameState::keys.
enum KeySlot : std::int32_t {
    kKeyLeft = 0,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyButton1,   // selects and attacks
    kKeyButton2,   // defends
    kKeyButton3,   // goes back
    kKeyButton4,
    kKeySlotCount,
};

// The one record of the game between screens. The application holds it by value and every
// screen keeps a pointer to it from its enter; screens read and write the fields directly.
// The player's settings and progress persist in the save file (setDefaults, load, validate,
// save).
class GameState {
public:
    // Empty: settings zero until startUp, no constants (every lookup reads as absent), the
    // random state seeded from the clock.
    GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    ~GameState() = default;

    // Reads the constants, sets the step rate, the colour key and the key codes, and brings the
    // settings in from the save file (writing a fresh one when there is none). usable is false
    // when the save storage can be neither read nor written and read back; the game then runs
    // on the settings in memory.
    void startUp(bool& usable);
    // Round 0 and the ladder of venues and opponents: the fixed one, or the developer's test
    // configuration when "UseTestConfiguration" is on. A test value outside 0..5 is ignored
    // and leaves that round's entry at 0, as a missing one does.
    void setUpTournament();

    // Records a switch to screen id; the application performs it at its next logic step.
    // A later request before the switch starts replaces the target; one made while a switch
    // loads is performed after that switch ends.
    void requestScreen(std::int32_t id) {
        requestedScreenId = id;
        screenSwitchPending = true;
    }
    // The same for the tournament's sub-screens (0 versus, 1 match, 2 ranking).
    void requestSubScreen(std::int32_t id) {
        requestedSubScreenId = id;
        subScreenSwitchPending = true;
    }

    // Points that win a game: 7, 11 or 15 for points options 0, 1, 2; 7 for any other option.
    std::int32_t maxScore() const;
    // Once per logic step: services the constants and the sound.
    void updateSound();
    // The 3D device's viewport over the whole screen, depth 1.0 to 100.0. Nothing without a
    // current device.
    void setFullViewport();
    // Frees the constants and releases the sound; lookups read as absent afterwards.
    void shutDown();

    // Every persisted setting, unlock, level, record and ranking table to its default.
    void setDefaults();
    // Reads the save file into the state, each value as soon as it is read. Returns false when
    // the file does not open or ends early; the values read until then stay.
    bool load();
    // True when the settings are in range: training levels 0..2, difficulty 0..1, points option
    // 0..2, effect volume 0..2.0 (in tenths 0..20), music 0..15, and no value of the file
    // that overflowed 32 bits.
    bool validate() const;
    // Writes the save file whole: into a temporary file beside it, which then replaces it.
    // Returns true only when every value was written and the file replaced; on false the
    // previous save is unchanged and no temporary file is left.
    bool save();

    FrameLimiter frameLimiter;
    SoundManager sound;   // music, effects and voices
    RandomState random;
    const ConstantsIndex* constantsIndex = nullptr;   // into constants, from construction on
    GameConstants constants;

    std::int32_t requestedScreenId = 0;
    std::int32_t currentScreenId = kNoScreen;
    std::int32_t requestedSubScreenId = 0;   // 0 versus, 1 match, 2 ranking
    std::int32_t currentSubScreenId = kNoScreen;
    bool screenSwitchPending = false;
    bool subScreenSwitchPending = false;

    std::int32_t roundVenue[kRoundCount] = {};      // venue index 0..5 of each round
    std::int32_t roundOpponent[kRoundCount] = {};   // character index 0..5 of each round
    std::int32_t round = 0;                         // 0..5; -1 before the first versus
    std::int32_t playerCharacter = 0;
    bool rankingRecordPending = false;   // a finished tournament waits for the ranking
    std::int32_t tournamentSeconds = 0;  // match times of the running tournament

    bool unlocked[kCharacterCount] = {};
    std::int32_t serveTrainingLevel = 0;     // highest level open, 0..2
    std::int32_t receiveTrainingLevel = 0;
    std::int32_t rallyTrainingLevel = 0;     // kept for the file; the rally training opens all
    std::int32_t difficulty = 0;             // 0 easy, 1 hard
    bool deuce = false;
    std::int32_t pointsOption = 0;           // 0, 1, 2: 7, 11, 15 points
    Fixed effectVolume;                      // 0..2.0, effects and voices
    std::int32_t musicVolume = 0;            // 0..15
    std::int32_t rallyBests[kTrainingLevels] = {};
    RankingEntry ranking[2][kRankingEntries] = {};   // 0 easy, 1 hard; best time first

    RenderStateCache renderStates;
    ControlCode keys[kKeySlotCount] = {};   // by KeySlot
    std::int32_t reservedValue = 0;         // value 15 of the save file, otherwise unused
    AssetSet assets;   // every loaded scene, model, animation, particle set and effect
    bool alternateCostume = false;          // never saved

    // Set by load when a value of the file did not fit 32 bits (that value is not stored);
    // validate then fails. Cleared by setDefaults.
    bool saveValueOverflowed = false;
};
