#pragma once

#include "framework/math/Fixed.h"
#include "game/app/Screen.h"

// Sub-screen 0 of the tournament: the two characters' busts and names and the round number
// on "vs.fls" before each match, with the "vs_bg" sting. After "vs_length" steps it asks the
// tournament for the match.
class VersusScreen final : public Screen {
public:
    // Effect volume, the sting once, timer 0, the scene from its start.
    void enter(GameState* state) override;
    void leave() override {}
    // The scene, then the labels and the match request, then the timer grows by one.
    void tick() override;
    void render() override;
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}

    Fixed timer() const { return m_timer; }

private:
    // Writes the characters and the round into their layers' frames; once the timer has passed
    // "vs_length", timer 0 and the match asked for.
    void updateLabels();

    GameState* m_state = nullptr;   // not owned; valid from enter to leave
    Fixed m_timer;                  // steps; 0 at enter and again once the match is asked for
};
