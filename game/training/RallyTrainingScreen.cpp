#include "game/training/RallyTrainingScreen.h"

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Venue.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/EngineHeap.h"
#include "platform/StringUtil.h"

namespace {

constexpr std::int32_t kCanadaVenue = 2;
constexpr std::int32_t kServeState = 1;
constexpr std::int32_t kRallyState = 2;
constexpr std::int32_t kMenuBarTop = 85;   // pixels
constexpr std::int32_t kMenuBarStep = 28;

constexpr const char* kBestDigits[3] = {"training_num_00", "training_num_01", "training_num_02"};
constexpr const char* kRallyDigits[3] = {"game_rally_c_00", "game_rally_c_01", "game_rally_c_02"};
constexpr const char* kBestPops[3] = {"point_01", "point_02", "point_03"};

}  // namespace

RallyTrainingScreen::~RallyTrainingScreen() {
    m_partner.destroy();
}

void RallyTrainingScreen::enter(GameState* state) {
    TrainingScreen::enter(state);
    if (m_state == nullptr) return;
    m_ball.init(m_state);
    m_player.init(m_state, &m_ball);
    loadScript("rallyscript_", kScriptLines);
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_venue = createVenue(kCanadaVenue);
    if (m_venue != nullptr) m_venue->enter(m_state);
    m_howToShown = true;
    m_levelMenuShown = false;
    reset();
    char music[16];
    StringUtil::format(music, sizeof music, "%d.mp3", static_cast<int>((m_state->random.next() & 3u) + 1));
    m_state->sound.playMusic(music);
    m_state->sound.setMusicVolume(m_state->musicVolume * 0x1111);
    dressRallyPartners(m_state);
}

void RallyTrainingScreen::leave() {
    TrainingScreen::leave();
    if (m_venue != nullptr) {
        m_venue->leave();
        heapDelete(m_venue);
        m_venue = nullptr;
    }
    freeScript();
    m_ball.release();
    m_player.release();
    if (m_partner.loaded) m_partner.release();
    if (m_state != nullptr) m_state->sound.stopAll();
}

void RallyTrainingScreen::setLevel(std::int32_t level) {
    m_level = static_cast<std::int8_t>(level);
    m_ballsLeft = kBallsPerRun;
    m_partner.startLevel(m_state, &m_ball, level);
}

void RallyTrainingScreen::reset() {
    resetLevel();
    m_cursor = 0;
    m_ball.setDead(true);
    m_ball.setAppearance(0);
    m_ball.hitCount = 0;
    m_player.reset();
    m_player.setState(kRallyState);
    if (m_partner.loaded) {
        m_partner.reset();
        m_partner.setState(kRallyState);
    }
    m_camera = m_player.camera();
    if (m_state != nullptr) m_state->setFullViewport();
    m_menuIntroPlayed = false;
    m_resultShown = false;
    m_resultTicks = 0;
    m_tally.reset();
    m_ballsLeft = -1;
    clearPauseClock();
    if (m_state != nullptr) {
        AssetSet& assets = m_state->assets;
        assets.rallyTrainingScene.restartAll();
        assets.trainingTotalScene.restartAll();
        assets.trainingEndingScene.restartAll();
        assets.trainingTextScene.restartAll();
        assets.rallyHowToScene.restartAll();
    }
    tick();
}

void RallyTrainingScreen::tick() {
    TrainingScreen::tick();
    if (m_state == nullptr) return;
    AssetSet& assets = m_state->assets;
    if (m_howToShown) {
        assets.rallyHowToScene.updateAll();
        return;
    }
    if (m_levelMenuShown) {
        assets.trainingEndingScene.updateAll();
        updateHud();
        tickQuitDialog();
        return;
    }
    assets.rallyTrainingScene.updateAll();
    assets.trainingTotalScene.updateAll();
    assets.trainingTextScene.updateAll();
    playTick();
}

void RallyTrainingScreen::playTick() {
    m_camera = m_player.camera();
    if (m_venue != nullptr) m_venue->tick();
    m_ball.tick();
    stepBall();
    // The run starts with the ball dead: the first tick spends one ball on the partner's feed,
    // and the next dead ball ends the run.
    if (m_ballsLeft > 0) {
        m_player.bendShot();
        if (m_ball.isDead()) {
            --m_ballsLeft;
            if (m_ballsLeft > 0) m_partner.setState(kServeState);
        }
    }
    if (m_partner.loaded) m_partner.update();
    updateHud();
}

std::int32_t& RallyTrainingScreen::levelBest() {
    return m_state->rallyBests[heldTrainingLevel(m_level)];
}

void RallyTrainingScreen::updateHud() {
    AssetSet& assets = m_state->assets;
    if (m_levelMenuShown) settleLevelMenu(m_menuIntroPlayed, 0, false);
    if (m_ballsLeft > 0) {
        if (m_tally.update(m_ball.hitCount, levelBest())) {
            for (const char* pop : kBestPops) assets.rallyTrainingScene.play(pop, true);
        }
        showDigits(assets.rallyTrainingScene, kBestDigits, 3, levelBest());
    }
    if (m_resultShown) showDigits(assets.trainingTotalScene, kBestDigits, 3, m_tally.runBest);
    if (m_ballsLeft == 0) {
        // A failed write keeps the bests for this session.
        if (m_resultTicks == 0) m_state->save();
        ++m_resultTicks;
        if (m_resultTicks == kPanelTick) {
            m_resultShown = true;
            assets.trainingTotalScene.play("INTRO", false);
        } else if (m_resultTicks == kMenuTick) {
            m_levelMenuShown = true;
            m_howToShown = false;
            m_resultShown = false;
            reset();
            m_cursor = 0;
            playLevelMenuIntro(TrainingKind::Rally, m_menuIntroPlayed);
        }
    }
    showDigits(assets.rallyTrainingScene, kRallyDigits, 3, m_tally.rallyShown);
    if (m_levelMenuShown) {
        const std::int32_t y = kMenuBarTop + kMenuBarStep * m_cursor;
        withLayer(assets.trainingEndingScene, "white_00", [&](SpriteLayer& layer) { layer.state.y = Fixed::fromInt(y); });
        if (m_cursor >= 0 && m_cursor < kQuitEntry)
            showDigits(assets.rallyTrainingScene, kBestDigits, 3, m_state->rallyBests[m_cursor]);
    }
}

void RallyTrainingScreen::leaveHowTo() {
    m_cursor = 0;
    m_levelMenuShown = true;
    m_howToShown = false;
    playLevelMenuIntro(TrainingKind::Rally, m_menuIntroPlayed);
}

void RallyTrainingScreen::render() {
    if (m_state == nullptr) return;
    View view;
    view.hud = &m_state->assets.rallyTrainingScene;
    view.howTo = &m_state->assets.rallyHowToScene;
    view.camera = m_camera;
    view.howToShown = m_howToShown;
    view.levelMenuShown = m_levelMenuShown;
    view.resultShown = m_resultShown;
    renderTraining(view);
}

void RallyTrainingScreen::renderContent(const Camera* camera) {
    if (m_partner.loaded) m_partner.render(camera);
}

void RallyTrainingScreen::controlDown(ControlCode code) {
    if (m_state == nullptr) return;
    if (!m_howToShown) m_player.controlDown(code);
    if (m_howToShown) {
        if (isKey(code, kKeyButton1) || isKey(code, kKeyButton2) || isKey(code, kKeyButton3)) leaveHowTo();
        return;
    }
    if (!m_levelMenuShown) return;
    if (m_quitDialogOpen) {
        if (quitDialogReady()) quitDialogKey(code);
        return;
    }
    const std::int32_t start = levelMenuKey(code, TrainingKind::Rally, 0, m_cursor);
    if (start >= 0) {
        setLevel(start);
        m_levelMenuShown = false;
    }
}
