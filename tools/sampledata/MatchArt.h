#pragma once

#include <cstdint>

#include "tools/sampledata/Painter.h"

class SceneBuilder;

// The match's pictures: the score display, the banners and the versus page, with the layers and
// animations the match and the versus screens look up by name. As with the menus, every INTRO
// ends on its own, every layer blends plainly, and a layer waiting to be shown sits off the
// screen rather than at alpha 0 or scale 0.

// Head and shoulders of a character (0-5, the game's order; others paint 0) on a square canvas
// of that size, over a backdrop tinted by the shirt: the score bar's faces and the versus busts.
Canvas paintFace(int character, std::int32_t size);

// "game_score.fls": the bar along the top (the two faces, both scores, the match clock, the
// rally count) and the point panel that pops up with the new score before the bar's digits
// roll to it.
void buildMatchScore(SceneBuilder& b);
// "game_text.fls": the round, serve, deuce, match point, result, continue and game over banners.
// The lost match runs lose, continue, the countdown digit and game over to an end: nothing
// loops, and the deuce banner carries nothing but its own two animations and INTRO.
void buildMatchText(SceneBuilder& b);
// "vs.fls": the two players' busts and names sliding in over a split backdrop, the VS emblem
// and the round number, all in place by frame 80.
void buildVersus(SceneBuilder& b);
