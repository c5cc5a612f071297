// rallux-scenedemo [folder]: writes a small 3D scene and animation, plays it headless for 40
// frames and writes screenshots of frames 0, 10, 20 and 30 as demo_<frame>.png into folder
// (default: the current folder; made when missing). Exits 0 when everything loaded and every
// picture was written, 1 when not, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/scenedemo/SceneDemo.h"

int main(int argc, char** argv) {
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: rallux-scenedemo [FOLDER]\n"
                        "  plays a small 3D scene headless and writes frames 0, 10, 20 and 30 to FOLDER\n"
                        "  as demo_<frame>.png (default: the current folder)\n");
            return 0;
        }
        // An option it does not know is a mistake, never the name of a folder to write into.
        if (argv[i][0] == '-' || !folder.empty()) {
            std::fprintf(stderr, "rallux-scenedemo: unexpected '%s' (see --help)\n", argv[i]);
            return 2;
        }
        folder = argv[i];
    }
    if (folder.empty()) folder = ".";
    SceneDemoReport report;
    if (!runSceneDemo(folder, 40, {0, 10, 20, 30}, report)) {
        std::fprintf(stderr, "rallux-scenedemo: failed (scene %d, animation %d, %d frames)\n", report.sceneLoaded,
                     report.animationBound, report.framesDrawn);
        return 1;
    }
    for (const std::string& shot : report.screenshots) std::printf("%s\n", shot.c_str());
    return 0;
}
