#include "platform/SystemOverlays.h"

#include <algorithm>
#include <vector>

#include "framework/math/Fixed.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/Graphics2D.h"
#include "platform/Platform.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "platform/TextPrinter.h"

namespace SystemOverlays {
namespace {

constexpr std::uint32_t kFullVolume = 0xffff;
constexpr std::int32_t kTopVolumeLevel = kVolumeLevels - 1;
constexpr std::int32_t kTopBacklightLevel = kBacklightLevels - 1;
constexpr const char* kBacklightKey = "ControlPanel\\Backlight";
constexpr const char* kBacklightChangeEvent = "BackLightChangeEvent";
constexpr std::uint32_t kSpriteFlagsMovable = 0x5008;

struct State {
    Kind kind = Kind::None;
    std::int32_t value = 0;                // the level, or the quit choice
    LevelIndicator* opened = nullptr;      // the page that had open for the shown overlay
    std::uint32_t lastKeyMs = 0;           // for the level overlays' time-out
    bool cardOut = false;
    bool presentedShown = false;           // the last frame asked for a present with an overlay shown
    std::vector<ControlCode> captured;     // keys whose press went to the overlays
    Font* font = nullptr;
    Sprite2D* box = nullptr;               // one white pixel, scaled into the default pages' rectangles
};

State& state() {
    static State s_state;
    return s_state;
}

bool isSystemKey(ControlCode code) {
    return code == kControlVolume || code == kControlBacklight || code == kControlHome;
}

Kind kindOfKey(ControlCode code) {
    if (code == kControlVolume) return Kind::Volume;
    if (code == kControlBacklight) return Kind::Backlight;
    return Kind::Quit;
}

LevelIndicator* pageOf(Kind kind) {
    switch (kind) {
    case Kind::Volume: return EngineCore::volumeIndicator();
    case Kind::Backlight: return EngineCore::backlightIndicator();
    case Kind::Quit: return EngineCore::quitPage();
    case Kind::Card: return EngineCore::cardPage();
    case Kind::None: break;
    }
    return nullptr;
}

// The installed page of the shown overlay. A page installed while its overlay is shown is
// opened before it is used; the one it replaced was unloaded and hears nothing more.
LevelIndicator* currentPage() {
    State& s = state();
    LevelIndicator* page = pageOf(s.kind);
    if (page != s.opened) {
        s.opened = page;
        if (page != nullptr) page->open(s.value);
    }
    return page;
}

std::int32_t backlightLevel() {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(Platform::backlightLevel(), kTopBacklightLevel));
}

void open(Kind kind) {
    State& s = state();
    s.kind = kind;
    s.value = kind == Kind::Volume      ? levelOfWaveVolume(Platform::waveVolume())
              : kind == Kind::Backlight ? backlightLevel()
              : kind == Kind::Quit      ? kQuitNo   // a stray Return must not quit
                                        : 0;
    s.lastKeyMs = EngineCore::tickMs();
    s.opened = nullptr;
    currentPage();
}

void closeShown(bool confirmed) {
    State& s = state();
    // Only the page that was opened is closed, and only while it is still installed.
    if (s.opened != nullptr && s.opened == pageOf(s.kind)) s.opened->close(confirmed, s.value);
    s.kind = Kind::None;
    s.value = 0;
    s.opened = nullptr;
}

// The notice follows the card and the switch, whichever of them changed.
void updateCard() {
    State& s = state();
    const bool wanted = s.cardOut && EngineCore::cardNoticeEnabled();
    if (wanted && s.kind != Kind::Card) {
        if (s.kind != Kind::None) closeShown(false);
        open(Kind::Card);
    } else if (!wanted && s.kind == Kind::Card) {
        closeShown(true);
    }
}

void writeBacklight(std::int32_t level) {
    const std::uint32_t key = Platform::openKey(kBacklightKey);
    if (key != 0) {
        Platform::writeValue(key, "OnLevel", static_cast<std::uint32_t>(level));
        Platform::closeKey(key);
    }
    Platform::setNamedEvent(kBacklightChangeEvent);   // the device applies the new level on it
}

// Returns the level moved one step by left or right, within 0..top.
std::int32_t stepLevel(std::int32_t level, ControlCode code, std::int32_t top) {
    if (code == kControlLeft) return std::max(level - 1, 0);
    if (code == kControlRight) return std::min(level + 1, top);
    return level;
}

// Returns false when the key closed the overlay (its page hears nothing of it then).
bool actOnKey(ControlCode code) {
    State& s = state();
    switch (s.kind) {
    case Kind::Volume: {
        if (code == kControlEscape) break;
        const std::int32_t level = stepLevel(s.value, code, kTopVolumeLevel);
        if (level != s.value) Platform::setWaveVolume(waveVolumeOfLevel(level));
        s.value = level;
        return true;
    }
    case Kind::Backlight: {
        if (code == kControlEscape) break;
        const std::int32_t level = stepLevel(s.value, code, kTopBacklightLevel);
        if (level != s.value) writeBacklight(level);
        s.value = level;
        return true;
    }
    case Kind::Quit:
        if (code == kControlLeft) s.value = kQuitYes;
        if (code == kControlRight) s.value = kQuitNo;
        if (code == kControlReturn) {
            const bool quit = s.value == kQuitYes;
            closeShown(true);
            if (quit) EngineCore::requestQuit();
            return false;
        }
        if (code == kControlEscape) {
            closeShown(false);
            return false;
        }
        return true;
    case Kind::Card:
    case Kind::None: return true;
    }
    closeShown(true);   // Escape on a level overlay: the level chosen stays
    return false;
}

void takeDown(ControlCode code) {
    State& s = state();
    if (s.kind != Kind::Card && isSystemKey(code)) {
        const Kind was = s.kind;
        closeShown(was != Kind::Quit);
        if (kindOfKey(code) != was) open(kindOfKey(code));
        return;
    }
    s.lastKeyMs = EngineCore::tickMs();
    if (!actOnKey(code)) return;
    if (LevelIndicator* page = currentPage()) page->onKey(code, true);
}

// --- The engine's own pages ---

constexpr std::uint32_t kPanelColour = 0xC0000000u;
constexpr std::uint32_t kTrackColour = 0xFF404040u;
constexpr std::uint32_t kFillColour = 0xFFFFFFFFu;
constexpr std::uint32_t kHighlightColour = 0xFF3060C0u;
constexpr std::int32_t kPanelX = 40, kPanelY = 70, kPanelWidth = 240, kPanelHeight = 100;
constexpr std::int32_t kTitleY = 82;
constexpr std::int32_t kBarX = 52, kBarY = 120, kBarWidth = 216, kBarHeight = 12;
constexpr std::int32_t kButtonY = 118, kButtonWidth = 80, kButtonHeight = 30;
constexpr std::int32_t kLeftButtonX = 70, kRightButtonX = 170;

Sprite2D* box() {
    State& s = state();
    if (s.box != nullptr) return s.box;
    Surface* pixel = Surface::create(1, 1, kPixelFormatArgb8888);
    if (pixel == nullptr) return nullptr;
    pixel->setPixel(0, 0, 0xFFFFFFFFu);
    s.box = Graphics2D::current()->createSprite(pixel, kSpriteFlagsMovable);
    if (s.box == nullptr) heapDelete(pixel);   // the sprite did not take it
    return s.box;
}

void fillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t argb) {
    Sprite2D* sprite = box();
    if (sprite == nullptr || width <= 0 || height <= 0) return;
    sprite->setColour(argb);
    sprite->setTransform(Fixed{}, Fixed::fromInt(width), Fixed::fromInt(height), Fixed{}, Fixed{});
    sprite->drawAt(Fixed::fromInt(x), Fixed::fromInt(y));
}

// Centred on centreX when centreX is not negative, else from the panel's text margin.
void drawText(const char* text, std::int32_t centreX, std::int32_t y) {
    TextPrinter printer(state().font);
    std::int32_t x = kBarX;
    if (centreX >= 0) x = centreX - (printer.measure(text).raw >> 17);
    printer.drawAt(0, x, y, text, nullptr);
}

void drawDefaultPage(Kind kind, std::int32_t value) {
    constexpr std::int32_t kScreenCentre = Device3D::screenWidth() / 2;
    Graphics2D* layer = Graphics2D::current();
    const bool opened = layer->begin();
    fillRect(kPanelX, kPanelY, kPanelWidth, kPanelHeight, kPanelColour);
    const bool isVolume = kind == Kind::Volume;
    if (isVolume || kind == Kind::Backlight) {
        const std::int32_t top = isVolume ? kTopVolumeLevel : kTopBacklightLevel;
        fillRect(kBarX, kBarY, kBarWidth, kBarHeight, kTrackColour);
        fillRect(kBarX, kBarY, kBarWidth * value / top, kBarHeight, kFillColour);
    } else if (kind == Kind::Quit) {
        const bool yes = (value & 1) == kQuitYes;
        fillRect(kLeftButtonX, kButtonY, kButtonWidth, kButtonHeight, yes ? kHighlightColour : kTrackColour);
        fillRect(kRightButtonX, kButtonY, kButtonWidth, kButtonHeight, yes ? kTrackColour : kHighlightColour);
    } else {
        fillRect(kScreenCentre - 20, 110, 40, 50, kHighlightColour);   // the card
    }
    if (opened) layer->end();

    if (state().font == nullptr) return;
    switch (kind) {
    case Kind::Volume: drawText("Volume", -1, kTitleY); break;
    case Kind::Backlight: drawText("Backlight", -1, kTitleY); break;
    case Kind::Quit:
        drawText("Quit the game?", kScreenCentre, kTitleY);
        drawText("Yes", kLeftButtonX + kButtonWidth / 2, kButtonY + 8);
        drawText("No", kRightButtonX + kButtonWidth / 2, kButtonY + 8);
        break;
    case Kind::Card: drawText("Insert the memory card", kScreenCentre, kTitleY); break;
    case Kind::None: break;
    }
}

}  // namespace

std::uint32_t waveVolumeOfLevel(std::int32_t level) {
    const std::int32_t clamped = std::clamp(level, 0, kTopVolumeLevel);
    return static_cast<std::uint32_t>(clamped) * kFullVolume / kTopVolumeLevel;
}

std::int32_t levelOfWaveVolume(std::uint32_t volume) {
    const std::uint32_t v = std::min(volume, kFullVolume);
    // Rounds to the nearest level; fits 32 bits (0xffff * 13 + 0x7fff).
    return static_cast<std::int32_t>((v * kTopVolumeLevel + kFullVolume / 2) / kFullVolume);
}

bool takeKey(const KeyRecord& key, bool down) {
    State& s = state();
    updateCard();
    const ControlCode code = key.code;
    if (!down) {
        auto it = std::find(s.captured.begin(), s.captured.end(), code);
        if (it == s.captured.end()) return false;
        s.captured.erase(it);
        if (s.kind != Kind::None)
            if (LevelIndicator* page = currentPage()) page->onKey(code, false);
        return true;
    }
    if (s.kind == Kind::None && !(EngineCore::systemKeysEnabled() && isSystemKey(code))) return false;
    if (std::find(s.captured.begin(), s.captured.end(), code) == s.captured.end()) s.captured.push_back(code);
    if (s.kind == Kind::None)
        open(kindOfKey(code));
    else
        takeDown(code);
    return true;
}

void noteEvent(std::int32_t type, const std::int32_t* data) {
    if (type != 5) return;
    state().cardOut = data == nullptr || data[0] == 1;
    updateCard();
}

void updateFrame() {
    State& s = state();
    updateCard();
    if ((s.kind == Kind::Volume || s.kind == Kind::Backlight) && EngineCore::tickMs() - s.lastKeyMs >= kLevelTimeoutMs)
        closeShown(true);
    // The frame after an overlay closed presents too, so that the window loses it even when
    // the game asks for no present.
    const bool wanted = s.kind != Kind::None || s.presentedShown;
    s.presentedShown = s.kind != Kind::None;
    if (!wanted) return;
    if (Device3D* device = Device3D::current())
        device->requestSwap(nullptr);
    else
        EngineCore::requestPresent();
}

void drawShown() {
    State& s = state();
    if (s.kind == Kind::None) return;
    const std::int32_t drawn = s.kind == Kind::Quit ? (s.value & 1) : s.kind == Kind::Card ? 0 : s.value;
    if (LevelIndicator* page = currentPage())
        page->draw(drawn, 0);
    else
        drawDefaultPage(s.kind, drawn);
}

Kind shown() { return state().kind; }
std::int32_t value() { return state().value; }
bool cardOut() { return state().cardOut; }
void setDefaultFont(Font* font) { state().font = font; }

void reset() {
    heapDelete(state().box);
    state() = State{};
}

}  // namespace SystemOverlays
