#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One picture of a figure: where it was written, what it holds, and where the things a viewer
// looks for were in the world when it was drawn (project them with projectToScreen).
struct RallyPicture {
    std::string file;
    std::vector<std::uint32_t> pixels;   // 320 x 240, 0xAARRGGBB, top row first
    std::vector<std::uint32_t> backdrop; // the same view without the figure, where taken
    double eye[3] = {}, target[3] = {};
    double fieldOfView = 0.0;            // radians, vertical
    double feet[3] = {};                 // the figure's root
    double racket[3] = {};               // its "swing" node: the blade's centre
    double height = 0.0;                 // how tall the figure stands, metres
};

// What was drawn of one character.
struct RallyViewCharacter {
    RallyPicture contact;    // the follow view a few steps after its racket met the ball
    RallyPicture serve[4];   // its serve at frames 0, 10, 20, 30, from near the net
    RallyPicture point;      // its scored pose through the venue's "ca25", mirrored
    RallyPicture conceded;   // its conceded pose through the venue's "ca24", mirrored, and its backdrop
    bool served = false;     // the serve left the racket 65 steps into the serve state
    bool returned = false;   // it hit a rally ball back
};

struct RallyViewReport {
    RallyViewCharacter characters[6];
    std::string logFile;
};

inline constexpr std::int32_t kRallyViewServeFrames[4] = {0, 10, 20, 30};

// Plays each character of the sample data (dataFolder; empty: the build's) as the computer
// opponent in its own round and venue of the ladder, headless: its serve, the rally that follows
// against the shot bot's defence, and its scored and conceded poses as the player's figure.
// Writes chNN_serve00.png .. chNN_serve30.png, chNN_contact.png, chNN_point.png and
// chNN_conceded.png into outFolder (made when missing) and the rallies' logs into
// rallyview_log.txt there. Returns false when the display or the data did not open, a picture
// was not written or a scene never came.
bool runRallyView(const std::string& outFolder, const std::string& dataFolder, RallyViewReport& report);
