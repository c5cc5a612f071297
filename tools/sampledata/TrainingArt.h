#pragma once

#include <string>
#include <vector>

class SceneBuilder;
class ZipWriter;

// Where the game draws the scripts' lines (pixels), written into the constants so that the text
// lands in the places the pictures leave for it.
inline constexpr int kHowToTextX = 16;
inline constexpr int kHowToTextY[3] = {150, 172, 194};
inline constexpr int kDescriptionX = 150;                  // heading and level description
inline constexpr int kDescriptionY[2] = {70, 92};
inline constexpr int kLetterWidth = 8;                     // Unifont's half-width cell

// The three trainings' pictures, drawn in full (320 x 240), with the layers and animations their
// screens look up by name. Every layer blends plainly, a layer waiting to be shown sits off the
// screen, and nothing loops: the level menu waits for its scene to stop before it goes on.

// SELECT LEVEL with LEVEL 1-3 and QUIT 28 pixels apart from y 85 in "show" (and 20 pixels free
// above, for the training that lifts it); the cursor bar "white_00" appears with "level", the
// grey covers of levels 2 and 3 with "level_off00" and "level_off01", and the description
// panel "white_01" with "info" (INTRO puts it away again).
void buildTrainingEnding(SceneBuilder& b);
// RESULT with three digits; INTRO animates the panel in (and restarts when played again),
// "clear" stamps CLEAR!, "fail" TRY AGAIN.
void buildTrainingTotal(SceneBuilder& b);
// Nothing in INTRO; "nice" pops NICE! and puts it away again.
void buildTrainingText(SceneBuilder& b);
// The play HUDs: SCORE 000 and TIME 00; SCORE 000, RETURNS 00 / BALLS 00; BEST 000 and
// RALLY 000. Every digit layer has the frames 0-9, and "point_01".."point_03" pop the first
// three digit layers.
void buildServeHud(SceneBuilder& b);
void buildReceiveHud(SceneBuilder& b);
void buildRallyHud(SceneBuilder& b);
// The how-to pages: a title, a diagram, the keys with their use, and RETURN: continue at the
// foot; the band from y 145 to 212 is left plain for the script's lines.
void buildServeHowTo(SceneBuilder& b);
void buildReceiveHowTo(SceneBuilder& b);
void buildRallyHowTo(SceneBuilder& b);

// The trainings' scripts, "<training>script_eng.txt": lines cut at LF. Lines 0-2 are the how-to
// page's, drawn from x 16; the receive script adds the level menu's heading and one description
// per level, drawn from the description panel's left edge.
struct TrainingScript {
    const char* file;
    std::vector<std::string> lines;
};
const std::vector<TrainingScript>& trainingScripts();
void addTrainingScripts(ZipWriter& archive);
