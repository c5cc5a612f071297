#include "game/app/GameApp.h"

#include "game/app/PausablePlay.h"
#include "game/app/PauseMenuPort.h"
#include "game/app/Screen.h"
#include "game/app/ScreenTable.h"
#include "game/screens/PauseMenu.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineSetup.h"
#include "platform/Graphics2D.h"
#include "platform/ImageLoader.h"
#include "platform/Platform.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"

namespace {

constexpr std::uint32_t kHeapSizes[] = {0xA00000, 0};   // one heap of 10 MiB
constexpr std::uint32_t kKeepAwakePeriodMs = 5000;
constexpr std::uint32_t kDueAtOnce = 0xffffffffu;

// Glyph cache of the font manager: entries and the most of them one font may hold.
constexpr std::int32_t kGlyphCacheEntries = 300;
constexpr std::int32_t kGlyphCacheLimit = 200;

constexpr std::int32_t kAudioChannels = 16;
constexpr std::int32_t kAudioMixMode = 1;

constexpr std::uint32_t kSpriteCreationFlags = 0x5008;
constexpr std::uint32_t kSpeakerIconMs = 1300;   // how long a mute toggle shows the icon

constexpr std::int32_t kPauseByEvent = 1;
constexpr std::int32_t kPauseWithMenu = 2;

// Device events.
constexpr std::int32_t kEventFocusLost = 1;
constexpr std::int32_t kEventFocusBack = 2;
constexpr std::int32_t kEventClose = 4;
constexpr std::int32_t kEventMemoryCard = 5;
constexpr std::int32_t kEventDeviceNotice = 6;
constexpr std::int32_t kEventTextMessage = 7;
constexpr std::int32_t kEventLowBattery = 8;
constexpr std::int32_t kEventGraphicsRestored = 9;
constexpr std::int32_t kEventBatteryAndSound = 10;

constexpr std::int32_t kCardRemoved = 1;
constexpr std::int32_t kCriticalBattery = 0;
constexpr std::int32_t kMuteToggled = 4;

constexpr std::int32_t kMatchSubScreen = 1;

std::int32_t id(ScreenId screen) { return static_cast<std::int32_t>(screen); }

// Character select, the tournament, the three trainings and the options: F1 pauses there.
bool isPausableScreen(std::int32_t screenId) {
    return screenId >= id(ScreenId::CharacterSelect) && screenId <= id(ScreenId::Options);
}
// The speaker icon's place: the screen's lower right, in 16.16 pixels.
constexpr Fixed kSpeakerIconX = Fixed::fromInt(280);
constexpr Fixed kSpeakerIconY = Fixed::fromInt(200);

}  // namespace

// Output is opened again with the game's 16 channels while the device's wave volume is at full,
// then the player's volume is put back.
void reopenAudioOutput() {
    const std::uint32_t volume = Platform::waveVolume();
    Platform::setWaveVolume(0xffff);
    AudioMixer::setFormat(nullptr, kAudioChannels, kAudioMixMode);
    Platform::setWaveVolume(volume);
}

void fillAppPrefs(AppPrefs& prefs) {
    prefs.heapSizes = kHeapSizes;
    prefs.screenWidth = 320;
    prefs.screenHeight = 240;
    prefs.title = "Rallux";
    prefs.appNumber = 0x101f90ac;
    prefs.testAllocationSize = 1;
    prefs.catalogueId = "KTRB700311";
}

bool createApplication() {
    // Every module is asked for, even after one has failed, so that the engine has tried all.
    bool ok = EngineSetup::useDefaultModules();
    ok = EngineSetup::useGlDevice(0) && ok;
    ok = EngineSetup::useGraphics2D() && ok;
    ok = EngineSetup::useVectorGraphics() && ok;
    ok = EngineSetup::useJpgLoader() && ok;
    ok = EngineSetup::usePngLoader() && ok;
    ok = EngineSetup::useXftLoader() && ok;
    ok = EngineSetup::useFontManager(kGlyphCacheEntries, kGlyphCacheLimit) && ok;
    if (!ok) {
        EngineCore::requestQuit();
        return false;
    }
    // Without the application there is nothing to run: start-up has failed. Its pause menu
    // lives as long as it does.
    PauseMenu* menu = heapNew<PauseMenu>();
    GameApp* app = menu != nullptr ? heapNew<GameApp>(nullptr, menu) : nullptr;
    if (app == nullptr) {
        heapDelete(menu);
        return false;
    }
    app->m_ownedPauseMenu = menu;
    reopenAudioOutput();
    EngineCore::mountArchive("data_320.cfl");
    return true;
}

GameApp::GameApp(const ScreenTable* table, PauseMenuPort* pauseMenu)
    : m_table(table != nullptr ? table : &gameScreenTable()), m_pauseMenu(pauseMenu) {}

GameApp::~GameApp() {
    // The engine must not draw a page of ours once we are gone.
    uninstallPages();
    // deinit normally leaves no screen; this covers an engine that never called it.
    if (m_screen != nullptr) {
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
    releaseSpeakerIcons();
    EngineCore::removeRenderer(this);
    EngineCore::removeInputListener(&m_input);
    EngineCore::removeEventListener(this);
    heapDelete(m_ownedPauseMenu);
}

void GameApp::init() {
    EngineCore::addRenderer(this, 0);
    EngineCore::addInputListener(&m_input, 0);
    m_input.addListener(this, 0);
    EngineCore::addEventListener(this, 0);

    bool usable = true;
    m_state.startUp(usable);
    m_state.setUpTournament();
    m_message.enter(&m_state);
    if (m_pauseMenu != nullptr) m_pauseMenu->attach(&m_state);

    m_state.requestScreen(id(ScreenId::Logo));
    // Play goes on with the settings in memory; the player is told first.
    if (!usable) m_message.setKind(kMessageNoSave);

    EngineCore::enableSystemKeys(1);
    EngineCore::enableCardNotice(1);
    // The pages' pictures and texts are in this archive.
    EngineCore::mountArchive("orloscreens.cfl");
    installPages();

    if (!loadSpeakerIcons()) {
        EngineCore::requestQuit();
        return;
    }

    m_keepAwakeDueMs = kDueAtOnce;
    m_lastVolume = Platform::waveVolume();

    // The device dims to the level the player set, so the dim level follows the on level.
    copyBacklightLevel();

    m_state.frameLimiter.resetBase();
}

void GameApp::deinit() {
    m_state.shutDown();
    m_message.leave();
    if (m_pauseMenu != nullptr && m_pauseMenu->isOptionsAttached()) m_pauseMenu->leaveOptions();
    if (m_screen != nullptr) {
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
}

void GameApp::installPages() {
    EngineCore::setCardPage(&m_cardPage);
    EngineCore::setQuitPage(&m_quitPage);
    EngineCore::setBacklightIndicator(&m_backlightPage);
    EngineCore::setVolumeIndicator(&m_volumePage);
}

// Only our own pages are taken out: another application may have installed its pages since.
void GameApp::uninstallPages() {
    if (EngineCore::cardPage() == &m_cardPage) EngineCore::setCardPage(nullptr);
    if (EngineCore::quitPage() == &m_quitPage) EngineCore::setQuitPage(nullptr);
    if (EngineCore::backlightIndicator() == &m_backlightPage) EngineCore::setBacklightIndicator(nullptr);
    if (EngineCore::volumeIndicator() == &m_volumePage) EngineCore::setVolumeIndicator(nullptr);
}

// Both icons or neither: a half-loaded pair is given back.
bool GameApp::loadSpeakerIcons() {
    Sprite2D** slots[] = {&m_speakerOnIcon, &m_speakerOffIcon};
    for (int i = 0; i < 2; ++i) {
        Surface* surface = ImageLoader::loadSurface(kStartUpPictures[i], 0);
        Sprite2D* sprite = surface != nullptr ? Graphics2D::current()->createSprite(surface, kSpriteCreationFlags) : nullptr;
        if (sprite == nullptr) {
            heapDelete(surface);   // a failed sprite leaves the surface with us
            releaseSpeakerIcons();
            return false;
        }
        sprite->setHotspot(0, 0);
        *slots[i] = sprite;
    }
    return true;
}

void GameApp::releaseSpeakerIcons() {
    heapDelete(m_speakerOnIcon);
    heapDelete(m_speakerOffIcon);
    m_speakerOnIcon = nullptr;
    m_speakerOffIcon = nullptr;
}

void GameApp::drawSpeakerIcon() {
    if (!m_iconShown || static_cast<std::int32_t>(EngineCore::tickMs() - m_iconEndMs) >= 0) return;
    Sprite2D* icon = m_lastVolume == 0 ? m_speakerOffIcon : m_speakerOnIcon;
    if (icon == nullptr) return;
    Graphics2D* layer = Graphics2D::current();
    const bool opened = layer->begin();
    icon->drawAt(kSpeakerIconX, kSpeakerIconY);
    if (opened) layer->end();
}

void GameApp::keepAwake() {
    const std::uint32_t now = EngineCore::tickMs();
    // "Reached" is judged on the wrapped difference so that it holds across the tick's wrap.
    if (m_keepAwakeDueMs != kDueAtOnce && static_cast<std::int32_t>(now - m_keepAwakeDueMs) < 0) return;
    Platform::signalUserActivity();
    Platform::signalSystemActivity();
    m_keepAwakeDueMs = now + kKeepAwakePeriodMs;
    if (m_keepAwakeDueMs == kDueAtOnce) m_keepAwakeDueMs = 0;   // never mistake a real time for "at once"
}

void GameApp::render() {
    keepAwake();
    // With the card out the device shows its own page; the game draws nothing.
    if (!m_cardPresent) return;
    if (m_message.kind() != kMessageNone) {
        // The message stands in for the whole game: no logic step runs however many are due,
        // and its render presents the frame itself.
        m_message.tick();
        m_message.render();
        return;
    }
    if (m_pauseMenu != nullptr && m_pauseMenu->isShown()) {
        renderPauseMenu();
    } else if (!m_paused) {
        while (!m_state.frameLimiter.isWaiting()) runLogicStep();
        // While a switch is pending the loader's progress picture stays on the display.
        if (m_screen != nullptr && !m_state.screenSwitchPending && !m_state.subScreenSwitchPending) m_screen->render();
    }
    drawSpeakerIcon();
    if (Device3D* device = Device3D::current()) device->requestSwap(nullptr);
}

// Only the menu advances; the screen beneath is drawn frozen, unless the options page covers it.
void GameApp::renderPauseMenu() {
    while (!m_state.frameLimiter.isWaiting()) {
        m_state.sound.purgeFinished();
        m_pauseMenu->tick();
    }
    if (!m_pauseMenu->isOptionsOpen() && m_screen != nullptr) m_screen->render();
    m_pauseMenu->render();
}

void GameApp::runLogicStep() {
    ++s_logicSteps;
    m_state.updateSound();
    // A switch under way goes on to the screen it started for, whatever is asked for meanwhile.
    if (m_switchTargetId != kNoScreen)
        switchScreen(m_switchTargetId);
    else if (m_state.screenSwitchPending)
        switchScreen(m_state.requestedScreenId);
    else if (m_screen != nullptr)
        m_screen->tick();
}

void GameApp::switchScreen(std::int32_t id) {
    if (m_switchTargetId == kNoScreen) {
        // A screen asking for itself is not made again.
        if (id == m_state.currentScreenId) {
            m_state.screenSwitchPending = false;
            m_state.frameLimiter.resetBase();
            return;
        }
        // The first call of a switch leaves the old screen. The current id keeps the old
        // screen's until the new one exists, so the target is remembered apart from it: a
        // request for the screen being left is then a switch of its own, not "no change".
        m_switchTargetId = id;
        if (m_screen != nullptr) {
            m_screen->leave();
            heapDelete(m_screen);
            m_screen = nullptr;
            unloadScreenAssets(m_state.currentScreenId);
        }
    }
    // One loader step per logic step; the time spent loading is never made up afterwards.
    if (!loadScreenAssets(id)) {
        m_state.frameLimiter.resetBase();
        return;
    }
    createScreen(id);
    if (m_screen != nullptr) {
        m_screen->enter(&m_state);
        if (const auto afterEnter = m_table->entries[id].afterEnter) afterEnter(*m_screen);
    }
    m_state.currentScreenId = id;
    m_switchTargetId = kNoScreen;
    // A request for another screen made while this one loaded is the next switch.
    m_state.screenSwitchPending = m_state.requestedScreenId != id;
    m_state.frameLimiter.resetBase();
}

void GameApp::createScreen(std::int32_t id) {
    if (id < 0 || id >= kScreenCount) return;
    if (m_screen != nullptr) {
        m_screen->leave();
        heapDelete(m_screen);
    }
    const ScreenEntry& entry = m_table->entries[id];
    m_screen = entry.create != nullptr ? entry.create() : nullptr;
}

bool GameApp::loadScreenAssets(std::int32_t id) {
    if (id < 0 || id >= kScreenCount) return true;
    const ScreenEntry& entry = m_table->entries[id];
    return entry.loadStep == nullptr || entry.loadStep(m_state);
}

void GameApp::unloadScreenAssets(std::int32_t id) {
    if (id < 0 || id >= kScreenCount) return;
    const ScreenEntry& entry = m_table->entries[id];
    if (entry.unload != nullptr) entry.unload(m_state);
}

bool GameApp::onEvent(std::int32_t type, std::int32_t /*severity*/, const std::int32_t* data) {
    switch (type) {
    case kEventFocusLost:
        if (!m_paused) pause(kPauseByEvent);
        return true;
    case kEventFocusBack:
        if (m_paused) resume();
        // The device may have handed the output to another program meanwhile.
        reopenAudioOutput();
        return true;
    case kEventClose:
        EngineCore::requestQuit();
        return true;
    case kEventMemoryCard:
        return onMemoryCard(data);
    case kEventDeviceNotice:
        m_message.setKind(kMessageDeviceNotice);
        pause(kPauseByEvent);
        return true;
    case kEventTextMessage:
        // Left unhandled even when shown, so the device's own notice still hears of it.
        if (data == nullptr) return false;
        if (data[0] == 0 || data[0] == 2) {
            m_message.setKind(data[0] == 0 ? kMessageArrivedOther : kMessageArrived);
            pause(kPauseByEvent);
        }
        return false;
    case kEventLowBattery:
        m_message.setKind(kMessageLowBattery);
        pause(kPauseByEvent);
        return true;
    case kEventGraphicsRestored:
        // The screen makes its device objects again; the object itself stays.
        if (m_screen != nullptr) {
            m_screen->leave();
            m_screen->enter(&m_state);
        }
        return true;
    case kEventBatteryAndSound:
        return onBatteryAndSound(data);
    default:
        return false;
    }
}

// No data counts as a removal: a card we cannot be sure of is not written to.
bool GameApp::onMemoryCard(const std::int32_t* data) {
    if (data == nullptr || data[0] == kCardRemoved) {
        if (m_cardPresent) {
            m_cardPresent = false;
            pause(kPauseByEvent);
        }
    } else if (!m_cardPresent) {
        m_cardPresent = true;
        resume();
    }
    return true;
}

bool GameApp::onBatteryAndSound(const std::int32_t* data) {
    if (data == nullptr) return false;
    if (data[0] == kCriticalBattery) {
        m_message.setKind(kMessageCriticalBattery);
        pause(kPauseByEvent);
        return true;
    }
    if (data[0] == kMuteToggled) {
        m_lastVolume = static_cast<std::uint32_t>(data[1]);   // 0: muted
        m_iconEndMs = EngineCore::tickMs() + kSpeakerIconMs;
        m_iconShown = true;
    }
    return false;
}

PausablePlay* GameApp::playBeingPlayed() {
    if (m_screen == nullptr) return nullptr;
    const std::int32_t requested = m_state.requestedScreenId;
    const bool matchAsked = requested == id(ScreenId::Tournament) && m_state.requestedSubScreenId == kMatchSubScreen;
    const bool trainingAsked = requested >= id(ScreenId::ServeTraining) && requested <= id(ScreenId::RallyTraining);
    return matchAsked || trainingAsked ? m_screen->pausablePlay() : nullptr;
}

void GameApp::pause(std::int32_t reason) {
    m_state.sound.pause(false);
    if (m_paused) return;   // the first reason holds
    // Without a menu there is nothing for the player to close, so the next resume ends it.
    if (m_pauseMenu == nullptr) reason = kPauseByEvent;
    m_paused = true;
    m_pauseReason = reason;
    if (reason == kPauseWithMenu) m_pauseMenu->show(m_state.requestedScreenId == id(ScreenId::Options));
    if (m_pauseMenu == nullptr) return;
    // A match or a training stops only with the menu up, and lasts until the player closes it.
    if (PausablePlay* play = playBeingPlayed()) {
        m_pauseMenu->show(false);
        play->pause();
        m_pauseReason = kPauseWithMenu;
    }
}

void GameApp::resume() {
    if (!m_paused) return;
    if (m_pauseReason == kPauseByEvent) {
        m_paused = false;
        m_state.sound.resume(m_state.effectVolume);
        m_pauseReason = 0;
    }
    m_state.frameLimiter.resetBase();
}

// The player closed the menu: play on, or, after a quit, the main menu is already asked for
// and the play is not resumed.
void GameApp::closePauseMenu() {
    m_paused = false;
    m_state.sound.resume(m_state.effectVolume);
    m_pauseReason = 0;
    if (PausablePlay* play = playBeingPlayed()) play->resume();
    m_state.frameLimiter.resetBase();
}

void GameApp::controlDown(const KeyRecord& key) {
    if (!m_cardPresent) return;
    if (m_message.kind() != kMessageNone) {
        m_message.controlDown(key.code);
        if (m_message.kind() == kMessageNone) resume();
        return;
    }
    if (m_pauseMenu != nullptr && m_pauseMenu->isShown()) {
        m_pauseMenu->controlDown(key);
        if (!m_pauseMenu->isShown()) closePauseMenu();
        return;
    }
    // Keys reach the screen also while paused without the menu.
    if (m_screen != nullptr) m_screen->controlDown(key.code);
    if (m_state.screenSwitchPending || m_state.subScreenSwitchPending) return;
    if (m_pauseMenu != nullptr && key.virtualKey == kVirtualKeyF1 && isPausableScreen(m_state.currentScreenId))
        pause(kPauseWithMenu);
}

// Releases reach the screen whatever lies over it, so no key stays held down in it.
void GameApp::controlUp(const KeyRecord& key) {
    if (!m_cardPresent) return;
    if (m_screen != nullptr) m_screen->controlUp(key.code);
}
