#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/app/PausablePlay.h"
#include "game/match/CpuOpponent.h"
#include "game/match/MatchPlayer.h"
#include "game/match/PlayScreen.h"

class Animation3D;
class Camera;
class CameraNode;

// The tournament's sub-screen 1: one match of the player's character against the round's
// opponent at the round's venue. It runs the match flow (who serves, when a dead ball becomes a
// point, deuce, when the match is decided, the point and result events with their cameras, the
// way on to the next versus, the ranking or the continue countdown), the match clock with its
// pauses, and the HUD of "game_score.fls" and "game_text.fls" (MatchHud.cpp).
//
// Clocks are milliseconds of EngineCore::tickMs taken as unsigned 32-bit differences, so a match
// keeps its time right across the clock's wrap; an ended flag (not an end time above 0) tells a
// decided match, whose clock stands still from then on.
//
// Missing data never stop a match: without a venue (an index outside 0..5 or no memory) ticks
// and pictures leave it out; a venue scene without an event camera node, or a camera animation
// that did not load, keeps that event on the follow camera; a missing HUD scene or layer is
// neither written nor counted as showing.
class MatchScreen final : public PlayScreen, public PausablePlay {
public:
    // The player's event kind of each event camera, in the order of the nodes "ca24".."ca27".
    static constexpr std::int32_t kEventCameraKinds[4] = {MatchPlayer::kEventConceded, MatchPlayer::kEventScored,
                                                          MatchPlayer::kEventLostMatch, MatchPlayer::kEventWonMatch};
    static constexpr std::int32_t kCountdownIdle = -2;
    static constexpr std::int32_t kCountdownOver = -1;
    static constexpr std::int32_t kCountdownStart = 11;   // while "continue_in" runs
    // The computer opponent's states the flow sets and reads.
    static constexpr std::int32_t kOpponentServe = 1;
    static constexpr std::int32_t kOpponentRally = 2;

    MatchScreen() = default;
    MatchScreen(const MatchScreen&) = delete;
    MatchScreen& operator=(const MatchScreen&) = delete;
    ~MatchScreen() override;

    // Sets the match up: the ball and both sides, a fresh match with the HUD from its start,
    // the round's venue and its event cameras, the faces, and one of the four match tunes.
    void enter(GameState* state) override;
    // The venue goes, the ball and the sides are released and every sound stops.
    void leave() override;
    // While paused only the HUD. Otherwise the HUD scenes advance, the flow, the camera (the
    // event camera during the player's event), the venue, the ball (not during an event), the
    // two sides and the HUD.
    void tick() override;
    // Venue, opponent and player from the current camera; the ball and the HUD only while play
    // runs and a serve banner shows, the HUD alone during an event. No HUD while paused.
    void render() override;
    // Not while paused: the player's keys, then the continue keys.
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode code) override;
    PausablePlay* pausablePlay() override { return this; }

    // The clock stops counting the time from here to the resume while the match runs.
    void pause() override;
    void resume() override;

    // A fresh match: 0 : 0, no events, the clock from now, the HUD from its start, the follow
    // camera.
    void resetMatch();
    // resetMatch with the player serving.
    void restartMatch();

    // The match's rules as the game state or the developer's test configuration set them.
    std::int32_t targetScore() const;
    bool deuceEnabled() const;
    bool isDeuce() const;
    bool isDecided(bool& playerLost) const;
    bool opponentServes() const;

    // Milliseconds of match time: from the start to now (or to the decision) less the pauses.
    std::uint32_t elapsedMs() const;

    const Ball& ball() const { return m_ball; }
    // The ball as the tests script a rally's end; play changes it only through the sides.
    Ball& ball() { return m_ball; }
    const MatchPlayer& player() const { return m_player; }
    const CpuOpponent& opponent() const { return m_opponent; }
    const Venue* venue() const { return m_venue; }
    const Camera* currentCamera() const { return m_camera; }
    const CameraNode* eventCamera(std::int32_t index) const { return m_eventCameras[index]; }
    Fixed eventCameraTime() const { return m_eventCameraTime; }
    std::int32_t deadSteps() const { return m_deadSteps; }
    std::int32_t playerScore() const { return m_playerScore; }
    std::int32_t opponentScore() const { return m_opponentScore; }
    std::int32_t countdown() const { return m_countdown; }
    bool isPaused() const { return m_paused; }
    bool isEnded() const { return m_ended; }
    bool isMatchTimeAdded() const { return m_matchTimeAdded; }

private:
    void updateFlow();
    void awardPoint();
    // Returns true when the match is decided (the result event has started).
    bool checkMatchEnd();
    void nextServe();
    void finishMatch();
    void findEventCameras();
    void updateCamera();
    void animateEventCamera();
    void showFaces();
    // The match's time into the tournament's total: whole seconds, truncated.
    void addMatchTime();
    Fixed constant(const char* name) const { return PlayScreen::constant(name); }
    std::int32_t constantInt(const char* name) const { return constant(name).raw >> 16; }

    // The HUD (MatchHud.cpp).
    void updateHud();
    void updateClock();
    void updatePointRoll(bool playerScored);
    void updateCountdown();
    void continueKeys(ControlCode code);
    bool isServeBannerShowing() const;
    void drawHud();

    bool m_paused = false;
    CameraNode* m_eventCameras[4] = {};     // "ca24".."ca27" of the venue's scene, or null
    Animation3D* m_cameraAnimation = nullptr;   // the asset set's, of the current event camera
    MatchPlayer m_player;
    CpuOpponent m_opponent;
    Camera* m_camera = nullptr;             // the follow camera or an event camera node's
    Fixed m_eventCameraTime;                // frames
    std::int32_t m_deadSteps = 0;
    std::int32_t m_playerScore = 0;
    std::int32_t m_opponentScore = 0;
    std::int32_t m_countdown = kCountdownIdle;
    std::uint32_t m_lastCountdownMs = 0;
    bool m_serveBannerShown = false;
    std::uint32_t m_startMs = 0;
    std::uint32_t m_endMs = 0;
    std::uint32_t m_pauseStartMs = 0;
    std::uint32_t m_pauseSumMs = 0;
    bool m_ended = false;                   // decided: the clock shows m_endMs from here
    bool m_matchTimeAdded = false;
};
