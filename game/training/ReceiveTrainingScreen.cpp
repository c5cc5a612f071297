/*
 * Runs the receive training: a cannon fires a fixed number of balls, and the returns that count
 * are scored and judged against the level's threshold. Within a tick the results come first, then
 * the cannon, the ball and the player. Returns arrive between ticks through controlDown, which
 * adds at most one for each cannon ball. Once the last ball is fired, a tick counter leads to the
 * verdict, which may unlock and save the next level, and then back to the menu.
 */
#include "game/training/ReceiveTrainingScreen.h"

#include "framework/math/FixedMath.h"
#include "framework/math/Matrix4.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Venue.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/Font.h"
#include "platform/StringUtil.h"

namespace {

constexpr std::int32_t kHawaiVenue = 5;
// The muzzle lies 0.5 nearer to the player than the cannon's own place at z = 2, so the ball
// starts in front of the figure.
constexpr Vec3 kMuzzle{Fixed::fromInt(0), Fixed::fromInt(1), Fixed::fromRaw(98304)};          // (0, 1.0, 1.5)
constexpr Vec3 kCannonPlace{Fixed::fromInt(0), Fixed::fromInt(1), Fixed::fromInt(2)};
constexpr Fixed kCannonScale = Fixed::fromRaw(32768);                                           // 0.5
constexpr Fixed kCannonStep = Fixed::fromRaw(32768);                                            // frames a tick
constexpr std::int32_t kQuitEntryInfo = 3;    // the panel shows no level there

// The menu's animations that move with the menu offset.
constexpr const char* kShiftedAnimations[] = {"show", "level", "level_off00", "level_off01"};

constexpr const char* kScoreDigits[3] = {"training_num_00", "training_num_01", "training_num_02"};
constexpr const char* kReturnDigits[2] = {"training_num_03", "training_num_04"};
constexpr const char* kFiredDigits[2] = {"training_num_05", "training_num_06"};

}  // namespace

void ReceiveTrainingScreen::enter(GameState* state) {
    TrainingScreen::enter(state);
    if (m_state == nullptr) return;
    AssetSet& assets = m_state->assets;
    assets.cannonAnimation.bind(&assets.cannonModel);
    m_ball.init(m_state);
    m_player.init(m_state, &m_ball);
    enterScriptAndVenue("receivescript_", kScriptLines, kHawaiVenue);
    openHowToPage();
    // This moves the keys of a scene that belongs to the game state and outlives the screen. Each
    // enter therefore needs its leave before the next one, or the menu would be shifted twice.
    shiftMenuKeys(Fixed::fromInt(kMenuOffset));
    m_menuOffset = kMenuOffset;
}

void ReceiveTrainingScreen::leave() {
    TrainingScreen::leave();
    releaseVenueScriptAndBall();
    m_player.release();
    if (m_state == nullptr) return;
    m_state->sound.stopAll();
    // Only what enter moved goes back, so a second leave leaves the menu where it belongs.
    if (m_menuOffset != 0) shiftMenuKeys(Fixed::fromInt(-m_menuOffset));
    m_menuOffset = 0;
}

void ReceiveTrainingScreen::shiftMenuKeys(Fixed offset) {
    SpriteScene& menu = m_state->assets.trainingEndingScene;
    for (const char* name : kShiftedAnimations) menu.shiftKeysY(offset, name);
}

void ReceiveTrainingScreen::resetRound() {
    resetLevel();
    m_ball.setInPlay(false, 0);
    m_player.setMode(ReceivePlayer::kStateRally);
    m_player.reset();
    // Taken after the player's reset, so the sway begins at step count 0.
    m_camera = m_player.camera();
    if (m_state != nullptr) m_state->setFullViewport();
    m_ballsPerRun = kBallsPerRun;
    m_cursor = 0;
    m_ballsFired = 0;
    m_returns = 0;
    m_score = 0;
    m_resultTicks = 0;
    m_cannonTime = Fixed{};
    m_ballReturned = false;
    m_resultShown = false;
    finishRunReset();
}

void ReceiveTrainingScreen::tick() {
    TrainingScreen::tick();
    if (!tickHowToOrMenu()) return;
    updatePlayScenes();
    // Runs before the cannon, so the tick that fires the last ball does not yet count toward the
    // verdict; counting starts with the next one.
    updateResults();
    m_camera = m_player.camera();
    if (m_venue != nullptr) m_venue->tick();
    // Comes before the ball's own tick, so a ball just fired already moves in this tick.
    feedBall();
    m_ball.tick();
    stepBall();
    m_player.tick();
}

void ReceiveTrainingScreen::feedBall() {
    // Frames count from 0, so the last one is frameCount - 1. With 21 frames the end is 20, and a
    // time starting at 0 passes it after 41 steps of 0.5.
    const Fixed cycleEnd = Fixed::fromInt(m_state->assets.cannonAnimation.frameCount() - 1);
    // Free: parked, bounced once since the last hit, or out of the rally (in that order, as the
    // dead test may turn the ball dead).
    if (m_cannonTime > cycleEnd && (!m_ball.inPlay || m_ball.bounces[1] != 0 || m_ball.isDead())) {
        m_cannonTime = Fixed{};
        // After the last ball the cannon goes on cycling but fires nothing.
        if (m_ballsFired < m_ballsPerRun) {
            m_ballReturned = false;
            ++m_ballsFired;
            // The ball has to be in play, at the muzzle and alive before the shot, because
            // fireCannonBall solves the flight from the ball's current position.
            m_ball.setInPlay(true, 0);
            m_ball.position = kMuzzle;
            m_ball.setDead(false);
            m_player.fireCannonBall(m_level);
            playEffect("cannon");
        }
    }
    // The time runs on while the ball is still busy, so the next shot comes in the first tick that
    // finds it free.
    m_cannonTime += kCannonStep;
}

void ReceiveTrainingScreen::renderCannon(const Camera* camera) {
    AssetSet& assets = m_state->assets;
    Device3D* device = Device3D::current();
    if (device == nullptr || !assets.cannonModel.isLoaded()) return;
    assets.cannonAnimation.apply(&assets.cannonModel, m_cannonTime, kFixedOne);
    Matrix4 placement = Matrix4::identity();
    FixedMath::matrixTranslate(placement, kCannonPlace);
    FixedMath::matrixScale(placement, kCannonScale);
    assets.cannonModel.updateHierarchy(0, &placement);
    m_state->renderStates.reset();
    assets.cannonModel.draw(device, camera, &m_state->renderStates, nullptr);
}

void ReceiveTrainingScreen::addReturn() {
    ++m_returns;
    const std::int32_t newScore = kPointsPerReturn * m_returns;
    // Needs the old and the new score together, so m_score may be overwritten only afterwards.
    popChangedDigits(m_state->assets.receiveTrainingScene, kScoreDigits, m_score, newScore);
    m_score = newScore;
    if (m_returns == m_ballsPerRun) playEffect("clap");
    m_state->assets.trainingTextScene.play("nice", true);
}

void ReceiveTrainingScreen::updateResults() {
    AssetSet& assets = m_state->assets;
    settleLevelMenu();
    // True from the last shot on, while that ball is still in flight. A return made before the
    // verdict tick therefore still counts, and one made later changes the score but not the
    // verdict.
    if (m_ballsFired == m_ballsPerRun) {
        ++m_resultTicks;
        showDigits(assets.trainingTotalScene, kScoreDigits, 3, m_score);
        if (m_resultTicks == kVerdictTick) {
            assets.trainingTotalScene.play("INTRO", false);
            m_resultShown = true;
            // Levels count from 0 but the constants' names from 1, so level 1 reads
            // receive_tr_ball_lv2. Only the whole part of that fixed-point value is compared with
            // the returns.
            const std::int32_t level = heldTrainingLevel(m_level);
            char name[24];
            StringUtil::format(name, sizeof name, "receive_tr_ball_lv%d", static_cast<int>(level + 1));
            // A threshold missing from the constants reads as 0: every run of that level clears.
            const bool clear = m_returns >= (constant(name).raw >> 16);
            // The stored level only rises: clearing level 0 turns a stored 0 into 1 but leaves a
            // stored 2 alone. The last level has nothing after it to unlock, so clearing it saves
            // nothing.
            if (clear && level < kTrainingLevels - 1 && m_state->receiveTrainingLevel < level + 1) {
                m_state->receiveTrainingLevel = level + 1;
                // A failed write keeps the new level for this session.
                m_state->save();
            }
            assets.trainingTotalScene.play(clear ? "clear" : "fail", false);
        } else if (m_resultTicks == kMenuTick) {
            returnToLevelMenu();
        }
    }
    showDigits(assets.receiveTrainingScene, kReturnDigits, 2, m_returns);
    showDigits(assets.receiveTrainingScene, kFiredDigits, 2, m_ballsFired);
    showDigits(assets.receiveTrainingScene, kScoreDigits, 3, m_score);
    if (m_levelMenuShown) placeCursorBar(m_menuOffset);
}

void ReceiveTrainingScreen::render() { renderTraining(m_resultShown); }

void ReceiveTrainingScreen::renderMenuExtras() {
    if (m_cursor != kQuitEntryInfo) drawLevelDescriptions();
}

void ReceiveTrainingScreen::drawLevelDescriptions() {
    // Positions are fixed-point constants; the shift keeps their whole part for the printer.
    const std::int32_t x1 = constant("lvdesc1_x").raw >> 16;
    const std::int32_t y1 = constant("lvdesc1_y").raw >> 16;
    const std::int32_t x2 = constant("lvdesc2_x").raw >> 16;
    const std::int32_t y2 = constant("lvdesc2_y").raw >> 16;
    const std::int32_t level = heldTrainingLevel(m_cursor);
    m_script.printer.setFont(m_script.font(0));
    m_script.printer.drawAt(0, x1, y1, scriptLine(3), nullptr);
    m_script.printer.setFont(m_script.font(1));
    m_script.printer.drawAt(0, x2, y2, scriptLine(4 + level), nullptr);
}

void ReceiveTrainingScreen::controlDown(ControlCode code) {
    if (m_state == nullptr) return;
    // The player gets the key first even if this ball has already counted: the order of the test
    // below lets a second hit still return the ball and only withholds the point.
    if (!m_howToShown) {
        // A ball that fell back on this side after a counted return may be hit again, but it
        // was one cannon ball and counts once.
        if (m_player.controlDown(code) && !m_ballReturned) {
            addReturn();
            m_ballReturned = true;
        }
    }
    if (!howToOrMenuKey(code)) return;
    // Reads the cursor after the key has been handled, so the panel's animation fits the entry now
    // selected: INTRO for quit, info for a level.
    withLayer(m_state->assets.trainingEndingScene, "white_01",
              [&](SpriteLayer& layer) { layer.play(m_cursor == kQuitEntryInfo ? "INTRO" : "info", false); });
}
