#pragma once

#include <cstdint>

#include "game/screens/BacklightIndicator.h"
#include "game/screens/CardScreen.h"
#include "game/screens/MessageOverlay.h"
#include "game/screens/QuitScreen.h"
#include "game/screens/VolumeIndicator.h"
#include "game/state/GameState.h"
#include "platform/EngineInterfaces.h"
#include "platform/InputMultiplexer.h"

class PauseMenuPort;
class PausablePlay;
class Screen;
class Sprite2D;
struct ScreenTable;

// The pictures the game cannot start without, in the order init loads them: the speaker icons
// (on, then off). When one is missing init asks to quit; the program names it.
inline constexpr const char* kStartUpPictures[2] = {"speakeron.tga", "speakeroff.tga"};

// The engine's preferences callback: one heap, the screen, the title and the identifiers.
void fillAppPrefs(AppPrefs& prefs);
// The engine's init callback: switches the engine's modules on, creates the one GameApp,
// re-opens audio output and mounts the data archive. Returns false when a module cannot work
// or the application cannot be allocated.
bool createApplication();
// Re-opens audio output with the game's channels at full wave volume, restoring the volume
// after; at start-up and when the focus comes back.
void reopenAudioOutput();

// The application object: the engine calls it once a frame and on every key and device event.
// It owns the game state, the current screen and the input multiplexer for the whole run.
class GameApp final : public DeviceEventListener, public InputListener, public FrameRenderer, public AppBase {
public:
    // table: the screens to switch between (the game's own unless a test gives one).
    // pauseMenu: the in-game menu, not owned, alive until after deinit; with none, F1 does
    // nothing and every pause ends with the next resume event.
    explicit GameApp(const ScreenTable* table = nullptr, PauseMenuPort* pauseMenu = nullptr);
    ~GameApp() override;

    void init() override;
    void deinit() override;
    // The only place game logic advances.
    void render() override;
    bool onEvent(std::int32_t type, std::int32_t severity, const std::int32_t* data) override;
    void controlDown(const KeyRecord& key) override;
    void controlUp(const KeyRecord& key) override;

    // Pauses the game: reason 1 by a device event (ended by the next resume), 2 with the pause
    // menu (ended only by closing it). The sound is paused every time; a game already paused
    // keeps its reason. On a match or a training being played every pause brings the menu up.
    void pause(std::int32_t reason);
    // Ends a pause of reason 1 and resets the step clock; a pause with the menu stays.
    void resume();

    // One step of a pending switch to id (called instead of the screen's tick). Once a switch
    // has left the old screen it runs to its end on that id; a request made meanwhile for
    // another screen stays pending and is the next switch.
    void switchScreen(std::int32_t id);
    // Makes the screen of id the current one. An id outside 0..8 changes nothing; a screen
    // that cannot be allocated (or that this build lacks) leaves no current screen.
    void createScreen(std::int32_t id);
    // One step of id's asset loader. Returns true when all of the screen's assets are loaded;
    // ids without a loader give true at once.
    bool loadScreenAssets(std::int32_t id);
    // The unload after leaving the screen of id; nothing for ids without one.
    void unloadScreenAssets(std::int32_t id);

    GameState& state() { return m_state; }
    Screen* currentScreen() { return m_screen; }
    MessageOverlay& messageOverlay() { return m_message; }
    bool isPaused() const { return m_paused; }
    // 0 none, 1 a device event, 2 the pause menu.
    std::int32_t pauseReason() const { return m_pauseReason; }
    bool isCardPresent() const { return m_cardPresent; }
    // The speaker icon shows before this engine time; false before the first mute toggle.
    bool speakerIconEnd(std::uint32_t& endMs) const {
        endMs = m_iconEndMs;
        return m_iconShown;
    }
    std::uint32_t lastVolume() const { return m_lastVolume; }

    // Logic steps run by every GameApp of this process (the program's --stats).
    static std::uint64_t logicStepsRun() { return s_logicSteps; }

private:
    void runLogicStep();
    void renderPauseMenu();
    void installPages();
    void uninstallPages();
    void closePauseMenu();
    // The match or training being played, or null; only it hears the pause menu's pause and
    // resume, and never one merely asked for.
    PausablePlay* playBeingPlayed();
    bool onMemoryCard(const std::int32_t* data);
    bool onBatteryAndSound(const std::int32_t* data);
    void keepAwake();
    bool loadSpeakerIcons();
    void releaseSpeakerIcons();
    void drawSpeakerIcon();

    GameState m_state;
    InputMultiplexer m_input;
    Screen* m_screen = nullptr;   // owned; null while a switch has no screen
    std::int32_t m_switchTargetId = kNoScreen;   // the screen a switch under way loads
    bool m_paused = false;
    MessageOverlay m_message;
    std::int32_t m_pauseReason = 0;
    bool m_cardPresent = true;
    VolumeIndicator m_volumePage;
    BacklightIndicator m_backlightPage;
    CardScreen m_cardPage;
    QuitScreen m_quitPage;
    std::uint32_t m_keepAwakeDueMs = 0xffffffffu;   // all ones: due at once
    std::uint32_t m_lastVolume = 0;         // wave-out volume for the speaker icon; 0 = muted
    std::uint32_t m_iconEndMs = 0;          // the speaker icon shows until then
    bool m_iconShown = false;               // no icon before the first mute toggle
    Sprite2D* m_speakerOffIcon = nullptr;   // owned
    Sprite2D* m_speakerOnIcon = nullptr;    // owned
    const ScreenTable* m_table;
    PauseMenuPort* m_pauseMenu;   // not owned; may be null
    // The program's own pause menu, made with the application by createApplication and deleted
    // with it; null for an application given its menu from outside.
    PauseMenuPort* m_ownedPauseMenu = nullptr;
    friend bool createApplication();

    static inline std::uint64_t s_logicSteps = 0;
};
