#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One picture of the court: where it was written, what it holds, and where the things a
// viewer looks for landed on the screen (pixels from the top left; off screen when behind).
struct CourtPicture {
    std::string file;
    std::vector<std::uint32_t> pixels;   // 320 x 240, 0xAARRGGBB, top row first
    double eye[3] = {}, target[3] = {};
    double ball[3] = {}, shadow[3] = {};   // world places at the time of the picture
};

struct CourtViewReport {
    bool loaded = false;           // the venue's scene with its two collision boxes
    std::int32_t steps = 0;        // ball steps played
    bool bounced = false;          // the serve met the table
    bool reachedNet = false;       // and crossed z = 0
    CourtPicture serve, bounce, net, side;
};

// The venue index for a name ("west", "china", "canada", "france", "italy", "hawai") or a
// digit 0-5; -1 for anything else.
std::int32_t courtVenueIndex(const std::string& name);

// Mounts the sample data of dataFolder (empty: the build's), loads the ball, its marks and
// particles and the venue, opens the display headless, serves the ball from (0.3, 0.9, -1.2)
// at (0, -1.5, 5.0) and steps it as a match does (ball, effects, venue), drawing from the follow
// camera's place (eye (0, 1.4, -3.0), target (0, 0.8, 1.0), fov 0.75, near 1.0, far 50) two
// steps after the serve, two steps after the first bounce and when the ball then crosses the
// net, and from beside the court after the bounce. Writes <venue>_serve.png, _bounce.png, _net.png and
// _side.png into outFolder (made when missing). Returns false when anything did not load, a
// picture was not written or the flight never got there.
bool runCourtView(std::int32_t venue, const std::string& outFolder, const std::string& dataFolder,
                  CourtViewReport& report);

// Where a world point shows on the 320 x 240 screen of a camera at eye looking at target with
// that vertical field of view (y up); false when behind the eye.
bool projectToScreen(const double eye[3], const double target[3], double fieldOfView, const double point[3],
                     double& x, double& y);
