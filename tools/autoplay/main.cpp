// rallux-autoplay: the rallux program in process, as `rallux --headless` runs it, played by a
// driver that reads each frame's screen and posts the keys of the next. It writes the keys as
// a script that the plain program replays, and a log of what the frames show.
//
//   rallux-autoplay [autoplay options] [rallux options]
//     --write-script FILE   the keys sent, as "FRAME key NAME down|up" lines
//     --log FILE            the frames' events (screens, versus, banners, scores, results,
//                           countdown digits, ranking)
//     --points PLAN         W / L for each point of a match (the last repeats)
//     --continues PLAN      Y / N for each lost match (past its end: N)
//     --continue-at N       the countdown value at which a continue presses Return (7)
//     --select-rights N     Right presses on the character select before Return
//     --stop-at EVENT[:N]   quit a while after the N-th such event (versus, ranking, mainmenu,
//                           select, ...)
//     --stop-delay FRAMES   how long after that event (60)
//     --policy P            the bot's shots for the points to win: attack, defence, mixed,
//                           attack-late (at the hitting depth, not the bounce's top)
//     --training T          play the serve, receive or rally training from the main menu instead
//                           of the tournament; after the runs QUIT -> YES, and the run stops
//                           back on the main menu (unless --stop-at says otherwise)
//     --runs PLAN           the training's runs in order, level 1-3 and F (fail) or P (pass):
//                           "1F,1P,2F,2P,3F,3P"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "tools/autoplay/Autoplay.h"

namespace {

void hook(std::uint32_t frame, void* context) { static_cast<Autoplay*>(context)->beforeFrame(frame); }

bool writeFile(const std::string& path, const std::string& text) {
    if (path.empty()) return true;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool toInt(const char* text, std::int32_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 100000) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

constexpr const char* kUsage =
    "Usage: rallux-autoplay [autoplay options] [rallux options]\n"
    "\n"
    "  --write-script FILE     the keys sent, as \"FRAME key NAME down|up\" lines\n"
    "  --log FILE              what the frames show: screens, banners, scores, results, ...\n"
    "  --points PLAN           W (win) / L (give away) for each point of a match; the last repeats\n"
    "  --continues PLAN        Y / N for each lost match (past its end: N)\n"
    "  --continue-at N         the countdown value at which a continue presses Return (7)\n"
    "  --select-rights N       Right presses on the character select before Return\n"
    "  --policy P              the bot's shots: attack, defence, mixed, attack-late\n"
    "  --training T            play the serve, receive or rally training instead of the tournament\n"
    "  --runs PLAN             the training's runs, level and F (fail) or P (pass): 1F,1P,2F,...\n"
    "  --stop-at EVENT[:N]     quit a while after the N-th such event (versus, ranking, mainmenu, ...)\n"
    "  --stop-delay FRAMES     how long after that event (60)\n"
    "\n"
    "The rallux options follow.\n\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) std::fputs(kUsage, stdout);
    AutoplayPlan plan;
    std::string scriptFile, logFile;
    std::vector<const char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--write-script" || a == "--log" || a == "--points" || a == "--continues" ||
                                a == "--continue-at" || a == "--select-rights" || a == "--stop-at" || a == "--stop-delay" ||
                                a == "--policy" || a == "--training" || a == "--runs";
        if (!takesValue) {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "rallux-autoplay: %s needs a value\n", a.c_str());
            return 2;
        }
        const char* v = argv[++i];
        bool ok = true;
        if (a == "--write-script") scriptFile = v;
        else if (a == "--log") logFile = v;
        else if (a == "--points") plan.points = v;
        else if (a == "--continues") plan.continues = v;
        else if (a == "--training") ok = parseTrainingName(v, plan.training);
        else if (a == "--runs") ok = parseTrainingRuns(v, plan.training);
        else if (a == "--continue-at") ok = toInt(v, plan.continueAt);
        else if (a == "--select-rights") ok = toInt(v, plan.selectRights);
        else if (a == "--policy") {
            const std::string p = v;
            ok = p == "attack" || p == "defence" || p == "mixed" || p == "attack-late";
            plan.atApex = p != "attack-late";
            plan.policy = p == "defence" ? ShotBot::Policy::Defence
                          : p == "mixed" ? ShotBot::Policy::DefendSmashesAndSpecials
                                         : ShotBot::Policy::Attack;
        } else if (a == "--stop-delay") ok = toInt(v, plan.stopDelayFrames);
        else {
            std::string event = v;
            const std::size_t colon = event.find(':');
            if (colon != std::string::npos) {
                ok = toInt(event.c_str() + colon + 1, plan.stopCount) && plan.stopCount > 0;
                event.resize(colon);
            }
            plan.stopAt = event;
        }
        if (!ok) {
            std::fprintf(stderr, "rallux-autoplay: %s: bad value '%s'\n", a.c_str(), v);
            return 2;
        }
    }

    if (plan.training.screen >= 0 && plan.stopAt.empty()) {
        plan.stopAt = "mainmenu";
        plan.stopCount = 2;
    }
    Autoplay autoplay(plan);
    ProgramHook programHook;
    programHook.beforeFrame = hook;
    programHook.context = &autoplay;
    const int status = runRallux(static_cast<int>(rest.size()), rest.data(), programHook);
    bool written = writeFile(scriptFile, autoplay.script());
    written = writeFile(logFile, autoplay.log()) && written;
    if (!written) {
        std::fputs("rallux-autoplay: the script or the log could not be written\n", stderr);
        if (status == 0) return 1;
    }
    return status;
}
