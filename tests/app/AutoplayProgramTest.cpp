// The whole tournament end to end: rallux-autoplay plays a run by a plan and writes the keys it
// sent and a log of what the frames show; the plain program replays the keys twice, and its
// pictures at the logged frames must show what the log says, the same in both replays. The
// pictures are kept under the build folder (autoplay_program/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

constexpr std::uint32_t kMissing = 0xffffffffu;

struct RunLog {
    std::vector<LogLine> lines;

    // The frame of the first line reading text at or after frame from; kMissing without one.
    std::uint32_t find(const std::string& text, std::uint32_t from = 0) const {
        for (const LogLine& l : lines)
            if (l.frame >= from && l.text == text) return l.frame;
        return kMissing;
    }
    // The same for the first line starting with prefix.
    std::uint32_t findPrefix(const std::string& prefix, std::uint32_t from = 0) const {
        for (const LogLine& l : lines)
            if (l.frame >= from && l.text.rfind(prefix, 0) == 0) return l.frame;
        return kMissing;
    }
    // The texts of the lines starting with prefix, in order.
    std::vector<std::string> all(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const LogLine& l : lines)
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
        return out;
    }
};

RunLog parseRunLog(const std::string& text) { return RunLog{parseLog(text)}; }

// A banner's fill: the colour it is painted in, give or take the shading and the blend.
bool near(std::uint32_t c, std::uint32_t want, int slack = 28) {
    return std::abs(red(c) - red(want)) <= slack && std::abs(green(c) - green(want)) <= slack &&
           std::abs(blue(c) - blue(want)) <= slack;
}
// Banners are 200 x 32, centred; the score's ones under the bar, the rest in the middle.
constexpr int kTopBannerY = 44, kMiddleBannerY = 96;
int bannerFill(const Picture& p, int y, std::uint32_t fill) {
    return p.count(60, y, 260, y + 32, [fill](std::uint32_t c) { return near(c, fill); });
}
constexpr int kBannerShown = 1000;   // of 6400 pixels: most of the banner outside its lettering

constexpr std::uint32_t kRoundFill = 0x2F6FA8, kYourFill = 0x2F9E5A, kOpponentFill = 0xD0602A, kDeuceFill = 0x7A4FC0,
                        kMatchPointFill = 0xE8A82A, kWinFill = 0xF0C040, kCongratulationsFill = 0xE85A9A,
                        kLoseFill = 0x5C6478, kContinueFill = 0x2A9A9A, kGameOverFill = 0xA02020;

// The bright pixels (in any colour) of one of the score bar's digits (10 x 18 from x0, y 2): the player's at 32
// and 42, the opponent's at 268 and 278.
std::vector<bool> digitMask(const Picture& p, int x0) {
    std::vector<bool> mask;
    for (int y = 2; y < 20; ++y)
        for (int x = x0; x < x0 + 10; ++x) {
            const std::uint32_t c = p.at(x, y);
            mask.push_back(std::max(red(c), std::max(green(c), blue(c))) > 150);
        }
    return mask;
}
int maskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}
constexpr int kPlayerUnits = 42, kOpponentUnits = 278;

class AutoplayProgramTest : public SampleProgramTest {
protected:
    AutoplayProgramTest() : SampleProgramTest("autoplay_program") {}

    // Plays a run by the autoplay in a fresh save folder (unless given one) and reads its log.
    RunLog play(const std::string& plan, const std::string& data = "") {
        save = folder / "save";
        const std::string args = "--headless --ms-per-frame 33 --frames 30000 --save-dir " + save.string() +
                                 (data.empty() ? "" : " --data " + data) + " --write-script " +
                                 (folder / "script.txt").string() + " --log " + (folder / "log.txt").string() + " " + plan;
        const ProgramResult r = runBinary(RALLUX_AUTOPLAY_BINARY, args);
        EXPECT_EQ(r.status, 0) << r.output;
        RunLog log = parseRunLog(readText(folder / "log.txt"));
        std::ofstream(kept / (name + "_log.txt")) << readText(folder / "log.txt");
        std::ofstream(kept / (name + "_script.txt")) << readText(folder / "script.txt");
        end = log.find("end");
        EXPECT_NE(end, kMissing) << "the run never came to its stop";
        return log;
    }

    // Replays the script twice with the plain program, each in a fresh save folder, with the
    // pictures of frames; both replays must draw them alike. Returns the first replay's.
    std::vector<Picture> replay(const std::vector<std::uint32_t>& frames, const std::string& data = "") {
        // The two replays run side by side.
        std::future<ProgramResult> runs[2];
        for (int pass = 0; pass < 2; ++pass) {
            const std::filesystem::path dir = folder / ("replay" + std::to_string(pass));
            std::filesystem::create_directories(dir);
            std::string args = "--headless --ms-per-frame 33 --frames " + std::to_string(end) + " --script " +
                               (folder / "script.txt").string() + " --save-dir " + (dir / "save").string() +
                               (data.empty() ? "" : " --data " + data);
            for (std::uint32_t f : frames) args += " --screenshot " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".png")).string();
            runs[pass] = std::async(std::launch::async, [args] { return runProgram(args); });
        }
        std::vector<Picture> pictures;
        for (std::future<ProgramResult>& run : runs) {
            const ProgramResult r = run.get();
            EXPECT_EQ(r.status, 0) << r.output;
        }
        for (std::uint32_t f : frames) {
            const std::string name = std::to_string(f) + ".png";
            pictures.push_back(readPicture(folder / "replay0" / name));
            EXPECT_EQ(readText(folder / "replay0" / name), readText(folder / "replay1" / name)) << "the replays differ at frame " << f;
        }
        replaySave = folder / "replay0" / "save";
        return pictures;
    }

    void keep(std::uint32_t frame, const std::string& what) const {
        keepPicture(folder / "replay0" / (std::to_string(frame) + ".png"), name + "_" + what);
    }

    std::string name;
    std::filesystem::path save;
    std::filesystem::path replaySave;
    std::uint32_t end = kMissing;
};

// The autoplay's own options come first in its help, then the program's; a plan it cannot read
// stops it before anything runs, naming the option.
TEST_F(AutoplayProgramTest, ItsCommandLineListsItsOptionsAndRefusesABadPlan) {
    const ProgramResult help = runBinary(RALLUX_AUTOPLAY_BINARY, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_LT(help.output.find("--training"), help.output.find("--headless")) << help.output;
    const struct {
        const char* args;
        const char* says;
    } kRefused[] = {
        {"--headless --runs", "--runs needs a value"},
        {"--headless --training tennis", "--training: bad value 'tennis'"},
        {"--headless --training serve --runs 4P", "--runs: bad value '4P'"},
        {"--headless --continue-at x", "--continue-at: bad value 'x'"},
    };
    for (const auto& c : kRefused) {
        const ProgramResult r =
            runBinary(RALLUX_AUTOPLAY_BINARY, "--frames 1 --save-dir " + (folder / "refused").string() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "refused")) << "a refused plan ran the game";
}

TEST_F(AutoplayProgramTest, RunACowgirlWinsRoundOneAtDeuceAndGoesOnToRoundTwo) {
    name = "A";
    const std::string points = "WLWLWLWLWLWLWW";
    const RunLog log = play("--select-rights 1 --policy attack-late --points " + points + " --stop-at versus:2");

    const std::uint32_t versus = log.find("versus ROUND 1 COWGIRL v IRISH at hawai");
    ASSERT_NE(versus, kMissing);
    const std::uint32_t round = log.find("banner ROUND", versus);
    ASSERT_NE(round, kMissing);
    const std::uint32_t yourServe = log.find("banner YOUR SERVE", round);
    ASSERT_NE(yourServe, kMissing);

    // The points as planned, and the match's banners where the score calls for them.
    std::vector<std::string> want = {"0:0"};
    int you = 0, cpu = 0;
    for (char c : points) {
        (c == 'W' ? you : cpu) += 1;
        want.push_back(std::to_string(you) + ":" + std::to_string(cpu));
    }
    ASSERT_EQ(log.all("score "), want);
    const std::uint32_t firstPoint = log.find("score 1:0");
    const std::uint32_t opponentServes = log.find("banner OPPONENT SERVES");
    EXPECT_GT(opponentServes, log.find("score 1:1"));
    EXPECT_LT(opponentServes, log.find("score 2:1"));
    const std::uint32_t matchPoint = log.find("banner MATCH POINT");
    EXPECT_GT(matchPoint, log.find("score 6:5"));
    EXPECT_LT(matchPoint, log.find("score 6:6"));
    const std::uint32_t deuce = log.find("banner DEUCE");
    EXPECT_EQ(deuce, log.find("score 6:6"));
    const std::uint32_t win = log.find("banner YOU WIN");
    ASSERT_NE(win, kMissing);
    ASSERT_EQ(log.all("result ").size(), 1u);
    EXPECT_EQ(log.all("result ")[0].rfind("WIN", 0), 0u);
    EXPECT_GT(win, log.find("score 8:6"));
    const std::uint32_t next = log.find("versus ROUND 2 COWGIRL v COWGIRL at west", win);
    ASSERT_NE(next, kMissing);

    const std::vector<std::uint32_t> frames = {round + 20, yourServe + 20, firstPoint - 60, firstPoint + 30,
                                               matchPoint + 20, deuce + 20, win + 20, next + 50, opponentServes + 20};
    const std::vector<Picture> p = replay(frames);
    ASSERT_EQ(p.size(), frames.size());
    for (const Picture& picture : p) ASSERT_EQ(picture.width, 320);
    const char* names[] = {"round_1", "your_serve", "rally", "first_point", "match_point", "deuce", "you_win", "round_2_versus", "opponent_serves"};
    for (std::size_t i = 0; i < frames.size(); ++i) keep(frames[i], names[i]);

    EXPECT_GT(bannerFill(p[0], kMiddleBannerY, kRoundFill), kBannerShown);
    EXPECT_GT(bannerFill(p[1], kMiddleBannerY, kYourFill), kBannerShown);
    EXPECT_LT(bannerFill(p[2], kMiddleBannerY, kYourFill), kBannerShown / 10) << "a banner over the rally";
    EXPECT_GT(bannerFill(p[8], kMiddleBannerY, kOpponentFill), kBannerShown);
    EXPECT_GT(bannerFill(p[4], kTopBannerY, kMatchPointFill), kBannerShown);
    EXPECT_GT(bannerFill(p[5], kTopBannerY, kDeuceFill), kBannerShown);
    EXPECT_GT(bannerFill(p[6], kMiddleBannerY, kWinFill), kBannerShown);
    EXPECT_GT(bannerFill(p[6], kTopBannerY, kDeuceFill), kBannerShown) << "the deuce stays up at the win";

    // The bar's units digits, in each side's colour: the player's 6 at 6:5 and at 6:6, its 8
    // at 8:6; the opponent's 5 at 6:5 and its 6 at 6:6.
    EXPECT_LE(maskDifference(digitMask(p[4], kPlayerUnits), digitMask(p[5], kPlayerUnits)), 2);
    EXPECT_GE(maskDifference(digitMask(p[6], kPlayerUnits), digitMask(p[5], kPlayerUnits)), 5);
    EXPECT_GE(maskDifference(digitMask(p[4], kOpponentUnits), digitMask(p[5], kOpponentUnits)), 5);
}

// The save folder's files and their bytes, by path inside it.
std::vector<std::pair<std::string, std::string>> saveFiles(const std::filesystem::path& save) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(save, ec))
        if (e.is_regular_file()) files.emplace_back(std::filesystem::relative(e.path(), save).string(), readText(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

// The ranking's highlight bar: orange.
bool isHighlight(std::uint32_t c) { return red(c) > 150 && green(c) > 60 && green(c) < 180 && blue(c) < 90 && red(c) - blue(c) > 100; }
constexpr int kHighlightShown = 3000;   // of the 312 x 30 bar
constexpr int kRowsTop = 66;           // the rows under the title and the heads

TEST_F(AutoplayProgramTest, RunBEveryPointGivenAwayOneContinueThenGameOverAndBackToTheMainMenu) {
    name = "B";
    const RunLog log = play("--select-rights 1 --points L --continues YN --continue-at 7 --stop-at mainmenu:2");

    const std::uint32_t lose = log.find("banner YOU LOSE");
    ASSERT_NE(lose, kMissing);
    ASSERT_EQ(log.all("result ").size(), 2u);
    EXPECT_EQ(log.all("result ")[0].rfind("LOSE", 0), 0u);
    const std::uint32_t ask = log.find("banner CONTINUE?", lose);
    const std::uint32_t nine = log.find("countdown 9", lose);
    const std::uint32_t eight = log.find("countdown 8", lose);
    ASSERT_NE(ask, kMissing);
    ASSERT_NE(eight, kMissing);
    EXPECT_GE(nine, ask);
    // A second of 33 ms frames.
    EXPECT_NEAR(static_cast<double>(eight - nine), 1000.0 / 33, 2.0);
    const std::uint32_t pressed = log.find("continue");
    EXPECT_EQ(pressed, log.find("countdown 7", lose));
    // The match again from 0 : 0 with its ROUND banner, lost again, and this time no continue.
    const std::uint32_t restart = log.find("restart", pressed);
    ASSERT_NE(restart, kMissing);
    EXPECT_EQ(log.find("score 0:0", pressed), restart);
    const std::uint32_t again = log.find("banner ROUND", restart);
    ASSERT_NE(again, kMissing);
    const std::uint32_t lostAgain = log.find("banner YOU LOSE", restart);
    ASSERT_NE(lostAgain, kMissing);
    const std::uint32_t nineAgain = log.find("countdown 9", lostAgain);
    ASSERT_NE(nineAgain, kMissing);
    EXPECT_EQ(log.find("continue", lostAgain), kMissing);
    const std::uint32_t zero = log.find("countdown 0", lostAgain);
    ASSERT_NE(zero, kMissing);
    const std::uint32_t over = log.find("banner GAME OVER", zero);
    ASSERT_NE(over, kMissing);
    const std::uint32_t ranking = log.findPrefix("ranking", over);
    ASSERT_NE(ranking, kMissing);
    const std::uint32_t menu = log.find("screen mainmenu", ranking);
    ASSERT_NE(menu, kMissing);
    EXPECT_EQ(log.all("versus ").size(), 1u) << "a continue plays the round again without a versus";

    const std::vector<std::uint32_t> frames = {lose + 20, nine + 5, eight + 5, again + 20, over + 20, ranking + 60, menu + 50};
    const std::vector<Picture> p = replay(frames);
    ASSERT_EQ(p.size(), frames.size());
    for (const Picture& picture : p) ASSERT_EQ(picture.width, 320);
    const char* names[] = {"you_lose", "continue_9", "continue_8", "round_1_again", "game_over", "ranking", "main_menu"};
    for (std::size_t i = 0; i < frames.size(); ++i) keep(frames[i], names[i]);

    EXPECT_GT(bannerFill(p[0], kMiddleBannerY, kLoseFill), kBannerShown);
    EXPECT_GT(bannerFill(p[1], kMiddleBannerY, kContinueFill), kBannerShown);
    EXPECT_GT(bannerFill(p[2], kMiddleBannerY, kContinueFill), kBannerShown);
    // The large digit under the question changes from 9 to 8.
    EXPECT_GT(p[1].differing(p[2], 130, 132, 190, 200), 40);
    EXPECT_GT(bannerFill(p[3], kMiddleBannerY, kRoundFill), kBannerShown);
    EXPECT_GT(bannerFill(p[4], kMiddleBannerY, kGameOverFill), kBannerShown);
    EXPECT_LT(p[5].count(0, kRowsTop, 320, 240, isHighlight), kHighlightShown / 10) << "a lost tournament has no entry to light";

    // The tables as a fresh save has them: a run that only reaches the title writes the same file.
    const std::filesystem::path fresh = folder / "fresh";
    const ProgramResult r = runProgram("--headless --ms-per-frame 33 --frames 400 --save-dir " + fresh.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(saveFiles(replaySave), saveFiles(fresh));
}

// The developer's test configuration: a copy of the build's data with the constants file loose
// beside the archive, set for two-point matches without deuce against the weakest opponent.
std::string testConfigurationData(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const char* archive : {"data_320.cfl", "orloscreens.cfl"})
        std::filesystem::copy_file(std::filesystem::path(sampleData()) / archive, dir / archive);
    const std::string extract = "cd " + dir.string() + " && unzip -q -o data_320.cfl game_consts.txt";
    if (std::system(extract.c_str()) != 0) return "";
    std::string text = readText(dir / "game_consts.txt");
    for (const auto& [name, from, to] : {std::tuple{"UseTestConfiguration", "0", "1"}, std::tuple{"game_max_score", "11", "2"},
                                         std::tuple{"game_use_deuce", "1", "0"}, std::tuple{"ai_level", "1", "0"}}) {
        const std::string line = std::string("\t\t") + name + "\t0\t0\t0\t" + from;
        const std::size_t at = text.find(line);
        if (at == std::string::npos) return "";
        text.replace(at, line.size(), std::string("\t\t") + name + "\t0\t0\t0\t" + to);
    }
    std::ofstream(dir / "game_consts.txt", std::ios::binary) << text;
    return dir.string();
}

TEST_F(AutoplayProgramTest, RunCTheTestConfigurationsSixWinsEndInCongratulationsAndALitRankingEntry) {
    name = "C";
    const std::string data = testConfigurationData(folder / "data");
    ASSERT_FALSE(data.empty()) << "the constants file could not be set up";
    const RunLog log = play("--select-rights 1 --policy attack-late --points W --stop-at select:2", data);

    // The ladder's six rounds in order, each won.
    const std::vector<std::string> ladder = {
        "ROUND 1 COWGIRL v IRISH at hawai",     "ROUND 2 COWGIRL v COWGIRL at west", "ROUND 3 COWGIRL v FOXY at canada",
        "ROUND 4 COWGIRL v BUNNYGIRL at italy", "ROUND 5 COWGIRL v BRAZILIAN at france", "ROUND 6 COWGIRL v JAPANESE at china"};
    EXPECT_EQ(log.all("versus "), ladder);
    const std::vector<std::string> results = log.all("result ");
    ASSERT_EQ(results.size(), 6u);
    for (const std::string& r : results) EXPECT_EQ(r.rfind("WIN", 0), 0u) << r;
    EXPECT_EQ(log.find("continue"), kMissing);
    const std::uint32_t congratulations = log.find("banner CONGRATULATIONS");
    ASSERT_NE(congratulations, kMissing);
    EXPECT_GT(congratulations, log.find("match ROUND 6"));
    const std::uint32_t ranking = log.findPrefix("ranking", congratulations);
    ASSERT_NE(ranking, kMissing);
    // The entry's time is the six match clocks' sum.
    std::int32_t sum = 0;
    for (const std::string& t : log.all("match time ")) sum += std::stoi(t);
    EXPECT_EQ(log.all("match time ").size(), 6u);
    EXPECT_EQ(log.all("ranking total "), std::vector<std::string>{std::to_string(sum) + " s"});
    const std::uint32_t select = log.find("screen select", ranking);
    ASSERT_NE(select, kMissing);

    const std::vector<std::uint32_t> frames = {log.find("banner YOU WIN") + 20, congratulations + 30, ranking + 60, select + 50};
    const std::vector<Picture> p = replay(frames, data);
    ASSERT_EQ(p.size(), frames.size());
    for (const Picture& picture : p) ASSERT_EQ(picture.width, 320);
    const char* names[] = {"round_1_win", "congratulations", "ranking", "select_opened"};
    for (std::size_t i = 0; i < frames.size(); ++i) keep(frames[i], names[i]);

    EXPECT_GT(bannerFill(p[0], kMiddleBannerY, kWinFill), kBannerShown);
    EXPECT_GT(bannerFill(p[1], kMiddleBannerY, kCongratulationsFill), kBannerShown);
    // The new entry is rank 1: the highlight lies on the first row.
    EXPECT_GT(p[2].count(0, kRowsTop, 320, kRowsTop + 36, isHighlight), kHighlightShown);

    // The save took the record.
    const std::filesystem::path fresh = folder / "fresh";
    const ProgramResult r = runProgram("--headless --ms-per-frame 33 --frames 400 --data " + data + " --save-dir " + fresh.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(saveFiles(replaySave), saveFiles(fresh));
    const std::vector<std::int32_t> before = readSave(fresh), after = readSave(replaySave);
    ASSERT_EQ(before.size(), 138u);
    ASSERT_EQ(after.size(), 138u);
    EXPECT_EQ(after[2], 1) << "Foxy opened";
    EXPECT_EQ(after[3], 1) << "BunnyGirl opened";
    EXPECT_EQ(before[2] + before[3], 0);
    // Easy entry 0 is Cowgirl's record, dated today; the old entries moved down one place.
    constexpr int kEasy = 18, kEntry = 6;
    EXPECT_EQ(after[kEasy], 1) << "the record's character";
    EXPECT_EQ(after[kEasy + 1] * 256 + after[kEasy + 2], sum) << "the record's time";
    const std::time_t now = std::time(nullptr);
    const std::tm* today = std::localtime(&now);
    EXPECT_EQ(after[kEasy + 3], today->tm_year % 100);
    EXPECT_EQ(after[kEasy + 4], today->tm_mon + 1);
    for (int e = 1; e < 10; ++e)
        for (int v = 0; v < kEntry; ++v)
            EXPECT_EQ(after[kEasy + e * kEntry + v], before[kEasy + (e - 1) * kEntry + v]) << "entry " << e << " value " << v;
}

}  // namespace
