#pragma once

#include <cstdint>

#include "game/app/PauseMenuPort.h"
#include "game/screens/OptionsScreen.h"

class GameState;

// The in-game menu laid over the current screen: resume, quit to the main menu behind a yes/no
// question, or the options on a page of their own (the options screen in its embedded form,
// where only the volumes, the key help and confirm can be chosen). It draws the game state's
// "game_optionkey.fls" panel and its "yes_no.fls" question.
//
// One lives for the whole run. attach comes at start-up, before the menu scenes are loaded;
// until they are, every call on them simply does nothing.
class PauseMenu final : public PauseMenuPort {
public:
    // Entries by cursor.
    enum Entry : std::int32_t { kResume = 0, kQuit, kOptions, kEntryCount };
    static constexpr std::int32_t kCursorTopY = 75;   // pixels: the cursor bar on resume
    static constexpr std::int32_t kCursorStepY = 36;  // pixels between entries

    PauseMenu() = default;   // not attached, hidden; the options page made but not entered
    PauseMenu(const PauseMenu&) = delete;
    PauseMenu& operator=(const PauseMenu&) = delete;
    ~PauseMenu() override = default;

    // Keeps state (it outlives the menu), hides the menu without playing anything, and enters
    // the options page in its embedded form.
    void attach(GameState* state) override;
    // Cursor on resume and "show" on the panel; with optionsDisabled the options entry is
    // greyed ("optons" on "game_if_option_01") and skipped. Nothing before attach.
    void show(bool optionsDisabled) override;
    // "INTRO" on the panel; the game resumes.
    void hide();
    // One logic step while shown: the question, else the options page (closing it on the step
    // after it asked to close), else the panel and its cursor bar.
    void tick() override;
    // While shown: the options page alone, else the panel with the question over it.
    void render() override;
    // The question takes left, right and button 1; the open options page takes every key (as a
    // press and a release); else up, down and button 1 work the menu. Nothing before attach.
    void controlDown(const KeyRecord& key) override;
    // Leaves the options page entered at attach (all sound stops); afterwards the page no
    // longer counts as attached. Nothing when it is not.
    void leaveOptions() override;

    bool isShown() const override { return m_shown; }
    bool isOptionsOpen() const override { return m_optionsOpen; }
    bool isOptionsAttached() const override { return m_optionsAttached; }

    std::int32_t cursor() const { return m_cursor; }
    bool areOptionsDisabled() const { return m_optionsDisabled; }
    bool isQuitDialogOpen() const { return m_quitDialogOpen; }
    bool quitChoosesYes() const { return m_choice; }
    const OptionsScreen& options() const { return m_options; }

private:
    void answerQuitDialog(ControlCode code);
    void moveCursor(bool up);
    void pressEntry();
    void placeCursorBar();
    void playEffect(const char* name);
    bool is(ControlCode code, std::int32_t slot) const;

    GameState* m_state = nullptr;   // not owned; set by attach
    OptionsScreen m_options;        // always embedded once attached
    std::int32_t m_cursor = kResume;
    bool m_shown = false;
    bool m_optionsOpen = false;
    bool m_optionsAttached = false;
    bool m_optionsDisabled = false;
    bool m_quitDialogOpen = false;
    bool m_choice = false;          // the question's answer; true = Yes
};
