/*
 * Drives a match step by step from the states of its two sides. A ball that stays dead long enough
 * becomes a point, the point starts an event on both sides, and the end of the player's event
 * leads to the next serve or to the result event. Each unpaused step settles this flow first,
 * because the camera, the ball and the sides then act on the states it has set. The event cameras
 * are nodes of the venue's scene, so they are looked up after the venue is entered and forgotten
 * when it goes.
 */
#include "game/match/MatchScreen.h"

#include <cstdio>
#include <cstring>

#include "framework/core/ConstantsIndex.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/MatchRules.h"
#include "game/match/TournamentMode.h"
#include "game/match/Venue.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"

namespace {

// Shares its index with kEventCameraKinds, m_eventCameras and, shifted by kFirstEventAnimation,
// the asset set's animations. A change of order here must be made in all of them.
constexpr const char* kEventCameraNames[4] = {"ca24", "ca25", "ca26", "ca27"};
// The asset set keeps "ca00.nxa" first, then the event cameras' "ca24".."ca27".
constexpr std::int32_t kFirstEventAnimation = 1;
constexpr Fixed kEventNear = kFixedOne;
constexpr Fixed kEventFar = Fixed::fromInt(50);
constexpr std::int32_t kMusicScale = 0x1111;   // 15 gives the decoder's full 0xFFFF

// Constants are fixed-point numbers, so a switch is a number too: 0 is off, and 1 (raw 65536) is
// well above the threshold.
bool isSwitchOn(Fixed value) { return value > Fixed::fromRaw(6553); }   // above 0.1

}  // namespace

MatchScreen::~MatchScreen() {
    heapDelete(m_venue);
    m_venue = nullptr;
}

// The state pointer comes first because the later steps read it. The player is set up before
// resetMatch, which asks it for the follow camera.
void MatchScreen::enter(GameState* state) {
    m_state = state;
    m_state->setFullViewport();

    m_ball.init(m_state);
    m_player.init(m_state, &m_ball, 0);
    m_opponent.init(m_state, &m_ball, m_state->roundOpponent[currentRound(*m_state)]);

    resetMatch();
    m_state->assets.gameScoreScene.play("INTRO", false);
    m_state->assets.gameTextScene.play("INTRO", false);
    m_deadSteps = 0;
    m_state->sound.setEffectVolume(m_state->effectVolume);

    heapDelete(m_venue);
    m_venue = createVenue(m_state->roundVenue[currentRound(*m_state)]);
    if (m_venue != nullptr) m_venue->enter(m_state);
    findEventCameras();

    // Resets a second time on purpose of the clock: the start time is taken again here, so the
    // time spent creating and entering the venue does not count as match time.
    restartMatch();
    showFaces();

    // One of the four match tunes, "1.mp3" .. "4.mp3".
    char music[16];
    // The low two bits give 0..3, so a random number ending in binary 10 picks "3.mp3".
    std::snprintf(music, sizeof music, "%d.mp3", static_cast<int>(m_state->random.next() & 3u) + 1);
    m_state->sound.playMusic(music);
    m_state->sound.setMusicVolume(m_state->musicVolume * kMusicScale);
}

void MatchScreen::leave() {
    if (m_venue != nullptr) {
        m_venue->leave();
        heapDelete(m_venue);
        m_venue = nullptr;
    }
    // These nodes belong to the scene of the venue just deleted, and m_camera may point into one
    // of them, so none may outlive it.
    for (CameraNode*& node : m_eventCameras) node = nullptr;
    m_cameraAnimation = nullptr;
    m_camera = nullptr;
    m_ball.release();
    m_player.release();
    m_opponent.release();
    m_state->sound.stopAll();
}

void MatchScreen::showFaces() {
    const SpriteScene& score = m_state->assets.gameScoreScene;
    const std::int32_t opponent = m_state->roundOpponent[currentRound(*m_state)];
    withLayer(score, "game_ch_face_00", [&](SpriteLayer& l) { l.state.frame = m_state->playerCharacter; });
    withLayer(score, "game_ch_face_01", [&](SpriteLayer& l) { l.state.frame = opponent; });
}

void MatchScreen::resetMatch() {
    m_camera = nullptr;
    m_eventCameraTime = Fixed{};
    m_playerScore = 0;
    m_opponentScore = 0;
    m_countdown = kCountdownIdle;
    m_serveBannerShown = false;
    m_ball.hitCount = 0;
    m_startMs = EngineCore::tickMs();
    m_paused = false;
    m_endMs = 0;
    m_pauseStartMs = 0;
    m_pauseSumMs = 0;
    m_lastCountdownMs = 0;
    m_ended = false;
    m_matchTimeAdded = false;
    m_cameraAnimation = nullptr;
    m_state->assets.gameTextScene.restartAll();
    m_state->assets.gameScoreScene.restartAll();
    m_camera = m_player.updateCamera();
    showFaces();
}

void MatchScreen::restartMatch() {
    resetMatch();
    m_player.setState(MatchPlayer::kStateServe);
    m_opponent.setState(kOpponentRally);
}

// Has to alternate with resume: a pause's start is kept in a single field and enters the sum only
// at the resume.
void MatchScreen::pause() {
    m_paused = true;
    m_pauseStartMs = EngineCore::tickMs();
    if (m_venue != nullptr) m_venue->pause();
}

void MatchScreen::resume() {
    m_paused = false;
    // After the decision the clock stands at the end time, so a later pause takes nothing off.
    if (!m_ended) m_pauseSumMs += EngineCore::tickMs() - m_pauseStartMs;
    m_state->sound.setEffectVolume(m_state->effectVolume);
    if (m_venue != nullptr) m_venue->resume();
}

// With a start at 1000, a pause from 5000 to 8000 and now 11000, this gives 11000 - 3000 - 1000 =
// 7000. Unsigned arithmetic carries it over the wrap: from 0xFFFFFF00 to 0x00000100 is 512 ms.
std::uint32_t MatchScreen::elapsedMs() const {
    const std::uint32_t untilMs = m_ended ? m_endMs : EngineCore::tickMs();
    return untilMs - m_pauseSumMs - m_startMs;
}

// Needs m_endMs, so it may run only after checkMatchEnd has decided the match. 125900 ms add 125
// seconds.
void MatchScreen::addMatchTime() {
    m_state->tournamentSeconds += static_cast<std::int32_t>((m_endMs - m_pauseSumMs - m_startMs) / 1000u);
}

std::int32_t MatchScreen::targetScore() const {
    if (isSwitchOn(constant("UseTestConfiguration"))) return constantInt("game_max_score");
    return m_state->maxScore();
}

bool MatchScreen::deuceEnabled() const {
    if (isSwitchOn(constant("UseTestConfiguration"))) return isSwitchOn(constant("game_use_deuce"));
    return m_state->deuce;
}

// The leading :: reaches the free function of MatchRules.h, which the member of the same name
// hides. The next two methods do the same.
bool MatchScreen::isDeuce() const { return ::isDeuce(targetScore(), deuceEnabled(), m_playerScore, m_opponentScore); }

bool MatchScreen::isDecided(bool& playerLost) const {
    return ::isDecided(targetScore(), deuceEnabled(), m_playerScore, m_opponentScore, playerLost);
}

// With a change every 2 points and no deuce, 1 : 2 makes 3 played, 3 / 2 = 1 is odd, and the
// opponent serves. In deuce to 11, 10 : 10 gives the serve to the player and 11 : 10 to the
// opponent.
bool MatchScreen::opponentServes() const {
    return ::opponentServes(targetScore(), deuceEnabled(), m_playerScore, m_opponentScore,
                            constantInt("game_service_num"));
}

void MatchScreen::tick() {
    if (!m_paused) {
        m_state->assets.gameScoreScene.updateAll();
        m_state->assets.gameTextScene.updateAll();
        updateFlow();
        updateCamera();
        if (m_venue != nullptr) m_venue->tick();
        // Reads the state after updateFlow, so the ball already stands still in the step that
        // awards the point.
        if (m_player.state != MatchPlayer::kStateEvent) {
            m_ball.tick();
            stepBall();
        }
        m_player.tick();
        m_opponent.update();
    }
    updateHud();
}

void MatchScreen::updateFlow() {
    if (m_player.state == MatchPlayer::kStateStart) {
        restartMatch();
        return;
    }
    const bool inPlay = m_player.state == MatchPlayer::kStateServe || m_player.state == MatchPlayer::kStateRally;
    // While the opponent is still in its serve state a dead ball is not counted, since that state
    // is not kOpponentRally.
    if (inPlay && m_opponent.base.state == kOpponentRally && m_ball.isDead()) {
        ++m_deadSteps;
        // The count is raised before the test: a constant of 30 awards the point on the 30th
        // counted step, one of 2.5 on the third.
        if (Fixed::fromInt(m_deadSteps) >= constant("game_frame_to_score")) {
            awardPoint();
            m_deadSteps = 0;
        }
        return;
    }
    if (m_player.state != MatchPlayer::kStateEvent || !m_player.eventEnded) return;
    switch (m_player.eventKind) {
    case MatchPlayer::kEventScored:
    case MatchPlayer::kEventConceded:
        // The decision waits until the point's own event has run out; a decided match then starts
        // a second event, with the result.
        if (!checkMatchEnd()) nextServe();
        break;
    case MatchPlayer::kEventWonMatch: finishMatch(); break;
    // A lost match ends up here, so this flow neither serves again nor requests another sub-screen
    // for it.
    default: break;
    }
}

// A true decidePoint gives the point to the opponent. Both sides get an event, each of the kind
// seen from its own side, and the camera time returns to 0 so that the event's animation runs from
// its beginning.
void MatchScreen::awardPoint() {
    if (m_ball.decidePoint()) {
        ++m_opponentScore;
        m_opponent.startEvent(MatchPlayer::kEventScored);
        m_player.startEvent(MatchPlayer::kEventConceded);
    } else {
        ++m_playerScore;
        m_player.startEvent(MatchPlayer::kEventScored);
        m_opponent.startEvent(MatchPlayer::kEventConceded);
    }
    m_eventCameraTime = Fixed{};
    m_state->assets.gameScoreScene.play("score_in", false);
}

bool MatchScreen::checkMatchEnd() {
    bool playerLost = false;
    if (!isDecided(playerLost)) return false;
    // Runs only inside an unpaused tick, so every earlier pause is already in m_pauseSumMs and the
    // frozen time is complete.
    m_endMs = EngineCore::tickMs();
    m_ended = true;
    SpriteScene& text = m_state->assets.gameTextScene;
    SoundManager& sound = m_state->sound;
    if (playerLost) {
        m_opponent.startEvent(MatchPlayer::kEventWonMatch);
        m_player.startEvent(MatchPlayer::kEventLostMatch);
        text.play("lose_in", false);
        sound.playEffect("you_lose", kFixedOne, false);
        sound.playEffect("boo", kFixedOne, false);
    } else {
        m_opponent.startEvent(MatchPlayer::kEventLostMatch);
        m_player.startEvent(MatchPlayer::kEventWonMatch);
        text.play(m_state->round < kLastRound ? "win_in" : "con_in", false);
        sound.playEffect("you_win", kFixedOne, false);
        sound.playEffect("win_clap", kFixedOne, false);
    }
    // The result event has another camera animation than the point before it, so its time starts
    // over.
    m_eventCameraTime = Fixed{};
    return true;
}

void MatchScreen::nextServe() {
    SpriteScene& text = m_state->assets.gameTextScene;
    if (opponentServes()) {
        m_opponent.setState(kOpponentServe);
        m_player.setState(MatchPlayer::kStateRally);
        // The serve state centres the player by itself, but the rally state does not, so it is
        // done here for a receiving player.
        m_player.laneX = Fixed{};
        m_player.position.x = Fixed{};
        text.play("com_in", false);
    } else {
        m_opponent.setState(kOpponentRally);
        m_player.setState(MatchPlayer::kStateServe);
        text.play("yourserve_in", false);
    }
}

void MatchScreen::finishMatch() {
    // The won event can still be ended in a later step and bring the flow here again; the flag
    // keeps the match from being added to the tournament's total twice.
    if (!m_matchTimeAdded) {
        addMatchTime();
        m_matchTimeAdded = true;
    }
    if (m_state->round < kLastRound) {
        m_state->requestSubScreen(kSubScreenVersus);
    } else {
        m_state->requestSubScreen(kSubScreenRanking);
        m_state->rankingRecordPending = true;
    }
}

// Clears the nodes before the scene check, so a venue without a scene leaves them null and
// updateCamera falls back to the follow camera. If two nodes share a name, the later one in the
// list is kept.
void MatchScreen::findEventCameras() {
    for (CameraNode*& node : m_eventCameras) node = nullptr;
    Scene3D* scene = m_venue != nullptr ? m_venue->scene() : nullptr;
    if (scene == nullptr) return;
    for (std::int32_t i = 0; i < 4; ++i) m_state->assets.cameraAnimations[kFirstEventAnimation + i].bind(scene);
    for (const SceneNodeList::Entry* e = scene->cameraList().first(); e != nullptr; e = e->next) {
        // The camera list holds camera nodes only.
        auto* node = static_cast<CameraNode*>(e->node);
        if (node == nullptr) continue;
        for (std::int32_t i = 0; i < 4; ++i)
            if (std::strcmp(node->name(), kEventCameraNames[i]) == 0) m_eventCameras[i] = node;
    }
    for (CameraNode* node : m_eventCameras)
        if (node != nullptr)
            node->camera.setProjection(constant("event_fov"), kEventNear, kEventFar, Device3D::screenWidth(),
                                       Device3D::screenHeight());
}

// Picks the camera by the player's event: a conceded point (3) matches index 0, which is node
// "ca24" and animation slot 1.
void MatchScreen::updateCamera() {
    Scene3D* scene = m_venue != nullptr ? m_venue->scene() : nullptr;
    CameraNode* node = nullptr;
    Animation3D* animation = nullptr;
    if (m_player.state == MatchPlayer::kStateEvent && scene != nullptr) {
        for (std::int32_t i = 0; i < 4; ++i)
            if (kEventCameraKinds[i] == m_player.eventKind) {
                node = m_eventCameras[i];
                animation = &m_state->assets.cameraAnimations[kFirstEventAnimation + i];
            }
    }
    // A venue without the event's camera, or whose camera animation did not load, shows the
    // event from the follow camera.
    if (node == nullptr || animation == nullptr || !animation->isLoaded()) {
        m_camera = m_player.updateCamera();
        if (scene != nullptr) scene->updateHierarchy(0, nullptr);
        return;
    }
    m_camera = &node->camera;
    m_cameraAnimation = animation;
    // The animation is applied before the hierarchy is updated, and the eye and target are read
    // only after both.
    animateEventCamera();
    scene->updateHierarchy(0, nullptr);
    // The venues' event cameras look at the far side; the match shows the player there.
    Camera& camera = node->camera;
    // Negating x and z is a half turn about the vertical axis: an eye at (1, 2, 5) moves to (-1,
    // 2, -5). The turn needs the unturned pose in each step, as a second turn of the same values
    // would undo the first.
    const Vec3 eye{-camera.eye.x, camera.eye.y, -camera.eye.z};
    const Vec3 target{-camera.target.x, camera.target.y, -camera.target.z};
    camera.setLookAt(eye, target, camera.up);
    if (Device3D* device = Device3D::current()) camera.apply(device);
}

void MatchScreen::animateEventCamera() {
    if (m_cameraAnimation == nullptr || m_venue == nullptr) return;
    m_eventCameraTime += constant("ev_cam_frame_step");
    // Frames count from 0, so 60 frames end at 59. The time is held there, and the camera rests on
    // its last pose while the event goes on.
    const Fixed last = Fixed::fromInt(static_cast<std::int32_t>(m_cameraAnimation->frameCount()) - 1);
    if (m_eventCameraTime > last) m_eventCameraTime = last;
    m_cameraAnimation->apply(m_venue->scene(), m_eventCameraTime, kFixedOne);
}

// Uses the camera chosen by the last unpaused tick, so the view stays put during a pause. The HUD
// is drawn last, after the 3D picture.
void MatchScreen::render() {
    if (m_venue != nullptr) m_venue->render(m_camera);
    m_opponent.render(m_camera);
    m_player.render(m_camera);
    if (m_player.state == MatchPlayer::kStateEvent) {
        drawHud();
        return;
    }
    m_ball.render(m_camera);
    if (isServeBannerShowing()) drawHud();
}

void MatchScreen::controlDown(ControlCode code) {
    if (m_paused) return;
    m_player.controlDown(code);
    continueKeys(code);
}

// Not blocked by a pause, unlike controlDown: a direction key released while paused must still
// reach the player, or it would stay held after the resume.
void MatchScreen::controlUp(ControlCode code) { m_player.controlUp(code); }
