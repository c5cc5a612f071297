// Each training end to end from a fresh save folder: rallux-autoplay plays its three levels to a
// fail and a pass each (1F, 1P, 2F, 2P, 3F, 3P) and leaves by QUIT -> YES. The plain program
// replays the keys from the title: it must leave the very save file the autoplay left, and its
// pictures at the logged result frames show the verdicts. A second, short run on the autoplay's
// save folder then finds every level open. The pictures are kept under the build folder
// (training_autoplay/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramTestSupport.h"

namespace {

constexpr std::uint32_t kMissing = 0xffffffffu;

// The lines starting with prefix, in order, less the prefix.
std::vector<std::string> texts(const std::vector<LogLine>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const LogLine& l : log)
        if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
    return out;
}
std::vector<std::uint32_t> frames(const std::vector<LogLine>& log, const std::string& prefix) {
    std::vector<std::uint32_t> out;
    for (const LogLine& l : log)
        if (l.text.rfind(prefix, 0) == 0) out.push_back(l.frame);
    return out;
}
std::uint32_t firstFrame(const std::vector<LogLine>& log, const std::string& prefix) {
    const std::vector<std::uint32_t> all = frames(log, prefix);
    return all.empty() ? kMissing : all.front();
}

// The files of a folder and everything under it, by path inside it.
std::vector<std::string> filesUnder(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* kRuns = "1F,1P,2F,2P,3F,3P";
// The save file's values (4 bytes each): the serve and receive training levels at bytes 24 and
// 28, the rally bests at 60, 64 and 68.
constexpr std::size_t kServeLevel = 6, kReceiveLevel = 7, kRallyBests = 15;

// The result panel (70, 54, 180 x 112): its verdict stamped over its foot, CLEAR! in gold, TRY
// AGAIN in white; the rally's panel carries neither.
bool isGold(std::uint32_t c) { return red(c) > 220 && green(c) > 150 && green(c) < 240 && blue(c) < 120; }
bool isWhite(std::uint32_t c) { return red(c) > 200 && green(c) > 210 && blue(c) > 225; }
int stamp(const Picture& p, bool (*test)(std::uint32_t)) { return p.count(70, 130, 250, 166, test); }
// The panel's dark blue body around the digits.
bool isPanel(std::uint32_t c) { return blue(c) > red(c) + 25 && blue(c) > 40 && blue(c) < 140 && red(c) < 70; }
constexpr int kStampShown = 150;

// The level menu: the orange bar on the cursor's row, the grey covers on locked levels (each
// row 24 high, from x 16).
bool isOrange(std::uint32_t c) { return red(c) > 200 && green(c) > 80 && green(c) < 170 && blue(c) < 80; }
bool isCoverGrey(std::uint32_t c) {
    return std::abs(red(c) - 0x80) < 24 && std::abs(green(c) - 0x88) < 24 && std::abs(blue(c) - 0x9A) < 24;
}

class TrainingAutoplayProgramTest : public SampleProgramTest {
protected:
    TrainingAutoplayProgramTest() : SampleProgramTest("training_autoplay") {}

    // The autoplay's plan from a fresh save folder; its log, and the script beside it.
    std::vector<LogLine> play(const std::string& training) {
        name = training;
        save = folder / "autoplay_save";
        const ProgramResult r = runBinary(RALLUX_AUTOPLAY_BINARY,
                                          "--headless --ms-per-frame 33 --frames 40000 --save-dir " + save.string() +
                                              " --write-script " + (folder / "script.txt").string() + " --log " +
                                              (folder / "log.txt").string() + " --training " + training +
                                              " --runs " + kRuns);
        EXPECT_EQ(r.status, 0) << r.output;
        const std::vector<LogLine> log = parseLog(readText(folder / "log.txt"));
        std::ofstream(kept / (name + "_log.txt")) << readText(folder / "log.txt");
        std::ofstream(kept / (name + "_script.txt")) << readText(folder / "script.txt");
        end = firstFrame(log, "end");
        EXPECT_NE(end, kMissing) << "the run never came back to the main menu";
        return log;
    }

    // Side by side: the autoplay's script replayed from the title in a fresh save folder, with
    // pictures of shots; and the second run on a copy of the autoplay's save folder, its keys
    // those of the script up to the first level menu, then a Down after each of browse.
    void replayAndBrowse(const std::vector<std::uint32_t>& shots, std::uint32_t firstMenu,
                         const std::vector<std::uint32_t>& browse) {
        std::filesystem::create_directories(folder / "replay");
        std::string args = "--headless --ms-per-frame 33 --frames " + std::to_string(end) + " --script " +
                           (folder / "script.txt").string() + " --save-dir " + (folder / "replay" / "save").string();
        for (std::uint32_t f : shots) args += " --screenshot " + std::to_string(f) + ":" + shot("replay", f).string();

        std::string keys;
        std::istringstream in(readText(folder / "script.txt"));
        for (std::string line; std::getline(in, line);)
            if (std::stoul(line.substr(0, line.find(' '))) <= firstMenu) keys += line + "\n";
        std::uint32_t last = firstMenu;
        for (std::uint32_t f : browse) {
            keys += std::to_string(f + 10) + " key Down down\n" + std::to_string(f + 11) + " key Down up\n";
            last = f;
        }
        std::ofstream(folder / "browse.txt") << keys;
        std::filesystem::copy(save, folder / "browse_save", std::filesystem::copy_options::recursive);
        std::string browseArgs = "--headless --ms-per-frame 33 --frames " + std::to_string(last + 2) + " --script " +
                                 (folder / "browse.txt").string() + " --save-dir " + (folder / "browse_save").string();
        for (std::uint32_t f : browse) browseArgs += " --screenshot " + std::to_string(f) + ":" + shot("browse", f).string();

        std::future<ProgramResult> replay = std::async(std::launch::async, [args] { return runProgram(args); });
        std::future<ProgramResult> second = std::async(std::launch::async, [browseArgs] { return runProgram(browseArgs); });
        const ProgramResult r = replay.get();
        EXPECT_EQ(r.status, 0) << r.output;
        const ProgramResult b = second.get();
        EXPECT_EQ(b.status, 0) << b.output;
    }

    std::filesystem::path shot(const char* run, std::uint32_t frame) const {
        return folder / (std::string(run) + "_" + std::to_string(frame) + ".png");
    }
    Picture picture(const char* run, std::uint32_t frame, const std::string& keptAs) const {
        keepPicture(shot(run, frame), name + "_" + keptAs);
        return readPicture(shot(run, frame));
    }

    // The replay left the autoplay's save file, written whole (nothing else in its folder).
    std::vector<std::int32_t> checkSave() {
        const std::filesystem::path replaySave = folder / "replay" / "save";
        EXPECT_EQ(readText(saveFile(replaySave)), readText(saveFile(save))) << "the replay's save differs";
        EXPECT_FALSE(readText(saveFile(save)).empty());
        const std::filesystem::path saveDir = saveFile(replaySave).parent_path();
        EXPECT_EQ(filesUnder(saveDir), std::vector<std::string>{saveFile(replaySave).filename().string()})
            << "a file beside the save";
        return readSave(replaySave);
    }

    // What playAndReplay leaves: the autoplay's log, the replay's frames of the fresh menu, the
    // first and second result (+40) and the second run's three menu rows, and the replay's save.
    struct Played {
        std::vector<LogLine> log;
        std::vector<std::uint32_t> shots;
        std::vector<std::uint32_t> browse;
        std::vector<std::int32_t> save;
    };
    // The training's 1F..3P runs by the autoplay, in order, with the result lines' texts after
    // "result "; then back on the main menu; then the replay and the second run's menu.
    void playAndReplay(const std::string& training, const std::vector<std::string>& results, Played& run) {
        run.log = play(training);
        ASSERT_NE(end, kMissing);
        EXPECT_EQ(texts(run.log, "run " + training + " level "),
                  (std::vector<std::string>{"1 fail", "1 pass", "2 fail", "2 pass", "3 fail", "3 pass"}));
        EXPECT_EQ(texts(run.log, "result "), results);
        const std::vector<std::uint32_t> mainMenu = frames(run.log, "screen mainmenu");
        ASSERT_EQ(mainMenu.size(), 2u);
        EXPECT_LT(firstFrame(run.log, "quit"), mainMenu[1]);

        const std::vector<std::uint32_t> resultFrames = frames(run.log, "result ");
        ASSERT_EQ(resultFrames.size(), 6u);
        const std::uint32_t firstMenu = firstFrame(run.log, "levelmenu");
        run.shots = {firstMenu + 50, resultFrames[0] + 40, resultFrames[1] + 40};
        run.browse = {firstMenu + 50, firstMenu + 110, firstMenu + 170};
        replayAndBrowse(run.shots, firstMenu, run.browse);

        run.save = checkSave();
        ASSERT_EQ(run.save.size(), 138u);
    }

    // The serve and receive trainings: the runs' verdicts in order (each fail one short of its
    // pass), the levels opening one by one, the replay's save with level 2 open, its pictures of
    // the first TRY AGAIN and CLEAR, and the second run's menu with every level open. results
    // are the result lines' texts after "result "; barTop the menu's first row.
    void checkUnlockingTraining(const std::string& training, const std::vector<std::string>& results, std::size_t levelValue,
                                int barTop) {
        Played run;
        playAndReplay(training, results, run);
        if (HasFatalFailure()) return;
        // Level 2 opens with the first pass, level 3 with the second; the third opens nothing.
        EXPECT_EQ(texts(run.log, "levelmenu open "), (std::vector<std::string>{"1", "1", "2", "2", "3", "3", "3"}));
        EXPECT_EQ(run.save[levelValue], 2);
        const std::vector<std::uint32_t>& shots = run.shots;
        const std::vector<std::uint32_t>& browse = run.browse;

        const Picture fresh = picture("replay", shots[0], "menu_fresh");
        const Picture fail = picture("replay", shots[1], "result_try_again");
        const Picture clear = picture("replay", shots[2], "result_clear");
        ASSERT_EQ(fresh.width, 320);
        ASSERT_EQ(fail.width, 320);
        ASSERT_EQ(clear.width, 320);
        EXPECT_GT(stamp(clear, isGold), kStampShown) << "no CLEAR!";
        EXPECT_LT(stamp(clear, isWhite), kStampShown / 5);
        EXPECT_GT(stamp(fail, isWhite), kStampShown) << "no TRY AGAIN";
        EXPECT_LT(stamp(fail, isGold), kStampShown / 5);
        // The fresh menu greys levels 2 and 3 under their covers.
        for (int row = 1; row < 3; ++row)
            EXPECT_GT(fresh.count(16, barTop + 28 * row, 140, barTop + 28 * row + 24, isCoverGrey), 100) << "row " << row;
        for (std::size_t row = 0; row < browse.size(); ++row) {
            const Picture p = picture("browse", browse[row], "browse_level_" + std::to_string(row + 1));
            ASSERT_EQ(p.width, 320);
            const int y = barTop + 28 * static_cast<int>(row);
            EXPECT_GT(p.count(16, y, 140, y + 24, isOrange), 600) << "the bar is not on level " << row + 1;
            EXPECT_EQ(p.count(16, barTop + 28, 140, barTop + 28 * 3, isCoverGrey), 0) << "a level still covered";
        }
    }

    std::string name;
    std::filesystem::path save;
    std::uint32_t end = kMissing;
};

TEST_F(TrainingAutoplayProgramTest, ServeThreeLevelsOneBlockShortThenAllDownOpenEveryLevel) {
    checkUnlockingTraining("serve",
                           {"TRY AGAIN score 42 time 0", "CLEAR score 48 time 8", "TRY AGAIN score 90 time 0",
                            "CLEAR score 96 time 11", "TRY AGAIN score 90 time 0", "CLEAR score 96 time 7"},
                           kServeLevel, 85);
}

TEST_F(TrainingAutoplayProgramTest, ReceiveThreeLevelsOneReturnShortThenTheThresholdOpenEveryLevel) {
    checkUnlockingTraining("receive",
                           {"TRY AGAIN returns 4 score 20", "CLEAR returns 5 score 25", "TRY AGAIN returns 9 score 45",
                            "CLEAR returns 10 score 50", "TRY AGAIN returns 14 score 70", "CLEAR returns 15 score 75"},
                           kReceiveLevel, 65);
}

TEST_F(TrainingAutoplayProgramTest, RallyThreeLevelsMissedFeedsAndRalliesOfTenKeepTheirBests) {
    Played run;
    playAndReplay("rally", {"RALLY 0 best 0", "RALLY 10 best 10", "RALLY 0 best 0", "RALLY 10 best 10", "RALLY 0 best 0",
                            "RALLY 10 best 10"},
                  run);
    if (HasFatalFailure()) return;
    // Every rally of a pass counted up one by one to 10, three times over.
    std::vector<std::string> counts;
    for (int pass = 0; pass < 3; ++pass)
        for (int n = 1; n <= 10; ++n) counts.push_back(std::to_string(n));
    EXPECT_EQ(texts(run.log, "rally "), counts);
    for (std::size_t level = 0; level < 3; ++level) EXPECT_EQ(run.save[kRallyBests + level], 10) << "level " << level + 1;
    const std::vector<std::uint32_t>& shots = run.shots;
    const std::vector<std::uint32_t>& browse = run.browse;

    const Picture fresh = picture("replay", shots[0], "menu_fresh");
    const Picture missed = picture("replay", shots[1], "result_missed_feed");
    const Picture ten = picture("replay", shots[2], "result_rally_10");
    ASSERT_EQ(fresh.width, 320);
    ASSERT_EQ(missed.width, 320);
    ASSERT_EQ(ten.width, 320);
    // The panel without a verdict, its 000 and 010 apart in the tens.
    for (const Picture* p : {&missed, &ten}) {
        EXPECT_GT(p->count(80, 60, 240, 90, isPanel), 2000) << "no result panel";
        EXPECT_LT(stamp(*p, isGold), kStampShown / 5);
        EXPECT_LT(stamp(*p, isWhite), kStampShown / 5);
    }
    EXPECT_GT(missed.differing(ten, 120, 96, 200, 134), 20) << "the panel's rally did not change";
    // Under the cursor on each level the HUD's BEST reads 010 where the fresh menu read 000.
    Picture first;
    for (std::size_t row = 0; row < browse.size(); ++row) {
        const Picture p = picture("browse", browse[row], "browse_level_" + std::to_string(row + 1));
        ASSERT_EQ(p.width, 320);
        const int y = 85 + 28 * static_cast<int>(row);
        EXPECT_GT(p.count(16, y, 140, y + 24, isOrange), 600) << "the bar is not on level " << row + 1;
        EXPECT_GT(p.differing(fresh, 40, 4, 100, 26), 20) << "level " << row + 1 << ": no best";
        if (row == 0) first = p;
        else EXPECT_EQ(p.differing(first, 40, 4, 100, 26), 0) << "level " << row + 1 << ": another best";
    }
}

}  // namespace
