#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"
#include "game/match/CharacterBase.h"
#include "game/match/TrailRibbon.h"

class Ball;
class Camera;
class GameState;

// The computer's side of a tournament match, on the far half of the table (z > 0), hitting
// toward -z. It waits and serves, follows the ball sideways, picks a swing, decides from its
// level L, the tournament round R and the game's random numbers whether it misses a ball and
// which shot it plays (its character's special among them), and leaves a fading trail behind
// its racket.
//
// The match screen embeds one by value: construct, init when the match is entered, setState at
// each rally start, startEvent when a point or the match is decided, update once per logic step,
// render once per frame, destroy when done. States: 4 start (nothing happens), 1 serve, 2 rally,
// 3 event.
//
// serve, move, chooseSwing, tick and hit are virtual so that the rally training's partner can
// replace all but tick: the serve, rally and event steps then run for both and reach the
// partner's operations through the virtual table. The destructor is not virtual and stays
// public: the owners embed the opponent (or a final class derived from it) by value and give its
// trail back with destroy; nobody deletes one through a base pointer.
//
// Level L: the integer part of "ai_level" while the developer's test configuration is on, else
// of "ai_easy_level" or "ai_hard_level" by the difficulty, as a signed byte. Random numbers come
// from the game state's generator, in the order the operations below name them.
class CpuOpponent {
public:
    static constexpr std::int32_t kTrailPoints = 30;
    static constexpr Fixed kTrailWidth = Fixed::fromRaw(5570);            // 0.085
    static constexpr std::uint32_t kHiddenTrailColour = 0x000000FFu;      // transparent until a hit
    static constexpr std::uint32_t kSwingTrailColour = 0xAA00FFFFu;

    CpuOpponent() { reset(); }   // start state, an empty trail, not loaded
    CpuOpponent(const CpuOpponent&) = delete;
    CpuOpponent& operator=(const CpuOpponent&) = delete;
    ~CpuOpponent() = default;    // the trail gives itself back; see the note above

    // Sends the ball, already at the racket, toward a target x from one draw (serveTargetX) at
    // ("table_bound_hei", -1.0) at -"serve_vel" with a bounce on the own half: a drive with
    // sound, marked as the far side's serve.
    virtual void serve();
    // One step of the sideways walk toward the ball: the idle animation advances, a dead or
    // given-up ball turns the opponent idle, otherwise a tenth of the gap (halved near the net,
    // at most "ai_fastest_step") with the walk animation at a speed from it; x stays within
    // +-2.0 and the opponent stands at depth 2.0.
    virtual void move();
    // The swing for the ball's place: high and close the overhead, close the near swings to
    // that side, further away the lunges.
    virtual void chooseSwing();
    // The step of the current state: serve, rally or event; nothing in the start state.
    virtual void tick();
    // Decides whether the ball is returned and plays the shot. Returns false when the opponent
    // misses (nothing of the ball is changed then).
    virtual bool hit();

    // Start state, no wait, no event.
    void reset();
    // Keeps the game state and the ball (not owned; both outlive the opponent), takes the
    // character's model from the asset set (none for a character outside 0..5) and its "swing"
    // node for the trail (none when the model has no such transform node), stands at
    // (0, 0, "ai_pos_z") idle, and makes the trail (30 points, width 0.085, transparent).
    // loaded is true afterwards, also when the model or the trail could not be had.
    void init(GameState* gameState, Ball* ball, std::int32_t character);
    void release() {}
    // Gives the trail back; safe to repeat.
    void destroy();

    // Once per logic step: the trail gains the racket's position of the last render (no point
    // without a "swing" node) and fades, then tick.
    void update();
    // Poses and draws the figure at its position, then the trail. Nothing in the event state
    // (the match shows the player's figure then), nor without a model or a 3D device.
    void render(const Camera* camera);
    // 1: the ball parked above the far half, out of play, bounces reset for a serve, alive, no
    // hits, the wait read from "com_serve_wait" (a negative one counts as 0). 2: the ball's net
    // flag cleared, the ball no longer given up. Both go idle. 3: the event not ended. Always
    // the step count 0. Nothing before init.
    void setState(std::int32_t newState);
    // kind 2 scored, 3 conceded, 4 won the match, 5 lost it: the event state at x 0 with that
    // kind's animation in a random variant. No voice. Nothing before init.
    void startEvent(std::int32_t kind);

    // A shot the opponent plays: its speed along z and kind, and whether the smash voice goes
    // with it. A special's speed is its character's (kind kShotSpecial, speed 0 here).
    struct Shot {
        Fixed speed;
        std::int32_t kind = 0;
        bool withVoice = false;
    };
    // The shot for a ball at height after the swing swingState, r2 a draw out of 100, with
    // b = (level + round + 1) x 5: a lunge lobs; above highHeight a special when r2 < 2b - 10,
    // else a smash; above 1.1 a smash with voice (r2 < b), a drive (r2 < b + 40) or a high lob;
    // lower a drive when r2 < 2b - 10, else a lob.
    static Shot chooseShot(std::int32_t swingState, Fixed height, Fixed highHeight, std::int32_t r2,
                           std::int32_t level, std::int32_t round);
    // The serve's target x for one random draw: (draw % 5) x 0.2 - 0.4 worked out in single
    // precision and truncated to 16.16, so one of -0.4, -0.2, 0, 0.2, 0.4.
    static Fixed serveTargetX(std::uint32_t draw);

    // The level L and round R the decisions use.
    std::int32_t level() const;
    std::int32_t round() const;

    CharacterBase base;
    std::int32_t stepCount = 0;   // logic steps since the last state change
    std::int32_t serveWait = 0;   // steps before the serve animation
    std::int32_t eventKind = 0;   // 0 none, 2-5 as startEvent
    bool eventEnded = false;      // the event's time ran out (read by the match screen)
    bool missed = false;          // the current ball is given up: no movement, no hit
    TrailRibbon swingTrail;
    // The "swing" node's world matrix in the model (its translation is the racket), or null.
    // It points into the asset set's model, which stays loaded while a match runs.
    const Matrix4* swingPoint = nullptr;
    bool loaded = false;          // init has run; the rally training asks it

protected:
    // The three steps of tick.
    void tickServe();
    void tickRally();
    void tickEvent();
    // Whether the ball can be reached: always between depths 2.0 and 3.0, else within
    // "ai_hit_near" .. "ai_hit_far", going away from the player and within 0.8 sideways.
    bool inHitZone() const;
    // A landing point on the near half: x from one draw, (draw % 80) / 100 - 0.4, at
    // ("table_bound_hei", -1.0).
    Vec3 chooseTarget();
    // One draw r out of 100 against c = R + levelPlusOne + 1: an incoming special is missed
    // above (c - 2) x 10, a smash above c x 10; any other ball only beyond depth 2.6.
    bool missesReturn(std::int32_t levelPlusOne);
    // character's special shot toward a new target, and with withVoice the special voice of
    // the opponent's own character.
    void specialShot(std::int32_t character, bool withVoice);

    // Whose special the opponent plays: the round's opponent of the ladder, or its own figure's
    // outside the rounds.
    std::int32_t specialCharacter() const;
    // The next random number of the game state (0 without one).
    std::uint32_t nextRandom();
    Fixed constant(const char* name) const { return base.constant(name); }
    std::int32_t constantInt(const char* name) const { return base.constantInt(name); }

private:
    // The ball leaves the racket: placed at the racket's height and sent by serve.
    void releaseServe();
    // Holds the current animation at its last frame.
    void holdLastFrame();
};
