/*
 * Carries a training through its phases: how-to page, level menu, play, and back to the menu after
 * the result. Two flags hold the phase, m_howToShown and m_levelMenuShown, and play is when
 * neither is set; ticks, keys and drawing all branch on them. Subclasses fill in the run reset,
 * the result step, the level start and their own 3D content through virtual methods. enter has to
 * come first, since it stores the state that supplies scenes, sound and keys. A run reset ends in
 * a tick, so the phase flags must be right before it starts.
 */
#include "game/training/TrainingScreen.h"

#include "framework/core/ConstantsIndex.h"
#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Venue.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Font.h"
#include "platform/StringUtil.h"

namespace {

constexpr std::uint32_t kBackgroundColour = 0xFF808080u;
constexpr std::int32_t kHowToLines = 3;

std::int32_t clampInt(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

std::int32_t heldTrainingLevel(std::int32_t trainingLevel) {
    return clampInt(trainingLevel, 0, kTrainingLevels - 1);
}

std::int32_t moveTrainingCursor(TrainingKind training, std::int32_t trainingLevel, std::int32_t cursor, CursorKey key) {
    std::int32_t c = clampInt(cursor, 0, kQuitEntry);
    if (training == TrainingKind::Rally) {
        if (key == CursorKey::Down) return c + 1 > kQuitEntry ? 0 : c + 1;
        return c - 1 < 0 ? kQuitEntry : c - 1;
    }
    const std::int32_t open = heldTrainingLevel(trainingLevel);
    if (key == CursorKey::Down) {
        ++c;
        // With only level 0 open, Down from 0 gives 1, which is locked, so the cursor jumps to
        // quit at 3. Down from 3 gives 4, past the last entry, and wraps to 0.
        if (c > open) c = c <= kQuitEntry ? kQuitEntry : 0;
        return c;
    }
    --c;
    if (c < 0) c = kQuitEntry;
    // Up from quit gives 2, which drops to the highest open level when 2 is locked. Quit itself is
    // exempt, because wrapping up from 0 lands there and it lies above every open level.
    if (c > open && c != kQuitEntry) c = open;
    return c;
}

void showDigits(const SpriteScene& scene, const char* const* layerNames, std::int32_t count, std::int32_t value) {
    if (layerNames == nullptr) return;
    const std::int32_t v = clampInt(value, 0, 999);
    const std::int32_t digits[3] = {v / 100, (v / 10) % 10, v % 10};
    const std::int32_t n = clampInt(count, 0, 3);
    // The digits are taken from the right: value 257 with count 2 puts 5 on layer 0 and 7 on layer
    // 1. Holding n to 0..3 keeps the index inside the array.
    for (std::int32_t i = 0; i < n; ++i)
        withLayer(scene, layerNames[i], [&](SpriteLayer& layer) { layer.state.frame = digits[3 - n + i]; });
}

void popChangedDigits(const SpriteScene& scene, const char* const (&layerNames)[3], std::int32_t before,
                      std::int32_t after) {
    static const char* const kPops[3] = {"point_01", "point_02", "point_03"};
    // 3 stands for no change and leaves the loop below without a pass. Going from 109 to 110
    // changes the tens, so first is 1 and the tens and units pop; going from 199 to 200 pops all
    // three.
    std::int32_t first = 3;
    if (after / 100 != before / 100)
        first = 0;
    else if ((after / 10) % 10 != (before / 10) % 10)
        first = 1;
    else if (after % 10 != before % 10)
        first = 2;
    for (std::int32_t i = first; i < 3; ++i)
        withLayer(scene, layerNames[i], [&](SpriteLayer& layer) { layer.play(kPops[i], false); });
}

TrainingScreen::~TrainingScreen() { freeScript(); }

void TrainingScreen::enter(GameState* state) {
    m_state = state;
    if (m_state != nullptr) m_state->assets.levelScene.restartAll();
}

void TrainingScreen::tick() {
    if (m_state == nullptr) return;
    SpriteScene& indicator = m_state->assets.levelScene;
    indicator.updateAll();
    // Written after the scene's update, so the level has the last word on this layer's frame
    // before drawing.
    withLayer(indicator, "tr_c_00", [&](SpriteLayer& layer) { layer.state.frame = m_level; });
}

void TrainingScreen::pause() {
    m_paused = true;
    m_pauseStartMs = EngineCore::tickMs();
    if (m_venue != nullptr) m_venue->pause();
}

void TrainingScreen::resume() {
    if (!m_paused) return;
    m_paused = false;
    // Unsigned, so a pause across the clock's wrap still measures its length.
    const std::uint32_t lengthMs = EngineCore::tickMs() - m_pauseStartMs;
    // Added as unsigned because signed overflow would be undefined; the run clock later takes this
    // sum off the time played.
    m_pauseSumMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_pauseSumMs) + lengthMs);
    if (m_state != nullptr) m_state->sound.setEffectVolume(m_state->effectVolume);
    if (m_venue != nullptr) m_venue->resume();
}

void TrainingScreen::clearPauseClock() {
    m_paused = false;
    m_pauseStartMs = 0;
    m_pauseSumMs = 0;
}

void TrainingScreen::drawLevelIndicator() {
    if (m_state != nullptr) m_state->assets.levelScene.drawAll();
}

const char* TrainingScreen::scriptLine(std::int32_t i) const {
    // A null entry also gives an empty string, so callers always get text they can draw.
    if (i < 0 || i >= m_lineCount || m_lines[i] == nullptr) return "";
    return m_lines[i];
}

void TrainingScreen::drawHowToTexts() {
    if (m_state == nullptr) return;
    for (std::int32_t i = 0; i < kHowToLines; ++i) {
        char name[16];
        StringUtil::format(name, sizeof name, "howto%d_x", static_cast<int>(i + 1));
        // The constants are 16.16 fixed point and the shift keeps the whole pixels: raw 0x288000,
        // which is 40.5, gives 40.
        const std::int32_t x = constant(name).raw >> 16;
        StringUtil::format(name, sizeof name, "howto%d_y", static_cast<int>(i + 1));
        const std::int32_t y = constant(name).raw >> 16;
        m_script.printer.setFont(m_script.font(i == 0 ? 0 : 1));
        m_script.printer.drawAt(0, x, y, scriptLine(i), nullptr);
    }
}

void TrainingScreen::openQuitDialog() {
    if (m_state != nullptr) {
        m_state->assets.yesNoScene.play("show", false);
        m_state->assets.yesNoScene.play("sel_no", false);
    }
    m_quitDialogOpen = true;
    m_quitDialogYes = false;
}

void TrainingScreen::tickQuitDialog() {
    if (m_quitDialogOpen && m_state != nullptr) m_state->assets.yesNoScene.updateAll();
}

void TrainingScreen::renderQuitDialog() {
    if (m_quitDialogOpen && m_state != nullptr) m_state->assets.yesNoScene.drawAll();
}

void TrainingScreen::quitDialogKey(ControlCode code) {
    if (m_state == nullptr) return;
    // Both keys flip the choice rather than each picking a side, so pressing Left twice ends where
    // it began.
    if (isKey(code, kKeyLeft) || isKey(code, kKeyRight)) {
        m_quitDialogYes = !m_quitDialogYes;
        m_state->assets.yesNoScene.play(m_quitDialogYes ? "sel_yes" : "sel_no", false);
        playEffect("change");
    }
    if (isKey(code, kKeyButton1)) {
        if (m_quitDialogYes) m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
        // Button 1 closes the dialog on either answer; on No the level menu beneath takes the keys
        // again.
        m_quitDialogOpen = false;
    }
}

void TrainingScreen::loadScript(const char* prefix, std::int32_t lineCount) {
    // The old lines must go first, since splitting the new script overwrites the pointers in
    // m_lines.
    freeScript();
    const ConstantsIndex* constants = m_state != nullptr ? m_state->constantsIndex : nullptr;
    m_script.attach(constants);
    const ConstantsNode* language = constants != nullptr ? constants->lookupNode("LanguageString") : nullptr;
    char fileName[64];
    TextBundle::localizedFileName(prefix, language != nullptr ? language->text : nullptr, fileName, sizeof fileName);
    // A file that does not open leaves no text at all, so every line comes out empty.
    if (!m_script.loadFile(fileName)) m_script.releaseText();
    // The upper bound is the size of m_lines, so a request for 9 lines is held to 7 and one for 0
    // becomes 1. The held count is kept because freeing needs the same number.
    m_lineCount = clampInt(lineCount, 1, kMaxScriptLines);
    m_script.splitLines(m_lines, m_lineCount);
    m_script.createFont(0, kHeadingColour);
    m_script.createFont(1, kTextColour);
}

void TrainingScreen::freeScript() {
    // m_lineCount doubles as the mark that m_lines owns text. It is zeroed below, so the
    // destructor running after a leave does not free the lines twice.
    if (m_lineCount > 0) TextBundle::freeLines(m_lines, m_lineCount);
    m_lineCount = 0;
    m_script.clear();
}

void TrainingScreen::enterScriptAndVenue(const char* scriptPrefix, std::int32_t lineCount, std::int32_t venueIndex) {
    if (m_state == nullptr) return;
    loadScript(scriptPrefix, lineCount);
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_venue = createVenue(venueIndex);
    if (m_venue != nullptr) m_venue->enter(m_state);
}

void TrainingScreen::openHowToPage() {
    if (m_state == nullptr) return;
    // The flags are set before the reset so that the tick at its end only updates the how-to page
    // instead of running play.
    m_howToShown = true;
    m_levelMenuShown = false;
    restartRun();
    char music[16];
    // The low two random bits give 0..3, so the names run from "1.mp3" to "4.mp3".
    StringUtil::format(music, sizeof music, "%d.mp3", static_cast<int>((m_state->random.next() & 3u) + 1));
    m_state->sound.playMusic(music);
    // The factor repeats a single hex digit four times: an option of 8 becomes 0x8888, and 15
    // becomes the 16-bit maximum 0xFFFF.
    m_state->sound.setMusicVolume(m_state->musicVolume * 0x1111);
}

void TrainingScreen::releaseVenueScriptAndBall() {
    if (m_venue != nullptr) {
        m_venue->leave();
        heapDelete(m_venue);
        // The other methods test this pointer before using the venue, so clearing it keeps them
        // off deleted memory and makes a second release harmless.
        m_venue = nullptr;
    }
    freeScript();
    m_ball.release();
}

void TrainingScreen::finishRunReset() {
    m_menuIntroPlayed = false;
    clearPauseClock();
    if (m_state != nullptr) {
        ownScenes().hud.restartAll();
        m_state->assets.trainingTotalScene.restartAll();
        m_state->assets.trainingEndingScene.restartAll();
        ownScenes().howTo.restartAll();
        m_state->assets.trainingTextScene.restartAll();
    }
    // This is the virtual tick, so the subclass's whole tick runs here. The phase flags decide
    // whether it counts as a how-to, menu or play tick.
    tick();
}

bool TrainingScreen::tickHowToOrMenu() {
    if (m_state == nullptr) return false;
    if (m_howToShown) {
        ownScenes().howTo.updateAll();
        return false;
    }
    if (m_levelMenuShown) {
        m_state->assets.trainingEndingScene.updateAll();
        // The result step runs in the menu too, because a training drives the menu's settled
        // animation and cursor bar from it, as the serve training does.
        resultStep();
        tickQuitDialog();
        return false;
    }
    return true;
}

void TrainingScreen::updatePlayScenes() {
    if (m_state == nullptr) return;
    ownScenes().hud.updateAll();
    m_state->assets.trainingTotalScene.updateAll();
    m_state->assets.trainingTextScene.updateAll();
}

void TrainingScreen::returnToLevelMenu() {
    m_levelMenuShown = true;
    m_howToShown = false;
    restartRun();
    // Has to follow the reset, which restarts the menu scene and would otherwise throw away the
    // intro started here.
    openLevelMenu();
}

void TrainingScreen::openLevelMenu() {
    m_cursor = 0;
    m_levelMenuShown = true;
    m_howToShown = false;
    // Called before the state is tested, so an override must not count on having one.
    levelMenuOpening();
    m_menuIntroPlayed = false;
    if (m_state == nullptr) return;
    SpriteScene& menu = m_state->assets.trainingEndingScene;
    menu.play("INTRO", false);
    if (m_kind == TrainingKind::Receive) {
        menu.play("show", false);
        menu.play("info", false);
        return;
    }
    menu.updateAll();
    menu.play("show", false);
}

void TrainingScreen::settleLevelMenu() {
    if (m_state == nullptr || m_menuIntroPlayed) return;
    SpriteScene& menu = m_state->assets.trainingEndingScene;
    // Waits for the intro to finish, looking again on each call. The flag set next keeps the level
    // animation from restarting on later ticks.
    if (menu.isAnimating()) return;
    m_menuIntroPlayed = true;
    menu.play("level", false);
    const std::int32_t open = heldTrainingLevel(openLevel());
    // With open level 0 both locked animations play, with 1 only the second, and with 2 neither.
    if (open == 0) menu.play("level_off00", false);
    if (open <= 1) menu.play("level_off01", false);
}

void TrainingScreen::placeCursorBar(std::int32_t offsetPx) {
    if (m_state == nullptr) return;
    // Without an offset the bar stands at 85 for the first level and at 85 + 3 * 28 = 169 for
    // quit.
    const Fixed y = Fixed::fromInt(offsetPx + kMenuBarStep * m_cursor + kMenuBarTop);
    withLayer(m_state->assets.trainingEndingScene, "white_00", [&](SpriteLayer& layer) { layer.state.y = y; });
}

bool TrainingScreen::howToOrMenuKey(ControlCode code) {
    if (m_howToShown) {
        // The press is used up by opening the menu; returning straight away keeps the same button
        // 1 from also choosing the first level.
        if (isKey(code, kKeyButton1) || isKey(code, kKeyButton2) || isKey(code, kKeyButton3)) openLevelMenu();
        return false;
    }
    if (!m_levelMenuShown) return false;
    if (m_quitDialogOpen) {
        // An open dialog takes the key alone, so the button that answers it cannot start a level
        // or move the cursor as well.
        if (quitDialogReady()) quitDialogKey(code);
        return false;
    }
    const std::int32_t start = levelMenuKey(code);
    // 0 is a real level, the first one, so only a negative result means that nothing was started.
    if (start >= 0) {
        startMenuLevel(start);
        m_levelMenuShown = false;
    }
    return true;
}

std::int32_t TrainingScreen::levelMenuKey(ControlCode code) {
    if (isKey(code, kKeyButton1)) {
        if (m_cursor == kQuitEntry) {
            openQuitDialog();
            return -1;
        }
        playEffect("select");
        return clampInt(m_cursor, 0, kTrainingLevels - 1);
    }
    if (isKey(code, kKeyDown)) {
        m_cursor = moveTrainingCursor(m_kind, openLevel(), m_cursor, CursorKey::Down);
        playEffect("change");
    } else if (isKey(code, kKeyUp)) {
        m_cursor = moveTrainingCursor(m_kind, openLevel(), m_cursor, CursorKey::Up);
        playEffect("change");
    }
    return -1;
}

// Gives the saved level as it is, even out of range; moveTrainingCursor and settleLevelMenu hold
// it to 0..2 themselves. The rally training gets the top level, so none of its entries is shown as
// locked.
std::int32_t TrainingScreen::openLevel() const {
    if (m_state == nullptr) return 0;
    switch (m_kind) {
    case TrainingKind::Serve: return m_state->serveTrainingLevel;
    case TrainingKind::Receive: return m_state->receiveTrainingLevel;
    default: return kTrainingLevels - 1;
    }
}

// Uses m_state without a test, so callers must have checked it. The references point into the
// state's asset set and are valid only as long as that is.
TrainingScreen::OwnScenes TrainingScreen::ownScenes() const {
    AssetSet& assets = m_state->assets;
    switch (m_kind) {
    case TrainingKind::Serve: return {assets.serveTrainingScene, assets.serveHowToScene};
    case TrainingKind::Receive: return {assets.receiveTrainingScene, assets.receiveHowToScene};
    default: return {assets.rallyTrainingScene, assets.rallyHowToScene};
    }
}

void TrainingScreen::renderTraining(bool resultShown) {
    Device3D* device = Device3D::current();
    if (device == nullptr || m_state == nullptr) return;
    AssetSet& assets = m_state->assets;
    device->clear(kBackgroundColour, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    device->beginScene();
    device->setRenderState(0, 1);
    device->setRenderState(8, 1);
    device->setRenderState(1, 0);
    device->setRenderState(3, 8);
    // The 3D picture is drawn first and the flat scenes after it, so the HUD, menus and texts lie
    // on top. Among the flat scenes too, a later one covers an earlier one.
    if (m_venue != nullptr) m_venue->render(m_camera);
    renderContent(m_camera);
    m_ball.render(m_camera);
    const bool began = begin2D();
    ownScenes().hud.drawAll();
    if (resultShown) assets.trainingTotalScene.drawAll();
    // Under the pause menu the level menu would cover the play the menu is about.
    if (m_levelMenuShown && !m_paused) {
        assets.trainingEndingScene.drawAll();
        renderMenuExtras();
        renderQuitDialog();
    }
    if (m_howToShown) {
        ownScenes().howTo.drawAll();
        drawHowToTexts();
    }
    assets.trainingTextScene.drawAll();
    if (!m_howToShown && !m_levelMenuShown) drawLevelIndicator();
    // end2D is called only when begin2D succeeded, which keeps the pair balanced.
    if (began) end2D();
    device->endScene();
    device->requestSwap(nullptr);
}

bool TrainingScreen::isKey(ControlCode code, std::int32_t slot) const {
    // Without a state no key matches, so key handling does nothing. The slot indexes the key table
    // directly and must be one of the kKey constants.
    return m_state != nullptr && code == m_state->keys[slot];
}

void TrainingScreen::playEffect(const char* name) const {
    if (m_state != nullptr) m_state->sound.playEffect(name, kFixedOne, false);
}
