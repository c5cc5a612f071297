#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "platform/EngineInterfaces.h"

class Ball;
class CharacterBase;
class GameState;

// Plays the near side of rallies by keys, as a steady human would: it walks to the lane where
// the coming ball will cross the hitting depth, and presses one shot key for each ball the far
// side sends, by a policy, at the top of the ball's bounce inside the hit window (or once the
// ball has come to a set depth). Tests, tools and the autoplay feed its keys to the player's
// controller; it reads the ball and the character and changes neither.
//
// Each press is a down in one step and its up in the next.
class ShotBot {
public:
    enum class Policy : std::uint8_t {
        Never,                      // no shot key: the ball goes past
        Attack,                     // button 1
        Defence,                    // button 2
        DefendSmashesAndSpecials,   // button 2 against a smash or a special, else button 1
    };

    struct Options {
        Policy policy = Policy::Attack;
        // Shot presses made for each ball before it can be returned (the player's early presses).
        std::int32_t earlyPresses = 0;
        // Press at the bounce's top when it lies in the window; with false, once the ball is at or
        // past depth (toward the near end).
        bool atApex = true;
        Fixed depth = Fixed::fromRaw(-117964);   // -1.8
        bool followBall = true;                  // lane keys toward the crossing
    };

    struct Key {
        ControlCode code = 0;
        bool down = false;
    };
    static constexpr std::int32_t kMaxKeys = 4;

    ShotBot() = default;
    explicit ShotBot(const Options& options) : m_options(options) {}

    void setOptions(const Options& options) { m_options = options; }
    const Options& options() const { return m_options; }
    // Forgets the ball it was answering and lets go of every key (as ups on the next step).
    void reset();

    // One step: writes the key events to send now into keys (at most kMaxKeys) and returns how
    // many. ball and player are read only; state gives the key codes and the constants.
    std::int32_t step(const GameState& state, const Ball& ball, const CharacterBase& player, Key keys[kMaxKeys]);

    // Where a ball coming toward the near side crosses depth z (its x there); the ball's own x
    // when it is not coming.
    static Fixed crossingAt(const Ball& ball, Fixed z);
    // The ball can be returned now, as the player's controller judges it.
    static bool returnable(const Ball& ball);
    // The shot key the policy chooses for the ball, or 0 for none.
    ControlCode shotKey(const GameState& state, const Ball& ball) const;

    std::int32_t shotsPressed() const { return m_shots; }

private:
    Options m_options;
    ControlCode m_held[kMaxKeys] = {};   // pressed in the last step: released in this one
    std::int32_t m_heldCount = 0;
    std::int32_t m_ballHits = -1;        // the ball's hit count when it was last seen coming
    bool m_answered = false;             // a shot key went in for this ball
    std::int32_t m_early = 0;            // early presses made for this ball
    std::int32_t m_shots = 0;
};
