// The match HUD: the score, clock, rally count, faces and banners of "game_score.fls" and
// "game_text.fls", the score roll after each point, and the continue countdown after a lost
// match with its two keys.
#include "game/match/MatchHud.h"

#include <cstring>

#include "framework/core/ConstantsIndex.h"
#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/MatchScreen.h"
#include "game/match/TournamentMode.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/EngineCore.h"

// Each unit is what the larger ones leave over, and a part second is cut off: 59,999 ms still
// reads 59 seconds. The largest count, 4,294,967,295 ms, is 1193 hours and gives a tens digit of
// 119.
void matchClockDigits(std::uint32_t ms, std::int32_t (&digits)[6]) {
    const std::uint32_t s = ms / 1000u;
    const std::uint32_t hours = s / 3600u;
    const std::uint32_t minutes = (s - 3600u * hours) / 60u;
    const std::uint32_t seconds = s - 3600u * hours - 60u * minutes;
    const std::uint32_t parts[3] = {hours, minutes, seconds};
    for (int i = 0; i < 3; ++i) {
        digits[2 * i] = static_cast<std::int32_t>(parts[i] / 10u);
        digits[2 * i + 1] = static_cast<std::int32_t>(parts[i] % 10u);
    }
}

bool isLayerShowing(const SpriteScene& scene, const char* name) {
    const SpriteLayer* layer = scene.findLayer(name);
    return layer != nullptr && layer->playing != 0 && layer->visible != 0;
}

void showLayerFrame(const SpriteScene& scene, const char* name, std::int32_t frame) {
    withLayer(scene, name, [frame](SpriteLayer& l) { l.state.frame = frame; });
}

void showTwoDigits(const SpriteScene& scene, const char* tens, const char* units, std::int32_t value) {
    showLayerFrame(scene, tens, value / 10);
    showLayerFrame(scene, units, value % 10);
}

void playOnLayer(const SpriteScene& scene, const char* name, const char* animation, bool force) {
    withLayer(scene, name, [&](SpriteLayer& l) { l.play(animation, force); });
}

namespace {

constexpr const char* kClockLayers[6] = {"option_num_00", "option_num_01", "option_num_02",
                                         "option_num_03", "option_num_04", "option_num_05"};

}  // namespace

// Writes the current scores to the bar first and looks at the player's event last, because
// updatePointRoll puts the old score back into the same layers while its panel shows. In the other
// order the bar would give the new score away too early.
void MatchScreen::updateHud() {
    const SpriteScene& score = m_state->assets.gameScoreScene;
    SpriteScene& text = m_state->assets.gameTextScene;

    updateClock();
    const std::int32_t rally = m_ball.hitCount / 2;   // two hits, one for each side, make a rally
    showTwoDigits(score, "game_rally_c_00", "game_rally_c_01", rally);
    showTwoDigits(score, "game_score_00", "game_score_01", m_playerScore);
    showTwoDigits(score, "game_score_02", "game_score_03", m_opponentScore);

    text.play(isDeuce() ? "deuce_in" : "deuce_out", false);

    if (isLayerShowing(text, "game_con_c_01")) {
        // The layer holds one digit: a round value of 0 shows frame 1, and 9 shows frame 0.
        showLayerFrame(text, "game_con_c_01", (m_state->round + 1) % 10);
    } else if (!m_serveBannerShown) {
        m_serveBannerShown = true;
        text.play("yourserve_in", false);
    }

    if (m_player.state != MatchPlayer::kStateEvent) return;
    switch (m_player.eventKind) {
    case MatchPlayer::kEventScored: updatePointRoll(true); break;
    case MatchPlayer::kEventConceded: updatePointRoll(false); break;
    case MatchPlayer::kEventLostMatch: updateCountdown(); break;
    default: break;
    }
}

void MatchScreen::updateClock() {
    std::int32_t digits[6];
    matchClockDigits(elapsedMs(), digits);
    for (int i = 0; i < 6; ++i) showLayerFrame(m_state->assets.gameScoreScene, kClockLayers[i], digits[i]);
}

void MatchScreen::updatePointRoll(bool playerScored) {
    const SpriteScene& score = m_state->assets.gameScoreScene;
    showTwoDigits(score, "game_score_04", "game_score_05", m_playerScore);
    showTwoDigits(score, "game_score_06", "game_score_07", m_opponentScore);
    // The point panel shows the new score; the bar keeps the old one until the panel is gone.
    if (isLayerShowing(score, "game_score__00")) {
        // Both score members already hold the new point, so the bar's old value is worked back for
        // the side that got it: at 7 to 4 after the player's point, the bar stays at 6 to 4.
        showTwoDigits(score, "game_score_00", "game_score_01", m_playerScore - (playerScored ? 1 : 0));
        showTwoDigits(score, "game_score_02", "game_score_03", m_opponentScore - (playerScored ? 0 : 1));
        return;
    }
    // One roll a "score" sound: the roll runs again whenever the sound has ended while the
    // point's event still runs.
    if (m_state->sound.isEffectPlaying("score")) return;
    const std::int32_t scorer = playerScored ? m_playerScore : m_opponentScore;
    // The tens digit changes only when the units come round to 0, as from 9 to 10, so its layer
    // rolls only then.
    if (scorer % 10 == 0)
        playOnLayer(score, playerScored ? "game_score_00" : "game_score_02", playerScored ? "score_ro1" : "score_ro3",
                    true);
    playOnLayer(score, playerScored ? "game_score_01" : "game_score_03", playerScored ? "score_ro2" : "score_ro4", true);
    // Starting the sound is what keeps the next step from rolling again, since the check above
    // returns while it plays.
    m_state->sound.playEffect("score", kFixedOne, false);
    if (!isDeuce() && scorer == targetScore() - 1) m_state->assets.gameTextScene.play("match_in", false);
}

// m_countdown carries the sequence: idle, start once the lose banner is gone, 10 down to 0, then
// over. Each stage waits for a layer to stop showing, and since a missing layer never shows, a
// scene without it moves on instead of hanging.
void MatchScreen::updateCountdown() {
    SpriteScene& text = m_state->assets.gameTextScene;
    SoundManager& sound = m_state->sound;
    const std::uint32_t nowMs = EngineCore::tickMs();

    if (!isLayerShowing(text, "game_lose_00") && m_countdown == kCountdownIdle) {
        text.play("continue_in", false);
        m_countdown = kCountdownStart;
        sound.playEffect("continue", kFixedOne, false);
    }
    if (!isLayerShowing(text, "game_continue01_00") && m_countdown == kCountdownStart) m_countdown = 10;
    if (!isLayerShowing(text, "game_con_c_02") && m_countdown >= 0 && m_countdown <= 10) {
        // A negative length would never let the count go on.
        const std::int32_t lengthMs = constantInt("ContinueNumLength");
        const std::uint32_t stepMs = lengthMs > 0 ? static_cast<std::uint32_t>(lengthMs) : 0u;
        // The timed count needs both the digit's animation to have ended and more than
        // ContinueNumLength ms: with 1000, a difference of 1000 still waits and 1001 moves on.
        if (nowMs - m_lastCountdownMs > stepMs) {
            --m_countdown;
            if (m_countdown == kCountdownOver) {
                text.play("INTRO", false);
            } else {
                m_lastCountdownMs = nowMs;
                playOnLayer(text, "game_con_c_02", "continue_c_on", true);
            }
        }
    }
    // Written in every step, so a count lowered by continueKeys shows too. 10 is the lead-in
    // before the first digit and shows as 9.
    if (m_countdown > 9)
        showLayerFrame(text, "game_con_c_02", 9);
    else if (m_countdown >= 0)
        showLayerFrame(text, "game_con_c_02", m_countdown);

    // Reached twice on the way out: at first the current animation is not over_out, so the
    // game-over banner starts; once over_out is current and the layer has stopped showing, the
    // ranking is requested.
    if (!isLayerShowing(text, "game_game_00") && m_countdown == kCountdownOver) {
        if (std::strcmp(text.animationName, "over_out") == 0) {
            m_state->requestSubScreen(kSubScreenRanking);
            return;
        }
        text.play("INTRO", false);
        // A banner scene without the game-over banner has nothing to wait for.
        if (!text.play("over_in", false)) m_state->requestSubScreen(kSubScreenRanking);
        else sound.playEffect("game_over", kFixedOne, false);
    }
}

// Keys count only from 9 to 0, so neither during the lead-in nor after the count has run out.
// eventEnded must still be false, which MatchPlayer::tickEvent ensures by returning early for a
// lost match.
void MatchScreen::continueKeys(ControlCode code) {
    if (m_player.state != MatchPlayer::kStateEvent || m_player.eventEnded ||
        m_player.eventKind != MatchPlayer::kEventLostMatch || m_countdown < 0 || m_countdown > 9)
        return;
    if (code == m_state->keys[kKeyButton1]) {
        // A continued match counts in the tournament's time as well.
        addMatchTime();
        playOnLayer(m_state->assets.gameTextScene, "game_con_c_02", "INTRO", false);
        m_state->assets.gameTextScene.play("continue_off", false);
        restartMatch();
    } else if (code == m_state->keys[kKeyButton3]) {
        // Skips one digit without touching m_lastCountdownMs, so the timed count keeps its rhythm.
        // At 0 this leaves the accepted range, and further presses do nothing.
        --m_countdown;
    }
}

// The serving side decides which banners count: the change banner for both, the round banner only
// for the player's serve. Outside a serve the answer is false.
bool MatchScreen::isServeBannerShowing() const {
    const SpriteScene& text = m_state->assets.gameTextScene;
    if (m_player.state == MatchPlayer::kStateServe)
        return isLayerShowing(text, "game_your_00") || isLayerShowing(text, "game_round_00") ||
               isLayerShowing(text, "game_change01_00");
    if (m_opponent.base.state == kOpponentServe)
        return isLayerShowing(text, "game_com_00") || isLayerShowing(text, "game_change01_00");
    return false;
}

void MatchScreen::drawHud() {
    if (m_paused) return;
    // end2D may only close what this call opened, so the result is kept.
    const bool began = begin2D();
    m_state->assets.gameScoreScene.drawAll();
    m_state->assets.gameTextScene.drawAll();
    if (began) end2D();
}
