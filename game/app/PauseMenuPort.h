#pragma once

#include "platform/EngineInterfaces.h"

class GameState;

// The in-game menu as the application drives it: attached once at start-up, shown over the
// current screen, ticked at each logic step and drawn each frame while shown, and given every
// key going down before the screen. The application reads the three flags to route frames and
// keys and to know whether the options page must be left at shutdown.
class PauseMenuPort {
public:
    virtual ~PauseMenuPort() = default;

    // Keeps the state (it outlives the menu), hides the menu and enters the options page.
    virtual void attach(GameState* state) = 0;
    // Brings the menu up with the cursor on "resume"; the options entry is greyed and skipped
    // when optionsDisabled.
    virtual void show(bool optionsDisabled) = 0;
    // One logic step; only while shown.
    virtual void tick() = 0;
    // Draws the menu over what the screen drew, or the options page alone while it is open.
    virtual void render() = 0;
    // A key went down. The menu may hide itself; a quit from it has already asked for the main
    // menu when it does.
    virtual void controlDown(const KeyRecord& key) = 0;
    // Leaves the options page entered at attach.
    virtual void leaveOptions() = 0;

    virtual bool isShown() const = 0;
    // The options page replaces the menu and the screen beneath it.
    virtual bool isOptionsOpen() const = 0;
    // The options page was entered at attach and must be left at shutdown.
    virtual bool isOptionsAttached() const = 0;
};
