/*
 * Turns the state of the ball and the character into key events, one call of step at a time. Each
 * step first releases what the last one pressed, then may press a lane key, then a shot key. What
 * has been done for the current ball is kept in m_answered and m_early, and a change of the ball's
 * hit count clears both.
 */
#include "testing/ShotBot.h"

#include "framework/math/FixedMath.h"
#include "game/match/Ball.h"
#include "game/match/CharacterBase.h"
#include "game/state/GameState.h"

namespace {

// The controller's window of depths in which a press can return the ball.
constexpr Fixed kNearestHit = Fixed::fromRaw(72089);    // 1.1
constexpr Fixed kFurthestHit = Fixed::fromInt(3);

// Both bounds are strict and the sign of z is dropped: a depth of -1.8 is inside, while -1.1 and
// -3 are outside.
bool inWindow(const Ball& ball) {
    const Fixed d = FixedMath::abs(ball.position.z);
    return kNearestHit < d && d < kFurthestHit;
}

}  // namespace

void ShotBot::reset() {
    // -1 matches no hit count of zero or more, so the next coming ball counts as new. m_held is
    // left alone because step still has to send its ups, and m_shots keeps its total.
    m_ballHits = -1;
    m_answered = false;
    m_early = 0;
}

Fixed ShotBot::crossingAt(const Ball& ball, Fixed z) {
    // This also keeps a zero velocity out of the division below.
    if (ball.velocity.z >= Fixed{}) return ball.position.x;
    // From z = 2 to z = -2 at a z velocity of -4 takes 1 time unit, so x = 0.5 with an x velocity
    // of 1 crosses at 1.5.
    return ball.position.x + ball.velocity.x * ((ball.position.z - z) / -ball.velocity.z);
}

bool ShotBot::returnable(const Ball& ball) {
    return ball.velocity.z < Fixed{} && ball.position.z < Fixed{} && ball.inPlay && ball.bounces[1] < 0 &&
           ball.bounces[2] == 0 && !ball.dead;
}

ControlCode ShotBot::shotKey(const GameState& state, const Ball& ball) const {
    const ControlCode attack = state.keys[kKeyButton1];
    const ControlCode defend = state.keys[kKeyButton2];
    switch (m_options.policy) {
    case Policy::Never: return 0;
    case Policy::Attack: return attack;
    case Policy::Defence: return defend;
    case Policy::DefendSmashesAndSpecials:
        return ball.shotKind == kShotSmash || ball.shotKind == kShotSpecial ? defend : attack;
    }
    return 0;
}

std::int32_t ShotBot::step(const GameState& state, const Ball& ball, const CharacterBase& player, Key keys[kMaxKeys]) {
    std::int32_t n = 0;
    // Ups go out before any down, so a key pressed in two steps running is released in between. A
    // step presses at most one lane key and one shot key, so two ups and two downs fill kMaxKeys
    // exactly.
    for (std::int32_t i = 0; i < m_heldCount; ++i) keys[n++] = {m_held[i], false};
    m_heldCount = 0;
    auto press = [&](ControlCode code) {
        if (code == 0 || n >= kMaxKeys) return;
        keys[n++] = {code, true};
        m_held[m_heldCount++] = code;
    };

    // A ball from the far side that has not been seen before: answer it afresh.
    const bool coming = ball.inPlay && !ball.dead && ball.lastHitter == 1 && ball.velocity.z < Fixed{};
    if (coming && ball.hitCount != m_ballHits) {
        m_ballHits = ball.hitCount;
        m_answered = false;
        m_early = 0;
    }

    if (coming && m_options.followBall) {
        // The lane nearest to where the ball will pass the hitting depth.
        const Fixed w = player.constant("nc_x_width");
        const Fixed step = player.constant("nc_x_step");
        const Fixed x = crossingAt(ball, player.constant("hit_at"));
        Fixed lane;
        // lane starts at zero, the middle. 0x8000 is one half in this fixed point, so with w = 2
        // an x of 1.2 picks lane 2 and an x of 0.8 stays in the middle.
        if (x > w.mul(Fixed::fromRaw(0x8000))) lane = w;
        if (x < -w.mul(Fixed::fromRaw(0x8000))) lane = -w;
        // While the character is still a step or more from its lane no further lane key goes in,
        // so one move is not ordered twice.
        const bool walking = FixedMath::abs(player.laneX - player.position.x) >= step;
        if (!walking && lane != player.laneX) press(lane > player.laneX ? state.keys[kKeyRight] : state.keys[kKeyLeft]);
    }

    if (coming && !m_answered && m_options.policy != Policy::Never) {
        const ControlCode key = shotKey(state, ball);
        if (!returnable(ball)) {
            // Every other step, so each press is a fresh down.
            if (m_early < m_options.earlyPresses && m_heldCount == 0 && n == 0) {
                press(key);
                ++m_early;
                ++m_shots;
            }
        } else if (inWindow(ball)) {
            // The top of the bounce, or the first step in the window after it.
            const bool now = m_options.atApex ? ball.velocity.y <= Fixed{} : ball.position.z <= m_options.depth;
            if (now) {
                press(key);
                // Holds until a new hit count arrives, so a ball gets one shot press in the window
                // however many steps it spends there.
                m_answered = true;
                ++m_shots;
            }
        }
    }
    return n;
}
