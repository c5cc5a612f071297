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
        if (c > open) c = c <= kQuitEntry ? kQuitEntry : 0;
        return c;
    }
    --c;
    if (c < 0) c = kQuitEntry;
    if (c > open && c != kQuitEntry) c = open;
    return c;
}

void showDigits(const SpriteScene& scene, const char* const* layerNames, std::int32_t count, std::int32_t value) {
    if (layerNames == nullptr) return;
    const std::int32_t v = clampInt(value, 0, 999);
    const std::int32_t digits[3] = {v / 100, (v / 10) % 10, v % 10};
    const std::int32_t n = clampInt(count, 0, 3);
    for (std::int32_t i = 0; i < n; ++i)
        withLayer(scene, layerNames[i], [&](SpriteLayer& layer) { layer.state.frame = digits[3 - n + i]; });
}

void popChangedDigits(const SpriteScene& scene, const char* const (&layerNames)[3], std::int32_t before,
                      std::int32_t after) {
    static const char* const kPops[3] = {"point_01", "point_02", "point_03"};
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
    if (i < 0 || i >= m_lineCount || m_lines[i] == nullptr) return "";
    return m_lines[i];
}

void TrainingScreen::drawHowToTexts() {
    if (m_state == nullptr) return;
    for (std::int32_t i = 0; i < kHowToLines; ++i) {
        char name[16];
        StringUtil::format(name, sizeof name, "howto%d_x", static_cast<int>(i + 1));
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
    if (isKey(code, kKeyLeft) || isKey(code, kKeyRight)) {
        m_quitDialogYes = !m_quitDialogYes;
        m_state->assets.yesNoScene.play(m_quitDialogYes ? "sel_yes" : "sel_no", false);
        playEffect("change");
    }
    if (isKey(code, kKeyButton1)) {
        if (m_quitDialogYes) m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
        m_quitDialogOpen = false;
    }
}

void TrainingScreen::loadScript(const char* prefix, std::int32_t lineCount) {
    freeScript();
    const ConstantsIndex* constants = m_state != nullptr ? m_state->constantsIndex : nullptr;
    m_script.attach(constants);
    const ConstantsNode* language = constants != nullptr ? constants->lookupNode("LanguageString") : nullptr;
    char fileName[64];
    TextBundle::localizedFileName(prefix, language != nullptr ? language->text : nullptr, fileName, sizeof fileName);
    // A file that does not open leaves no text at all, so every line comes out empty.
    if (!m_script.loadFile(fileName)) m_script.releaseText();
    m_lineCount = clampInt(lineCount, 1, kMaxScriptLines);
    m_script.splitLines(m_lines, m_lineCount);
    m_script.createFont(0, kHeadingColour);
    m_script.createFont(1, kTextColour);
}

void TrainingScreen::freeScript() {
    if (m_lineCount > 0) TextBundle::freeLines(m_lines, m_lineCount);
    m_lineCount = 0;
    m_script.clear();
}

void TrainingScreen::renderTraining(const View& view) {
    Device3D* device = Device3D::current();
    if (device == nullptr || m_state == nullptr) return;
    AssetSet& assets = m_state->assets;
    device->clear(kBackgroundColour, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    device->beginScene();
    device->setRenderState(0, 1);
    device->setRenderState(8, 1);
    device->setRenderState(1, 0);
    device->setRenderState(3, 8);
    if (m_venue != nullptr) m_venue->render(view.camera);
    renderContent(view.camera);
    m_ball.render(view.camera);
    const bool began = begin2D();
    if (view.hud != nullptr) view.hud->drawAll();
    if (view.resultShown) assets.trainingTotalScene.drawAll();
    // Under the pause menu the level menu would cover the play the menu is about.
    if (view.levelMenuShown && !m_paused) {
        assets.trainingEndingScene.drawAll();
        renderMenuExtras();
        renderQuitDialog();
    }
    if (view.howToShown) {
        if (view.howTo != nullptr) view.howTo->drawAll();
        drawHowToTexts();
    }
    assets.trainingTextScene.drawAll();
    if (!view.howToShown && !view.levelMenuShown) drawLevelIndicator();
    if (began) end2D();
    device->endScene();
    device->requestSwap(nullptr);
}

void TrainingScreen::playLevelMenuIntro(TrainingKind kind, bool& introPlayed) {
    introPlayed = false;
    if (m_state == nullptr) return;
    SpriteScene& menu = m_state->assets.trainingEndingScene;
    menu.play("INTRO", false);
    if (kind == TrainingKind::Receive) {
        menu.play("show", false);
        menu.play("info", false);
        return;
    }
    menu.updateAll();
    menu.play("show", false);
}

void TrainingScreen::settleLevelMenu(bool& introPlayed, std::int32_t trainingLevel, bool greyLocked) {
    if (m_state == nullptr || introPlayed) return;
    SpriteScene& menu = m_state->assets.trainingEndingScene;
    if (menu.isAnimating()) return;
    introPlayed = true;
    menu.play("level", false);
    if (!greyLocked) return;
    const std::int32_t open = heldTrainingLevel(trainingLevel);
    if (open == 0) menu.play("level_off00", false);
    if (open <= 1) menu.play("level_off01", false);
}

std::int32_t TrainingScreen::levelMenuKey(ControlCode code, TrainingKind kind, std::int32_t trainingLevel,
                                          std::int32_t& cursor) {
    if (isKey(code, kKeyButton1)) {
        if (cursor == kQuitEntry) {
            openQuitDialog();
            return -1;
        }
        playEffect("select");
        return clampInt(cursor, 0, kTrainingLevels - 1);
    }
    if (isKey(code, kKeyDown)) {
        cursor = moveTrainingCursor(kind, trainingLevel, cursor, CursorKey::Down);
        playEffect("change");
    } else if (isKey(code, kKeyUp)) {
        cursor = moveTrainingCursor(kind, trainingLevel, cursor, CursorKey::Up);
        playEffect("change");
    }
    return -1;
}

bool TrainingScreen::isKey(ControlCode code, std::int32_t slot) const {
    return m_state != nullptr && code == m_state->keys[slot];
}

void TrainingScreen::playEffect(const char* name) const {
    if (m_state != nullptr) m_state->sound.playEffect(name, kFixedOne, false);
}
