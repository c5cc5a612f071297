#pragma once

class SceneBuilder;

// The menus' pictures, drawn in full (320 x 240), with the layers and animations their screens
// look up by name. Every INTRO ends on its own (none loops), every layer blends plainly, and a
// layer waiting to be shown sits off the screen rather than at alpha 0 or scale 0.

// Six labelled panels on a turning carousel: INTRO holds a pose every 5 frames (0..30), the
// current entry large in front; "white_01" rings the front panel (blink 0..17, "sel" a fading
// flash over 0..30); "sel_01".."sel_06" pulse the chosen panel and hold the others still.
void buildMainMenu(SceneBuilder& b);
// "Are you sure?" with YES and NO; "show", "sel_no" and "sel_yes" look finished at their first
// key, and INTRO keeps the question away.
void buildYesNo(SceneBuilder& b);
// The player choice: two preview frames, the 2 x 3 face grid with padlock covers (drawn before
// "select_ch_gray04_00" ends the part under the previews), then cursor corners, names, ages
// and skill bars with one frame per character.
void buildCharacterSelect(SceneBuilder& b);
// The options page: nine rows with their highlights, values, sliders, the greying of the
// rows a match cannot change, and the reset question.
void buildOptions(SceneBuilder& b);
// Which key does what, on the keyboard and on a controller.
void buildKeyHelper(SceneBuilder& b);
// PAUSE with RESUME, QUIT TO MENU and OPTIONS; "show" opens it, INTRO keeps it away.
void buildPauseMenu(SceneBuilder& b);
// A LEVEL 1 / 2 / 3 badge, one frame per level.
void buildLevelBadge(SceneBuilder& b);
