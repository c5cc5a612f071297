/*
 * Joins the serving player, the ball, the blocks and the run's clock on top of the shared training
 * pattern. A tick first lets the how-to page or the level menu take over. In play the clock and
 * result step come first, then the camera, venue, blocks and ball, with the player last. The end
 * of a run is flagged in the blocks; it stops the player's ticks and key presses.
 */
#include "game/training/ServeTrainingScreen.h"

#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"
#include "platform/EngineCore.h"

namespace {

constexpr std::int32_t kItalyVenue = 4;

}  // namespace

void ServeTrainingScreen::enter(GameState* state) {
    TrainingScreen::enter(state);
    if (m_state == nullptr) return;
    m_ball.init(m_state);
    m_player.init(m_state, &m_ball);
    enterScriptAndVenue("servescript_", kScriptLines, kItalyVenue);
    // One tick before the first picture, so the venue does not show its unset pose.
    if (m_venue != nullptr) m_venue->tick();
    // Comes last because it resets the run, which already needs the player's camera and ends in a
    // full tick.
    openHowToPage();
}

void ServeTrainingScreen::leave() {
    TrainingScreen::leave();
    releaseVenueScriptAndBall();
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
    finishRunReset();
}

void ServeTrainingScreen::startLevel(std::int32_t level) {
    m_level = static_cast<std::int8_t>(level);
    // Pause time from before the level must not count: 5000 ms left over would give the player
    // five seconds too many.
    m_pauseSumMs = 0;
    m_run.startLevel(m_state, level, EngineCore::tickMs());
    m_blocks.startLevel(level);
}

void ServeTrainingScreen::tick() {
    TrainingScreen::tick();
    if (!tickHowToOrMenu()) return;
    m_run.tickTime(EngineCore::tickMs(), m_pauseSumMs, m_blocks);
    updatePlayScenes();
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
    settleLevelMenu();
    // Going back resets the run, whose closing tick enters this method again. The menu flag is set
    // by then, so that inner pass runs as a menu tick.
    if (m_run.updateResult(m_state, m_blocks, m_level) == ServeRun::Step::BackToMenu) returnToLevelMenu();
    m_run.showHud(m_state->assets.serveTrainingScene, m_blocks.score);
    if (m_levelMenuShown) placeCursorBar(0);
}

void ServeTrainingScreen::levelMenuOpening() { m_run.runStartMs = EngineCore::tickMs(); }

void ServeTrainingScreen::render() { renderTraining(m_run.resultShown); }

void ServeTrainingScreen::renderContent(const Camera* camera) {
    m_blocks.render(camera);
    m_player.renderAimArrow(camera);
}

void ServeTrainingScreen::controlDown(ControlCode code) {
    if (m_state == nullptr) return;
    // Tested before the page or menu handles the key, so the press that closes the how-to page
    // does not reach the player.
    if (!m_howToShown && !m_blocks.runEnded) m_player.controlDown(code);
    howToOrMenuKey(code);
}
