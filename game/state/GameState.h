#pragma once

#include <cstdint>

#include "framework/core/FrameLimiter.h"
#include "platform/EngineInterfaces.h"
#include "platform/RandomState.h"

class ConstantsIndex;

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

// Where each role's key code sits in GameState::keyCodes.
enum KeyRole : std::int32_t {
    kKeyLeft = 0,
    kKeyRight = 1,
    kKeyUp = 2,
    kKeyDown = 3,
    kKeyButton1 = 4,   // selects and attacks
    kKeyButton2 = 5,   // defends
    kKeyButton3 = 6,   // goes back
    kKeyButton4 = 7,
};
inline constexpr std::int32_t kKeyRoleCount = 8;

// The one record of the game between screens. The application holds it by value and every
// screen keeps a pointer to it from its enter; screens read and write the fields directly.
class GameState {
public:
    GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    ~GameState() = default;

    // Records a switch to screen id; the application performs it at its next logic step.
    // A later request before the switch is done replaces the target.
    void requestScreen(std::int32_t id) {
        requestedScreenId = id;
        screenSwitchPending = true;
    }
    // The same for the tournament's sub-screens (0 versus, 1 match, 2 ranking).
    void requestSubScreen(std::int32_t id) {
        requestedSubScreenId = id;
        subScreenSwitchPending = true;
    }

    FrameLimiter frameLimiter;
    RandomState random;

    std::int32_t requestedScreenId = 0;
    std::int32_t currentScreenId = kNoScreen;
    std::int32_t requestedSubScreenId = 0;
    std::int32_t currentSubScreenId = kNoScreen;
    bool screenSwitchPending = false;
    bool subScreenSwitchPending = false;

    // Sets the 3D device's viewport to the whole screen (depth range 1.0 to 100.0); nothing
    // without a device.
    void setFullViewport();
    // Writes the player's settings and progress. Returns false when they could not be written.
    bool save();

    // What every constants lookup of the game searches; null until the constants are read.
    const ConstantsIndex* constantsIndex = nullptr;
    // The code of each KeyRole; 0 until start-up chooses the keys.
    ControlCode keyCodes[kKeyRoleCount] = {};
};
