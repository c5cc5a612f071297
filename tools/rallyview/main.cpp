// rallux-rallyview OUT: plays each sample character as the computer opponent headless and writes
// pictures of its serve, its racket at a return and its point pose, and the rallies' log, into
// OUT. Exits 0 when everything was written, 1 when something did not load or draw, 2 for a wrong
// command line.
#include <cstdio>
#include <cstring>

#include "tools/rallyview/RallyView.h"

namespace {

constexpr const char* kUsage =
    "Usage: rallux-rallyview OUT\n"
    "  Plays scripted rallies against each of the six characters on the build's sample data and\n"
    "  writes their serve, contact and point pictures (PNG) and a log of every hit and bounce\n"
    "  into the folder OUT (made when missing).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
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
