#pragma once

class SceneBuilder;

// The ranking table's page: RANKING with the difficulty ("easy_00": EASY, HARD), the column
// heads RANK NAME TIME DATE over five row slots, the highlight bar of a new entry
// ("ranking_title01_01", 312 x 30), the row layers the screen moves down the slots (digits
// "c_00".."c_11", the character's name "ranking_ch_name_00", the ':' and '/' separators) and
// the characters' faces ("game_ch_face_00"). The screen takes each row layer's x from its
// INTRO key: the rank at 12, the name at 48, the time at 150, the date at 222. Nothing moves
// and nothing loops.
void buildRanking(SceneBuilder& b);
