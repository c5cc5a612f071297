// rallux-rallyview OUT: plays each sample character as the computer opponent headless and writes
// pictures of its serve, its racket at a return and its point pose, and the rallies' log, into
// OUT. Exits 0 when everything was written, 1 when something did not load or draw, 2 for a wrong
// command line.
#include <cstdio>

#include "tools/rallyview/RallyView.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rallux-rallyview OUT\n");
        return 2;
    }
    RallyViewReport report;
    const bool ok = runRallyView(argv[1], "", report);
    for (const RallyViewCharacter& c : report.characters) {
        for (const RallyPicture& p : c.serve)
            if (!p.file.empty()) std::printf("%s\n", p.file.c_str());
        if (!c.contact.file.empty()) std::printf("%s\n", c.contact.file.c_str());
        if (!c.point.file.empty()) std::printf("%s\n", c.point.file.c_str());
    }
    if (!report.logFile.empty()) std::printf("%s\n", report.logFile.c_str());
    if (!ok) {
        std::fprintf(stderr, "rallux-rallyview: failed\n");
        return 1;
    }
    return 0;
}
