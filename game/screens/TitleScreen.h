#pragma once

#include "game/app/Screen.h"

// The title animation with one of four music tracks, until button 1 asks for the main menu.
class TitleScreen final : public Screen {
public:
    // Full viewport, effect volume, the title scene from its start and a random track
    // ("1.mp3" .. "4.mp3", one number from the game state's random state).
    void enter(GameState* state) override;
    // Stops effects, voices and music.
    void leave() override;
    void tick() override;
    void render() override;
    // Button 1 requests the main menu and plays "select"; other keys do nothing.
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode) override {}

private:
    GameState* m_state = nullptr;   // not owned; valid from enter to leave
};
