#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/app/Screen.h"
#include "platform/Device3D.h"

class Animation3D;
class Camera;

// The six characters as a grid of two columns and three rows (cell = row x 2 + column shows
// character cell), of which only the unlocked can be chosen, with two turning 3D previews: the
// character under the cursor on the left and the first round's opponent on the right. Button 1
// picks the character and asks for the tournament 50 steps later; button 3 goes back.
class CharacterSelectScreen final : public Screen {
public:
    static constexpr std::int32_t kCells = 6;
    static constexpr std::int32_t kConfirmSteps = 50;
    static constexpr std::int32_t kCellPixels = 54;   // between two faces of the grid

    // A fresh tournament ladder, the previews' camera, the scene from "INTRO", the costumes,
    // the menu music, then one tick.
    void enter(GameState* state) override;
    // Stops effects, voices and music.
    void leave() override;
    void tick() override;
    // The grid up to its last cover, the two previews in their viewports, then the rest.
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode) override {}

    // Characters 0 and 1 always; the others by the game state's flags.
    bool isUnlocked(std::int32_t character) const;

    std::int32_t cell() const { return m_cell; }
    bool isConfirmed() const { return m_confirmed; }
    Fixed leftTime() const { return m_leftTime; }
    Fixed rightTime() const { return m_rightTime; }
    const Camera* previewCamera() const { return m_previewCamera; }

private:
    void layOut();
    void updateCells();
    void showCell();
    void placeCursor();
    // The animation the preview of character plays now: its pick once confirmed, else the
    // shared loop. Null for a character outside 0..5.
    Animation3D* previewAnimation(std::int32_t character) const;
    // Keeps a preview's time inside what its animation can show (see tick).
    void advancePreviewTime(Fixed& time, std::int32_t character);
    void drawPreview(Device3D& device, const Viewport& viewport, std::int32_t character, Fixed time, Fixed turn);
    std::int32_t opponent() const;
    bool is(ControlCode code, std::int32_t slot) const;

    GameState* m_state = nullptr;   // not owned; valid from enter to leave
    Viewport m_leftViewport{4, 42, 92, 188, kFixedOne, Fixed::fromInt(100)};
    Viewport m_rightViewport{224, 42, 92, 188, kFixedOne, Fixed::fromInt(100)};
    Camera* m_previewCamera = nullptr;   // in the selection camera's scene; null when it has none
    Fixed m_leftTime;    // frames of the left preview's animation
    Fixed m_rightTime;
    std::int32_t m_cell = 0;
    Fixed m_cursorX;     // pixels, from the cell's column
    Fixed m_cursorY;     // pixels, from the cell's row
    bool m_confirmed = false;
    std::int32_t m_countdown = 0;   // steps until the tournament is asked for
};
