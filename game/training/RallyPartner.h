#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/match/CpuOpponent.h"

class Ball;
class GameState;

// The rally training's computer partner: a CpuOpponent whose serve, move, swing choice and hit
// are its own, while the inherited tick runs the serve and rally steps. It stands still in the
// middle, feeds the ball like a return and never misses; how hard it returns depends on the
// level the player chose (0-2), which also picks its figure (characters 3, 4 and 5).
//
// Random numbers of a hit come in this order: r (one return in four is a rare one), s (whose
// special a rare return at the top level plays), then the target.
class RallyPartner final : public CpuOpponent {
public:
    // The first of the three partners' characters; level L brings character kFirstCharacter + L.
    static constexpr std::int32_t kFirstCharacter = 3;
    static constexpr std::int32_t kLevels = 3;

    // The feed: toward one drawn target on the near half at -5.0 without a bounce on this side,
    // the ball in its plain look, a drive with sound, marked as a rally hit so that it must
    // bounce once on the player's half before the player may take it.
    void serve() override;
    // The partner keeps its place; anything but the idle animation turns idle.
    void move() override;
    // d = |ball x - x|: a close high ball (d < 0.5, above 1.2) the overhead swing, else toward
    // the ball's side the near swing within 0.5 or the partner's wide swing beyond.
    void chooseSwing() override;
    // Always returns the ball (true): draws r, s and the target, then plays the level's shot
    // (chooseReturn) toward the target, or at the top level on a rare return the special s,
    // which aims on its own, without a voice.
    bool hit() override;

    // The level's start: a partner already loaded is released, then the figure of the level
    // (kFirstCharacter + level) stands ready, partnerLevel := level, and one update runs in the
    // rally state with the ball as it is.
    void startLevel(GameState* gameState, Ball* ball, std::int32_t level);

    // The shot of a return at level (0-2) for a rare or an ordinary return. Level 0 always
    // drives at -6.0; level 1 smashes a rare one at -9.0; level 2 smashes every ordinary one at
    // -9.0 and makes a rare one a special (kind kShotSpecial, speed 0: the special's own). A
    // level outside 0-2 plays as level 0. Never with a voice.
    static Shot chooseReturn(std::int32_t level, bool rare);
    // Whose special a draw gives for a ball at height: draw % 5 below 1.1, with 4 (a twin,
    // which a low ball cannot carry) turned into 5; else draw % 6.
    static std::int32_t specialIndex(std::uint32_t draw, Fixed height);

    std::int8_t partnerLevel = 0;   // 0-2, set by startLevel
};

// The alternate costume for the three partners: the current frame of the first texture layer
// of each figure's first material becomes 1 when the game state's alternate costume flag is
// set, else 0. A figure that is not loaded, or has no such material or layer, keeps its look.
void dressRallyPartners(GameState* gameState);
