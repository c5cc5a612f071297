// rallux-courtview VENUE OUT: serves a ball on a sample venue (a name such as "west" or its
// index 0-5) headless and writes four pictures of it into OUT. Exits 0 when every picture was
// written, 1 when something did not load or draw, 2 for a wrong command line.
#include <cstdio>
#include <string>

#include "tools/courtview/CourtView.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rallux-courtview VENUE OUT\n"
                             "  VENUE: west, china, canada, france, italy, hawai or 0-5\n");
        return 2;
    }
    const std::int32_t venue = courtVenueIndex(argv[1]);
    if (venue < 0) {
        std::fprintf(stderr, "rallux-courtview: no venue '%s'\n", argv[1]);
        return 2;
    }
    CourtViewReport report;
    if (!runCourtView(venue, argv[2], "", report)) {
        std::fprintf(stderr, "rallux-courtview: failed (loaded %d, %d steps, bounced %d, net %d)\n", report.loaded,
                     report.steps, report.bounced, report.reachedNet);
        return 1;
    }
    for (const CourtPicture* p : {&report.serve, &report.bounce, &report.net, &report.side})
        std::printf("%s\n", p->file.c_str());
    return 0;
}
