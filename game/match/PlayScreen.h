#pragma once

#include "framework/math/Vec3.h"
#include "game/app/Screen.h"
#include "game/match/Ball.h"

class GameState;
class Venue;

// The bounce response of PlayScreen::bounceBall for any ball, with the "gravity" and
// "repulsion_const" of state's constants (0 without state): a step of its own that bounces the
// ball off something else than the venue (the serve training's blocks) answers the same way.
void bounceBallOff(Ball& ball, const GameState* state, Vec3 contact, Vec3 normal, Vec3 incoming, Vec3 before);

// The base of the match and the three trainings: the game state, the one ball and the venue,
// and the ball step they share. The derived screens set the state and create their venue at
// enter, call stepBall from their tick while play runs (not during events or pauses), forward
// their pause hooks to the venue, and delete the venue at leave.
class PlayScreen : public Screen {
public:
    static constexpr Fixed kSurfaceLift = Fixed::fromRaw(65);         // 0.001 off the surface
    static constexpr Fixed kBoundMinSpeed = Fixed::fromRaw(13107);    // 0.2: slower is silent

    PlayScreen() = default;
    ~PlayScreen() override = default;

    // One fixed step of the ball: nothing while it does not collide; otherwise it moves under
    // gravity and the segment it flew is tested against the venue scene's collision nodes. The
    // net ("bound_net") bounces it on the net's own normal at half speed, silently, and marks
    // the net; the table ("bound_table") records a bounce on the half it landed (z = 0 is the
    // near half), and with any other node bounces a falling ball as off a flat surface, then
    // lets a special shot change the bounce and plays "bound" while |vy| >= 0.2 and the net is
    // unmarked. A Phantom special hovers instead for as many table contacts as its count. A
    // Scatter's timer grows every step that does not hover. Node names compare without case.
    // Without a venue or a scene the ball only moves and falls.
    virtual void stepBall();
    // The bounce response at contact point K with normal n, for incoming velocity V and the
    // position O before the step: the ball is put 0.001 off the surface at Q, its vertical
    // speed is worked out again from the height fallen (vy = -sqrt(vy^2 - 2 g (O.y - Q.y)),
    // 0 when that is not positive), reflected on n and scaled by "repulsion_const".
    void bounceBall(Vec3 contact, Vec3 normal, Vec3 incoming, Vec3 before);

protected:
    Fixed constant(const char* name) const;

    GameState* m_state = nullptr;   // not owned; set by the derived screen's enter
    Ball m_ball;
    Venue* m_venue = nullptr;       // owned by the derived screen; null until it makes one
};
