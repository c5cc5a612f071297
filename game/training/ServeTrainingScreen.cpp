#include "game/training/ServeTrainingScreen.h"

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Venue.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/StringUtil.h"

namespace {

constexpr std::int32_t kItalyVenue = 4;
constexpr std::int32_t kMenuBarTop = 85;   // pixels
constexpr std::int32_t kMenuBarStep = 28;

}  // namespace

void ServeTrainingScreen::enter(GameState* state) {
    TrainingScreen::enter(state);
    if (m_state == nullptr) return;
    m_ball.init(m_state);
    m_player.init(m_state, &m_ball);
    loadScript("servescript_", kScriptLines);
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_venue = createVenue(kItalyVenue);
    if (m_venue != nullptr) {
        m_venue->enter(m_state);
        // One tick before the first picture, so the venue does not show its unset pose.
        m_venue->tick();
    }
    m_howToShown = true;
    m_levelMenuShown = false;
    resetRun();
    char music[16];
    StringUtil::format(music, sizeof music, "%d.mp3", static_cast<int>((m_state->random.next() & 3u) + 1));
    m_state->sound.playMusic(music);
    m_state->sound.setMusicVolume(m_state->musicVolume * 0x1111);
}

void ServeTrainingScreen::leave() {
    TrainingScreen::leave();
    if (m_venue != nullptr) {
        m_venue->leave();
        heapDelete(m_venue);
        m_venue = nullptr;
    }
    freeScript();
    m_ball.release();
    m_player.release();
    if (m_state != nullptr) m_state->sound.stopAll();
}

void ServeTrainingScreen::resetRun() {
    resetLevel();
    m_cursor = 0;
    m_blocks.reset(m_state);
    m_player.setState(ServePlayer::kStateServe);
    m_player.reset();
    m_camera = m_player.updateCamera();
    if (m_state != nullptr) m_state->setFullViewport();
    m_run.reset(EngineCore::tickMs());
    m_menuIntroPlayed = false;
    clearPauseClock();
    if (m_state != nullptr) {
        AssetSet& assets = m_state->assets;
        assets.serveTrainingScene.restartAll();
        assets.trainingTotalScene.restartAll();
        assets.trainingEndingScene.restartAll();
        assets.serveHowToScene.restartAll();
        assets.trainingTextScene.restartAll();
    }
    tick();
}

void ServeTrainingScreen::startLevel(std::int32_t level) {
    m_level = static_cast<std::int8_t>(level);
    m_pauseSumMs = 0;
    m_run.startLevel(m_state, level, EngineCore::tickMs());
    m_blocks.startLevel(level);
}

void ServeTrainingScreen::tick() {
    TrainingScreen::tick();
    if (m_state == nullptr) return;
    AssetSet& assets = m_state->assets;
    if (m_howToShown) {
        assets.serveHowToScene.updateAll();
        return;
    }
    if (m_levelMenuShown) {
        assets.trainingEndingScene.updateAll();
        updateResults();
        tickQuitDialog();
        return;
    }
    m_run.tickTime(EngineCore::tickMs(), m_pauseSumMs, m_blocks);
    assets.serveTrainingScene.updateAll();
    assets.trainingTotalScene.updateAll();
    assets.trainingTextScene.updateAll();
    updateResults();
    m_camera = m_player.updateCamera();
    if (m_venue != nullptr) m_venue->tick();
    m_blocks.animate();
    m_ball.tick();
    stepBall();
    // After the end the ball and the blocks play out, but the player serves no more.
    if (m_run.timeLeft > 0 && !m_blocks.runEnded) m_player.tick();
}

void ServeTrainingScreen::updateResults() {
    AssetSet& assets = m_state->assets;
    settleLevelMenu(m_menuIntroPlayed, m_state->serveTrainingLevel, true);
    if (m_run.updateResult(m_state, m_blocks, m_level) == ServeRun::Step::BackToMenu) {
        // The menu flags come first: the run reset's own tick then runs as a menu tick.
        m_levelMenuShown = true;
        m_howToShown = false;
        resetRun();
        m_cursor = 0;
        m_run.runStartMs = EngineCore::tickMs();
        playLevelMenuIntro(TrainingKind::Serve, m_menuIntroPlayed);
    }
    m_run.showHud(assets.serveTrainingScene, m_blocks.score);
    if (m_levelMenuShown) {
        const std::int32_t y = kMenuBarTop + kMenuBarStep * m_cursor;
        withLayer(assets.trainingEndingScene, "white_00", [&](SpriteLayer& layer) { layer.state.y = Fixed::fromInt(y); });
    }
}

void ServeTrainingScreen::leaveHowTo() {
    m_cursor = 0;
    m_levelMenuShown = true;
    m_howToShown = false;
    m_run.runStartMs = EngineCore::tickMs();
    playLevelMenuIntro(TrainingKind::Serve, m_menuIntroPlayed);
}

void ServeTrainingScreen::render() {
    if (m_state == nullptr) return;
    View view;
    view.hud = &m_state->assets.serveTrainingScene;
    view.howTo = &m_state->assets.serveHowToScene;
    view.camera = m_camera;
    view.howToShown = m_howToShown;
    view.levelMenuShown = m_levelMenuShown;
    view.resultShown = m_run.resultShown;
    renderTraining(view);
}

void ServeTrainingScreen::renderContent(const Camera* camera) {
    m_blocks.render(camera);
    m_player.renderAimArrow(camera);
}

void ServeTrainingScreen::controlDown(ControlCode code) {
    if (m_state == nullptr) return;
    if (!m_howToShown && !m_blocks.runEnded) m_player.controlDown(code);
    if (m_howToShown) {
        if (isKey(code, kKeyButton1) || isKey(code, kKeyButton2) || isKey(code, kKeyButton3)) leaveHowTo();
        return;
    }
    if (!m_levelMenuShown) return;
    if (m_quitDialogOpen) {
        if (quitDialogReady()) quitDialogKey(code);
        return;
    }
    const std::int32_t start = levelMenuKey(code, TrainingKind::Serve, m_state->serveTrainingLevel, m_cursor);
    if (start >= 0) {
        startLevel(start);
        m_levelMenuShown = false;
    }
}
