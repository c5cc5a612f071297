#pragma once

#include <cstdint>

#include "game/app/Screen.h"

// The first screen of every run: the device maker's logo, a health warning for two seconds,
// then the game's own logo with its jingle, after which it asks for the title. Keys cannot
// skip it. Its scenes are loaded at start-up.
class LogoScreen final : public Screen {
public:
    static constexpr std::uint32_t kWarningMs = 2000;   // the warning stays strictly longer
    static constexpr std::int32_t kJingleFrame = 80;    // of the logo scene's "logo_00"

    // Full-screen viewport, the effect volume, and all three scenes from their start.
    void enter(GameState* state) override;
    void leave() override {}
    void tick() override;
    // On white and outside a 3D scene bracket.
    void render() override;
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}

private:
    GameState* m_state = nullptr;   // not owned; valid from enter to leave
    // Phase 1 while neither is set, 2 (the warning) while only the first is, 3 when both are.
    bool m_firstSceneFinished = false;
    bool m_waitingOver = false;
    std::uint32_t m_firstSceneEndMs = 0;   // engine time of the step the device logo stopped
};
