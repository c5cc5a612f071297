#include "game/screens/PauseMenu.h"

#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"

namespace {

constexpr const char* kCursorBarLayer = "white_00";
constexpr const char* kOptionsEntryLayer = "game_if_option_01";
constexpr const char* kOptionsGreyed = "optons";   // the name the panel's data give it

}  // namespace

void PauseMenu::attach(GameState* state) {
    m_state = state;
    m_cursor = kResume;
    m_shown = false;
    m_optionsOpen = false;
    // The menu scenes are not loaded yet: the page only takes its state and flags here, and
    // its plays on the empty "option.fls" change nothing.
    m_options.enter(state);
    m_options.setEmbedded(true);
    m_optionsAttached = true;
}

void PauseMenu::show(bool optionsDisabled) {
    if (m_state == nullptr) return;
    m_cursor = kResume;
    SpriteScene& panel = m_state->assets.optionKeyScene;
    panel.play("show", false);
    m_optionsDisabled = optionsDisabled;
    m_shown = true;
    if (optionsDisabled) withLayer(panel, kOptionsEntryLayer, [](SpriteLayer& l) { l.play(kOptionsGreyed, false); });
}

void PauseMenu::hide() {
    if (m_state == nullptr) return;
    m_state->assets.optionKeyScene.play("INTRO", false);
    m_shown = false;
}

void PauseMenu::tick() {
    if (!m_shown || m_state == nullptr) return;
    if (m_quitDialogOpen) {
        m_state->assets.yesNoScene.updateAll();
        return;
    }
    if (m_optionsOpen) {
        // While paused nothing else feeds the music, and the page plays its own.
        m_state->sound.serviceMusic();
        m_options.tick();
        // The page asked on its key; it goes away only now, so its last picture was drawn.
        if (m_options.isClosed()) {
            m_optionsOpen = false;
            m_options.stopMenuMusic();
        }
        return;
    }
    m_state->assets.optionKeyScene.updateAll();
    placeCursorBar();
}

void PauseMenu::placeCursorBar() {
    const Fixed y = Fixed::fromInt(kCursorTopY + kCursorStepY * m_cursor);
    withLayer(m_state->assets.optionKeyScene, kCursorBarLayer, [&](SpriteLayer& l) { l.state.y = y; });
}

void PauseMenu::render() {
    if (!m_shown || m_state == nullptr) return;
    m_state->sound.purgeFinished();
    if (m_optionsOpen) {
        m_options.render();
        return;
    }
    m_state->assets.optionKeyScene.drawAll();
    if (m_quitDialogOpen) m_state->assets.yesNoScene.drawAll();
}

bool PauseMenu::is(ControlCode code, std::int32_t slot) const { return code == m_state->keys[slot]; }

void PauseMenu::playEffect(const char* name) { m_state->sound.playEffect(name, kFixedOne, false); }

void PauseMenu::controlDown(const KeyRecord& key) {
    if (m_state == nullptr) return;
    // Keys come between frames: give back what finished since the last one, so that a sound of
    // this key finds a free voice.
    m_state->sound.purgeFinished();
    if (m_quitDialogOpen) {
        answerQuitDialog(key.code);
        return;
    }
    if (m_optionsOpen) {
        // Only presses reach the menu; the page hears each as a press and its release, as a
        // screen would.
        m_options.controlDown(key.code);
        m_options.controlUp(key.code);
        return;
    }
    if (is(key.code, kKeyDown))
        moveCursor(false);
    else if (is(key.code, kKeyUp))
        moveCursor(true);
    else if (is(key.code, kKeyButton1))
        pressEntry();
}

void PauseMenu::answerQuitDialog(ControlCode code) {
    SpriteScene& question = m_state->assets.yesNoScene;
    if (is(code, kKeyLeft) || is(code, kKeyRight)) {
        m_choice = !m_choice;
        question.play(m_choice ? "sel_yes" : "sel_no", false);
        playEffect("change");
    } else if (is(code, kKeyButton1)) {
        // Yes leaves the menu without resuming: the main menu takes over at the next step.
        if (m_choice) {
            m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
            m_shown = false;
        }
        m_quitDialogOpen = false;
        question.play("INTRO", false);
        playEffect("select");
    }
}

void PauseMenu::moveCursor(bool up) {
    if (up) {
        m_cursor = m_cursor - 1 < kResume ? kOptions : m_cursor - 1;
        if (m_optionsDisabled && m_cursor == kOptions) m_cursor = kQuit;
    } else {
        m_cursor = (m_cursor + 1) % kEntryCount;
        if (m_optionsDisabled && m_cursor == kOptions) m_cursor = kResume;
    }
    playEffect("change");
}

void PauseMenu::pressEntry() {
    playEffect("select");
    switch (m_cursor) {
    case kResume:
        hide();
        break;
    case kQuit: {
        // The question always starts at No, whatever was answered last time.
        m_quitDialogOpen = true;
        m_choice = false;
        SpriteScene& question = m_state->assets.yesNoScene;
        question.play("show", false);
        question.play("sel_no", false);
        break;
    }
    case kOptions:
        // Every opening shows the stored settings afresh, with the cursor on the effect volume.
        m_optionsOpen = true;
        m_options.setEmbedded(true);
        m_options.clearCloseRequest();
        m_options.startMenuMusic();
        break;
    default:
        break;
    }
}

void PauseMenu::leaveOptions() {
    if (!m_optionsAttached) return;
    m_options.leave();
    m_optionsAttached = false;
}
