#include "game/app/GameApp.h"

#include "game/app/Screen.h"
#include "game/app/ScreenTable.h"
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
    // Without the application there is nothing to run: start-up has failed.
    if (heapNew<GameApp>() == nullptr) return false;
    reopenAudioOutput();
    EngineCore::mountArchive("data_320.cfl");
    return true;
}

GameApp::GameApp(const ScreenTable* table) : m_table(table != nullptr ? table : &gameScreenTable()) {}

GameApp::~GameApp() {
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
}

void GameApp::init() {
    EngineCore::addRenderer(this, 0);
    EngineCore::addInputListener(&m_input, 0);
    m_input.addListener(this, 0);
    EngineCore::addEventListener(this, 0);

    bool usable = true;
    m_state.startUp(usable);
    m_state.setUpTournament();

    m_state.requestScreen(static_cast<std::int32_t>(ScreenId::Logo));

    EngineCore::enableSystemKeys(1);
    EngineCore::enableCardNotice(1);
    EngineCore::mountArchive("orloscreens.cfl");

    if (!loadSpeakerIcons()) {
        EngineCore::requestQuit();
        return;
    }

    m_keepAwakeDueMs = kDueAtOnce;
    m_lastVolume = Platform::waveVolume();

    // The device dims to the level the player set, so the dim level follows the on level.
    if (const std::uint32_t key = Platform::openKey("ControlPanel\\Backlight")) {
        Platform::writeValue(key, "DimLevel", Platform::backlightLevel());
        Platform::closeKey(key);
    }
    Platform::setNamedEvent("BackLightChangeEvent");

    m_state.frameLimiter.resetBase();
}

void GameApp::deinit() {
    m_state.shutDown();
    if (m_screen != nullptr) {
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
    }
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
    if (!m_cardPresent) return;
    if (!m_paused) {
        while (!m_state.frameLimiter.isWaiting()) runLogicStep();
        // While a switch is pending the loader's progress picture stays on the display.
        if (m_screen != nullptr && !m_state.screenSwitchPending && !m_state.subScreenSwitchPending) m_screen->render();
    }
    drawSpeakerIcon();
    if (Device3D* device = Device3D::current()) device->requestSwap(nullptr);
}

void GameApp::runLogicStep() {
    ++s_logicSteps;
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

bool GameApp::onEvent(std::int32_t type, std::int32_t /*severity*/, const std::int32_t* /*data*/) {
    switch (type) {
    case 4:   // close request
        EngineCore::requestQuit();
        return true;
    case 9:   // the graphics device was reset: the screen makes its device objects again
        if (m_screen != nullptr) {
            m_screen->leave();
            m_screen->enter(&m_state);
        }
        return true;
    default:
        return false;
    }
}

void GameApp::controlDown(const KeyRecord& key) {
    if (!m_cardPresent) return;
    if (m_screen != nullptr) m_screen->controlDown(key.code);
}

void GameApp::controlUp(const KeyRecord& key) {
    if (!m_cardPresent) return;
    if (m_screen != nullptr) m_screen->controlUp(key.code);
}
