/*
 * Runs the rally training from the how-to page to the result, with m_ballsLeft as its phase:
 * setLevel makes it 2, the feed 1, and the end of the rally 0. A play tick moves the ball, then
 * the player, then the partner, and updateHud comes last so that it counts the hits of the same
 * tick. At 0, updateHud saves, shows the panel and returns to the menu by counting ticks.
 */
#include "game/training/RallyTrainingScreen.h"

#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t kCanadaVenue = 2;
constexpr std::int32_t kServeState = 1;
constexpr std::int32_t kRallyState = 2;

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
    enterScriptAndVenue("rallyscript_", kScriptLines, kCanadaVenue);
    openHowToPage();
    dressRallyPartners(m_state);
}

void RallyTrainingScreen::leave() {
    TrainingScreen::leave();
    releaseVenueScriptAndBall();
    m_player.release();
    if (m_partner.loaded) m_partner.release();
    if (m_state != nullptr) m_state->sound.stopAll();
}

void RallyTrainingScreen::setLevel(std::int32_t level) {
    m_level = static_cast<std::int8_t>(level);
    // Neither the tally nor the result counter is cleared here, so a reset has to come between two
    // runs.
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
    // The player's reset already sets the rally state; this call is needed because it also clears
    // the ball's net flag.
    m_player.setState(kRallyState);
    if (m_partner.loaded) {
        m_partner.reset();
        m_partner.setState(kRallyState);
    }
    // Taken after the player's reset, so the camera's sway starts from step count 0.
    m_camera = m_player.camera();
    if (m_state != nullptr) m_state->setFullViewport();
    m_resultShown = false;
    m_resultTicks = 0;
    m_tally.reset();
    m_ballsLeft = -1;
    finishRunReset();
}

void RallyTrainingScreen::tick() {
    TrainingScreen::tick();
    if (!tickHowToOrMenu()) return;
    updatePlayScenes();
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
        // The count goes from 2 to 1 and the partner, updated below, is told to serve. At the next
        // dead ball it goes from 1 to 0, no serve follows, and updateHud starts the result in the
        // same tick.
        if (m_ball.isDead()) {
            --m_ballsLeft;
            if (m_ballsLeft > 0) m_partner.setState(kServeState);
        }
    }
    if (m_partner.loaded) m_partner.update();
    updateHud();
}

std::int32_t& RallyTrainingScreen::levelBest() {
    // This is a reference into the game state, so the tally raises the record that is saved, not a
    // copy. It needs a game state.
    return m_state->rallyBests[heldTrainingLevel(m_level)];
}

void RallyTrainingScreen::updateHud() {
    AssetSet& assets = m_state->assets;
    if (m_levelMenuShown) settleLevelMenu();
    if (m_ballsLeft > 0) {
        if (m_tally.update(m_ball.hitCount, levelBest())) {
            for (const char* pop : kBestPops) assets.rallyTrainingScene.play(pop, true);
        }
        showDigits(assets.rallyTrainingScene, kBestDigits, 3, levelBest());
    }
    if (m_resultShown) showDigits(assets.trainingTotalScene, kBestDigits, 3, m_tally.runBest);
    // The first pass finds the counter at 0 and saves, so a run is written once. The counter is
    // raised before the tests, so the panel opens on pass 50 and the menu returns on pass 150.
    if (m_ballsLeft == 0) {
        // A failed write keeps the bests for this session.
        if (m_resultTicks == 0) m_state->save();
        ++m_resultTicks;
        if (m_resultTicks == kPanelTick) {
            m_resultShown = true;
            assets.trainingTotalScene.play("INTRO", false);
        } else if (m_resultTicks == kMenuTick) {
            returnToLevelMenu();
        }
    }
    // Drawn outside the run's own block, so the last rally stays on screen after the run has
    // ended.
    showDigits(assets.rallyTrainingScene, kRallyDigits, 3, m_tally.rallyShown);
    if (m_levelMenuShown) {
        placeCursorBar(0);
        // The range test keeps the quit entry from being used as an index into the records.
        if (m_cursor >= 0 && m_cursor < kQuitEntry)
            showDigits(assets.rallyTrainingScene, kBestDigits, 3, m_state->rallyBests[m_cursor]);
    }
}

void RallyTrainingScreen::render() { renderTraining(m_resultShown); }

void RallyTrainingScreen::renderContent(const Camera* camera) {
    if (m_partner.loaded) m_partner.render(camera);
}

void RallyTrainingScreen::controlDown(ControlCode code) {
    if (m_state == nullptr) return;
    // While the how-to page is up, a key works the page only and cannot also swing or step.
    if (!m_howToShown) m_player.controlDown(code);
    howToOrMenuKey(code);
}
