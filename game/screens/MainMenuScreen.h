#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/app/Screen.h"

// The circular menu of six entries. "main.fls" is a timeline with one pose every 5 frames, one
// per cursor position 0..6 (0 and 6 are the same entry, receive training); a move plays the
// scene from the old pose to the new one a frame per logic step, and keys wait until it ends.
// A confirmed entry plays its leave sequence for 30 steps and acts on the 31st. The quit entry
// asks yes/no first. Every direction key is also written to a ring of the latest keys: the ten
// newest spelling kCostumeSequence switch the characters to their alternate costume.
class MainMenuScreen final : public Screen {
public:
    static constexpr std::int32_t kRingSize = 15;
    static constexpr std::int32_t kSequenceLength = 10;
    // In the order the player presses them: 1 left, 2 right, 3 up, 4 down.
    static constexpr std::int8_t kCostumeSequence[kSequenceLength] = {3, 3, 4, 4, 1, 2, 1, 2, 1, 2};
    static constexpr std::int32_t kQuitEntry = 3;

    // The tournament entry at rest, the scenes from their start, a random track of "1.mp3" ..
    // "4.mp3" at the stored volumes, then one tick.
    void enter(GameState* state) override;
    // Stops effects, voices and music.
    void leave() override;
    // Nothing while the quit question is open; else the scene, then the leave sequence or the
    // cursor's animation.
    void tick() override;
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode) override {}

    std::int32_t cursor() const { return m_cursor; }
    Fixed sceneTime() const { return m_sceneTime; }
    bool isMoving() const { return m_moving; }
    bool isConfirmed() const { return m_confirmed; }
    bool isQuitQuestionOpen() const { return m_quitQuestionOpen; }
    bool choosesYes() const { return m_choiceYes; }

private:
    void animateCursor();
    void runChoice();
    // Writes the key's code into the ring and sets the costume flag when the ring's ten newest
    // codes spell the sequence.
    void checkKeySequence(ControlCode code);
    void takeAction();
    bool is(ControlCode code, std::int32_t slot) const;

    GameState* m_state = nullptr;   // not owned; valid from enter to leave
    bool m_confirmed = false;
    std::int32_t m_cursor = 2;
    Fixed m_sceneTime;              // frames of "main.fls"; cursor x 5 at rest
    Fixed m_blinkTime;              // 0..17 and back, frames of "white_01"
    Fixed m_leaveTime;              // steps since the confirmation
    bool m_moving = false;
    bool m_quitQuestionOpen = false;
    bool m_choiceYes = false;
    bool m_blinkRising = true;
    bool m_actionTaken = false;     // the leave sequence acts once, however long the switch takes
    std::int8_t m_recentKeys[kRingSize] = {};
    std::int8_t m_ringPosition = 0;
};
