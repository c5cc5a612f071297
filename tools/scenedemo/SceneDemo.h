#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SceneDemoReport {
    bool sceneLoaded = false;
    bool animationBound = false;
    std::int32_t framesDrawn = 0;
    std::vector<std::string> screenshots;   // the files written, in frame order
};

// Writes a small scene into folder (made when missing) and makes it the data folder: "demo.nxf" (a textured box
// standing on a textured floor, a camera node looking down at them from above and behind) with
// "crate.tga" and "floor.tga", and "demo.nxa" (the box sliding along x and back over 40 frames).
// Then it opens the display headless, plays the animation for frameCount frames, and writes
// the framebuffer of each frame in shotFrames to folder as "demo_<frame>.png".
// Returns false when the display does not open, a file does not load or a screenshot fails.
bool runSceneDemo(const std::string& folder, std::int32_t frameCount, const std::vector<std::int32_t>& shotFrames,
                  SceneDemoReport& report);
