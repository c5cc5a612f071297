#pragma once

#include <cstdint>

#include "framework/core/FrameLimiter.h"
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

// The one record of the game between screens. The application holds it by value and every
// screen keeps a pointer to it from its enter; screens read and write the fields directly.
class GameState {
public:
    GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    ~GameState() = default;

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

    FrameLimiter frameLimiter;
    RandomState random;

    std::int32_t requestedScreenId = 0;
    std::int32_t currentScreenId = kNoScreen;
    std::int32_t requestedSubScreenId = 0;
    std::int32_t currentSubScreenId = kNoScreen;
    bool screenSwitchPending = false;
    bool subScreenSwitchPending = false;
};
