#pragma once

#include <cstdint>

#include "game/app/PausablePlay.h"
#include "game/match/PlayScreen.h"
#include "game/screens/TextBundle.h"
#include "platform/EngineInterfaces.h"

class Camera;
class SpriteScene;

// The three trainings, for the rules they share but play out differently.
enum class TrainingKind : std::int32_t { Serve = 0, Receive = 1, Rally = 2 };

enum class CursorKey : std::int32_t { Up = 0, Down = 1 };

// The level menu's entries: levels 1-3 at 0-2, quit at 3.
inline constexpr std::int32_t kQuitEntry = 3;

// The highest open level as the menus use it: a saved level outside 0..2 is held to that range,
// so no cursor and no description line can pass the three levels.
std::int32_t heldTrainingLevel(std::int32_t trainingLevel);

// The level menu cursor after one up or down key. The serve and receive trainings move only over
// their open levels (up to trainingLevel) and the quit entry, wrapping at both ends; the rally
// training opens all three levels. A cursor outside 0..3 is taken as the nearest entry.
std::int32_t moveTrainingCursor(TrainingKind training, std::int32_t trainingLevel, std::int32_t cursor, CursorKey key);

// Shows value (held to 0..999) with one layer per digit: the last count (1-3) of hundreds, tens
// and units, layer i getting digit i of those; each digit goes into its layer's sprite frame. A
// missing layer is skipped.
void showDigits(const SpriteScene& scene, const char* const* layerNames, std::int32_t count, std::int32_t value);

// Pops the digits of a three-digit score that changed from before to after (layers hundreds,
// tens, units): a new hundreds pops all three, else new tens the last two, else new units the
// last one. Each pop plays "point_01".."point_03" on its layer from the start, unforced.
void popChangedDigits(const SpriteScene& scene, const char* const (&layerNames)[3], std::int32_t before,
                      std::int32_t after);

// What the three training screens share: the chosen level, the training's script with its two
// fonts, the how-to texts, the level indicator, the level menu's quit dialog and a pause clock,
// the one picture order of all three, and the pattern they follow: how-to page, level menu,
// play, result, level menu again. The steps of that pattern are here; each training adds its
// run reset, its result step, its level start and its play tick, and calls the steps from its
// enter, leave, tick, render and keys.
class TrainingScreen : public PlayScreen, public PausablePlay {
public:
    static constexpr std::int32_t kMaxScriptLines = 7;
    static constexpr std::uint32_t kHeadingColour = 0xFFFFFF00u;   // font 0: yellow
    static constexpr std::uint32_t kTextColour = 0xFFFFFFFFu;      // font 1: white
    static constexpr std::int32_t kMenuBarTop = 85;    // pixels: the cursor bar on level 1
    static constexpr std::int32_t kMenuBarStep = 28;   // pixels from one entry to the next

    explicit TrainingScreen(TrainingKind kind) : m_kind(kind) {}
    ~TrainingScreen() override;

    // Keeps the state and restarts the level indicator.
    void enter(GameState* state) override;
    void leave() override {}
    // Runs the level indicator, showing the level in its frame.
    void tick() override;
    void render() override {}
    PausablePlay* pausablePlay() override { return this; }

    // The pause menu's hooks: the pause clock stops and runs on, and the venue hears of both.
    // resume does nothing unless paused.
    void pause() override;
    void resume() override;

    void resetLevel() { m_level = 0; }
    void drawLevelIndicator();
    // Script lines 0-2 at ("howto<n>_x", "howto<n>_y"), the first in font 0, the others in font 1.
    void drawHowToTexts();

    // Opens on No.
    void openQuitDialog();
    void tickQuitDialog();
    void renderQuitDialog();
    bool quitDialogReady() const { return true; }
    // Left or right flips the choice; button 1 closes the dialog, and on Yes asks for the main
    // menu. Other keys do nothing.
    void quitDialogKey(ControlCode code);

    bool isPaused() const { return m_paused; }
    std::int32_t pauseSumMs() const { return m_pauseSumMs; }
    std::int32_t level() const { return m_level; }
    bool quitDialogOpen() const { return m_quitDialogOpen; }
    bool quitDialogYes() const { return m_quitDialogYes; }
    // Script line i, or "" outside the lines held.
    const char* scriptLine(std::int32_t i) const;
    std::int32_t cursor() const { return m_cursor; }
    bool howToShown() const { return m_howToShown; }
    bool levelMenuShown() const { return m_levelMenuShown; }

protected:
    // The training's run reset: its counters cleared, then finishRunReset.
    virtual void restartRun() = 0;
    // The result step, every tick of the level menu and of play.
    virtual void resultStep() = 0;
    // Level 0..2 chosen in the level menu.
    virtual void startMenuLevel(std::int32_t level) = 0;
    // The level menu opening, from the how-to page or after a result, just before its intro.
    virtual void levelMenuOpening() {}

    // Loads the training's script ("<prefix><language>.txt", as TextBundle names it) into lineCount (held to 1..7) lines,
    // with a yellow font 0 and a white font 1. A missing file leaves every line empty.
    void loadScript(const char* prefix, std::int32_t lineCount);
    void freeScript();
    void clearPauseClock();

    // Enter's part after the ball and the player: the script, the effect volume, and the venue
    // made and entered (none when the heap is out).
    void enterScriptAndVenue(const char* scriptPrefix, std::int32_t lineCount, std::int32_t venueIndex);
    // Enter's end: the how-to page shows, the run is reset, and one of the four tunes plays at
    // the music option's volume.
    void openHowToPage();
    // Leave's part before the player: the venue left and deleted, the script freed, the ball
    // released.
    void releaseVenueScriptAndBall();
    // The run reset's end: the menu intro to come, the pause clock cleared, the HUD, result
    // panel, level menu, how-to page and praise pop-up started over, then one tick.
    void finishRunReset();

    // The tick's part after the base tick. The how-to page updates its scene; the level menu
    // updates its scene, then runs the result step and the quit dialog. Returns true in play,
    // where the training's play tick follows.
    bool tickHowToOrMenu();
    // The play tick's scenes: the HUD, the result panel and the praise pop-up.
    void updatePlayScenes();
    // From the result back to the level menu. The menu flags come first: the run reset's own
    // tick then runs as a menu tick.
    void returnToLevelMenu();
    // The menu's settled animation, once per visit: "level" when "training_ending.fls" stopped
    // animating, with the locked levels greyed.
    void settleLevelMenu();
    // The level menu's cursor bar ("white_00") at the cursor's entry, offsetPx from its place.
    void placeCursorBar(std::int32_t offsetPx);

    // The keys' part after the player: on the how-to page button 1, 2 or 3 opens the level
    // menu; in the level menu the open dialog takes the key, or the menu moves its cursor,
    // opens the dialog or starts a level and hides. Returns true when the key went to the
    // level menu itself (the dialog closed).
    bool howToOrMenuKey(ControlCode code);

    // The picture of every training: the venue, the training's own 3D content, the ball, the
    // HUD, the result panel (when resultShown), the level menu (not while paused) with the
    // training's extras and the dialog, the how-to page with its texts, the praise pop-up, and
    // in play the level.
    void renderTraining(bool resultShown);
    virtual void renderContent(const Camera*) {}
    virtual void renderMenuExtras() {}

    bool isKey(ControlCode code, std::int32_t slot) const;
    void playEffect(const char* name) const;

    bool m_paused = false;
    std::uint32_t m_pauseStartMs = 0;
    std::int32_t m_pauseSumMs = 0;
    TextBundle m_script;
    char* m_lines[kMaxScriptLines] = {};
    std::int8_t m_level = 0;
    bool m_quitDialogOpen = false;
    bool m_quitDialogYes = false;
    std::int32_t m_lineCount = 0;   // lines split from the script, for freeing them
    std::int32_t m_cursor = 0;      // level menu entry 0..3
    bool m_howToShown = false;
    bool m_levelMenuShown = false;  // neither: play
    bool m_menuIntroPlayed = false; // the level menu's settled animation has started
    Camera* m_camera = nullptr;     // the player's follow camera of this tick

private:
    // The training's own scenes in the asset set.
    struct OwnScenes {
        SpriteScene& hud;
        SpriteScene& howTo;
    };
    OwnScenes ownScenes() const;
    // The highest level open: the saved one for serve and receive; the rally training opens all.
    std::int32_t openLevel() const;
    // The level menu shows with the cursor on level 1; after levelMenuOpening its intro plays:
    // "INTRO" on "training_ending.fls", then "show" and "info" for the receive training, or one
    // update and "show" for the others; the settled animation is to come.
    void openLevelMenu();
    // One level menu key while the dialog is closed: button 1 opens the dialog on the quit
    // entry, or gives the level to start (0..2, after the "select" effect); up and down move the
    // cursor with the "change" effect. Returns the level to start, or -1.
    std::int32_t levelMenuKey(ControlCode code);

    const TrainingKind m_kind;
};
