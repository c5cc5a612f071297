// The real program on the build's sample data: a serve run of level 1 from a fresh save, in
// which the player never serves, run out against its time limit once as it is and once each
// with a pause of 300 frames: by F1, by focus lost and back, and by a 10 s suspend of the
// machine. The time shown stands still while paused and the result comes as much later as the
// pause was long. The pictures are kept under the build folder (serve_pause_program/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "framework/core/GameConstants.h"
#include "platform/FileSystem.h"
#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

// The title takes Return at 840 and the main menu is ready by about 1040; one carousel move
// brings SERVE TRAINING to the front. Level 1 starts at 1460; its limit runs out 62.5 frames
// a second later, and the result panel follows 70 logic steps of 33 ms after that.
constexpr std::uint32_t kMsPerFrame = 16;
constexpr std::uint32_t kTitleReturn = 840;
constexpr std::uint32_t kDown = 1040;
constexpr std::uint32_t kChoose = 1080;
constexpr std::uint32_t kToMenu = 1360;
constexpr std::uint32_t kStartLevel = 1460;
// Half a second into the run's seventeenth second, so a few frames of play either side of the
// pause show the same whole second.
constexpr std::uint32_t kPause = 2492;
constexpr std::int32_t kPlayedAtPause = 17;   // seconds, begun
constexpr std::uint32_t kPauseFrames = 300;
constexpr std::uint32_t kResume = kPause + kPauseFrames;
constexpr std::uint32_t kBeforePause = kPause - 1;
constexpr std::uint32_t kWhilePaused = kPause + 200;   // after focus came back
constexpr std::uint32_t kAfterResume = kResume + 4;    // two logic steps played on
constexpr std::uint32_t kPanelFrames = 70 * 33 / kMsPerFrame;
// Every frame this far either side of where the panel should first show is taken.
constexpr std::uint32_t kResultReach = 40;
// One logic step is about two frames: where in a step a pause starts and ends may move the
// result by a step.
constexpr std::int32_t kStepFrames = 2;

// The HUD's amber digits; the TIME label left of them is white.
bool isHudDigit(std::uint32_t c) { return red(c) > 200 && green(c) > 150 && blue(c) < 170; }
// The two TIME digits, as a mask of their pixels, a line per row (a failure draws them).
std::string timeDigits(const Picture& p) {
    std::string mask;
    for (int y = 10; y < 26; ++y) {
        for (int x = 156; x < 186; ++x) mask += isHudDigit(p.at(x, y)) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}
int lit(const std::string& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), '#')); }
// The pause menu's chosen entry, RESUME on top: a darker orange bar.
bool isPauseBar(std::uint32_t c) { return red(c) > 130 && green(c) > 60 && green(c) < 130 && blue(c) < 70; }

// Level 1's limit in whole seconds as the sample data set it; 0 when it cannot be read.
std::int32_t levelOneSeconds() {
    FileSystem::setDataFolder(sampleData());
    std::int32_t seconds = 0;
    if (FileSystem::mountArchive("data_320.cfl")) {
        GameConstants constants;
        if (constants.load()) seconds = constants.index().lookupValue("serve_tr_time_lv1").raw >> 16;
    }
    FileSystem::unmountAll();
    return seconds;
}

struct Pause {
    const char* name;
    std::string script;   // what pauses the run at kPause; RESUME at kResume follows for all
};

class ServePauseProgramTest : public SampleProgramTest {
protected:
    ServePauseProgramTest() : SampleProgramTest("serve_pause_program") {}
    static std::string press(std::uint32_t frame, const char* key) {
        return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
    }
    std::filesystem::path shot(const std::string& run, std::uint32_t frame) const {
        return folder / (run + "_f" + std::to_string(frame) + ".png");
    }
    // The arguments of a run: the way into level 1, then extra; a fresh save folder each.
    std::string arguments(const std::string& run, const std::string& extra, std::uint32_t shift) const {
        const std::uint32_t resultTo = m_resultFrom + 2 * kResultReach;
        std::string script = press(kTitleReturn, "Return") + press(kDown, "Down") + press(kChoose, "Return") +
                             press(kToMenu, "Return") + press(kStartLevel, "Return") + extra;
        const std::filesystem::path file = folder / (run + ".txt");
        std::ofstream(file) << script;
        std::string args = "--headless --frames " + std::to_string(resultTo + shift + 1) + " --script " +
                           file.string() + " --save-dir " + (folder / (run + "_save")).string();
        std::vector<std::uint32_t> frames = {kBeforePause, kWhilePaused, kAfterResume};
        for (std::uint32_t f = m_resultFrom; f <= resultTo; ++f) frames.push_back(f + shift);
        for (const std::uint32_t f : frames) args += " --screenshot " + std::to_string(f) + ":" + shot(run, f).string();
        return args;
    }
    // The first frame from..to whose picture shows the result panel over the still court, or 0
    // when there is none (or it was up from the first).
    std::uint32_t firstResultFrame(const std::string& run, std::uint32_t from, std::uint32_t to) const {
        const Picture court = readPicture(shot(run, from));
        if (court.width != 320) return 0;
        for (std::uint32_t f = from + 1; f <= to; ++f) {
            const Picture p = readPicture(shot(run, f));
            if (p.width == 320 && p.differing(court, 60, 50, 260, 200) > 5000) return f;
        }
        return 0;
    }

    std::uint32_t m_resultFrom = 0;   // the first frame of the result's pictures, no pause
};

TEST_F(ServePauseProgramTest, APauseHoldsTheTimeLeftAndPutsTheResultOffByItsLength) {
    const std::int32_t limit = levelOneSeconds();
    ASSERT_GT(limit, kPlayedAtPause + 1) << "level 1's limit runs out before the pause";
    m_resultFrom = kStartLevel + static_cast<std::uint32_t>(limit) * 1000 / kMsPerFrame + kPanelFrames - kResultReach;
    const std::uint32_t resultTo = m_resultFrom + 2 * kResultReach;
    const std::string resume = press(kResume, "Return");
    const Pause pauses[] = {
        {"f1", press(kPause, "F1") + resume},
        {"focus", std::to_string(kPause) + " event 1\n" + std::to_string(kPause + 100) + " event 2\n" + resume},
        {"suspend", std::to_string(kPause) + " suspend 10000\n" + resume},
    };
    // The four runs side by side: each is a minute of play.
    std::vector<std::future<ProgramResult>> runs;
    runs.push_back(std::async(std::launch::async, runProgram, arguments("plain", "", 0), "", ProgramOutput::Both));
    for (const Pause& p : pauses)
        runs.push_back(std::async(std::launch::async, runProgram, arguments(p.name, p.script, kPauseFrames), "",
                                  ProgramOutput::Both));
    std::vector<ProgramResult> results;
    for (std::future<ProgramResult>& r : runs) results.push_back(r.get());
    for (const ProgramResult& r : results) ASSERT_EQ(r.status, 0) << r.output;

    const std::uint32_t plainResult = firstResultFrame("plain", m_resultFrom, resultTo);
    ASSERT_NE(plainResult, 0u) << "no result panel in frames " << m_resultFrom << " to " << resultTo;
    const Picture plainBefore = readPicture(shot("plain", kBeforePause));
    const Picture plainAfter = readPicture(shot("plain", kAfterResume));
    ASSERT_EQ(plainBefore.width, 320);
    ASSERT_EQ(plainAfter.width, 320);
    // Without a pause the time moves on over those 300 frames (by 5 s): the digits' pixels tell
    // the two apart.
    ASSERT_GT(lit(timeDigits(plainBefore)), 20) << "no TIME digits";
    ASSERT_NE(timeDigits(plainBefore), timeDigits(plainAfter)) << "the time stood still without a pause";
    keepPicture(shot("plain", kBeforePause), "plain_time");
    keepPicture(shot("plain", plainResult), "plain_result_first");

    for (const Pause& p : pauses) {
        const Picture before = readPicture(shot(p.name, kBeforePause));
        const Picture paused = readPicture(shot(p.name, kWhilePaused));
        const Picture after = readPicture(shot(p.name, kAfterResume));
        ASSERT_EQ(before.width, 320) << p.name;
        ASSERT_EQ(paused.width, 320) << p.name;
        ASSERT_EQ(after.width, 320) << p.name;
        EXPECT_EQ(before.differing(plainBefore, 0, 0, 320, 240), 0) << p.name << ": the runs differ before the pause";
        // The menu is up over the play, also after focus came back or the machine woke.
        EXPECT_GT(paused.count(80, 78, 240, 96, isPauseBar), 1000) << p.name << ": no pause menu on RESUME";
        EXPECT_LT(after.count(80, 78, 240, 96, isPauseBar), 100) << p.name << ": the pause menu stayed";
        // The time shown goes on from where it stood.
        EXPECT_EQ(timeDigits(after), timeDigits(before)) << p.name << ": the time left moved while paused";

        const std::uint32_t result = firstResultFrame(p.name, m_resultFrom + kPauseFrames, resultTo + kPauseFrames);
        EXPECT_NE(result, 0u) << p.name << ": no result panel in frames " << m_resultFrom + kPauseFrames << " to "
                              << resultTo + kPauseFrames;
        if (result != 0) {
            const std::int32_t late = static_cast<std::int32_t>(result - plainResult);
            EXPECT_NEAR(late, static_cast<std::int32_t>(kPauseFrames), kStepFrames)
                << p.name << ": the result came " << late << " frames later";
            keepPicture(shot(p.name, result), std::string(p.name) + "_result_first");
        }
        keepPicture(shot(p.name, kBeforePause), std::string(p.name) + "_before");
        keepPicture(shot(p.name, kWhilePaused), std::string(p.name) + "_paused");
        keepPicture(shot(p.name, kAfterResume), std::string(p.name) + "_resumed");
    }
}

}  // namespace
