// The real program on the build's sample data, into the receive and serve trainings from the main
// menu: their how-to pages, their level menus, the first ball out of the cannon and a served block. The pictures are kept
// under the build folder (training_program/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

// The title takes Return from about frame 680 and the main menu has loaded by about 1010; two
// carousel moves bring RECEIVE TRAINING to the front.
constexpr std::uint32_t kTitleReturn = 840;
constexpr std::uint32_t kFirstDown = 1040;
constexpr std::uint32_t kSecondDown = 1080;
constexpr std::uint32_t kChoose = 1120;
// The training has loaded and shows its how-to page well before this.
constexpr std::uint32_t kHowTo = 1380;
constexpr std::uint32_t kToMenu = 1400;
constexpr std::uint32_t kMenu = 1470;
constexpr std::uint32_t kStartLevel = 1500;
// The cannon fires once its 30-frame cycle has run at half a frame a step: 60 steps.
constexpr std::uint32_t kBeforeFirstBall = 1600;
constexpr std::uint32_t kFlightFirst = 1640;
constexpr std::uint32_t kFlightLast = 1720;
// F1 over the play, two pictures while paused, then RESUME.
constexpr std::uint32_t kPause = 1730;
constexpr std::uint32_t kPausedFirst = 1760;
constexpr std::uint32_t kPausedLast = 1790;
constexpr std::uint32_t kResume = 1800;
constexpr std::uint32_t kResumed = 1840;

// The ball's trail, drawn yellow behind a ball just hit.
bool isTrail(std::uint32_t c) { return red(c) > 200 && green(c) > 200 && blue(c) < 120; }
// White text; yellow headings; the orange bar of the menu's chosen entry.
bool isWhite(std::uint32_t c) { return red(c) > 200 && green(c) > 200 && blue(c) > 200; }
bool isYellow(std::uint32_t c) { return red(c) > 200 && green(c) > 200 && blue(c) < 100; }
bool isOrange(std::uint32_t c) { return red(c) > 200 && green(c) > 80 && green(c) < 170 && blue(c) < 80; }
// The pause menu's chosen entry, RESUME on top: a darker orange bar.
bool isPauseBar(std::uint32_t c) { return red(c) > 130 && green(c) > 60 && green(c) < 130 && blue(c) < 70; }
int pauseEntryLit(const Picture& p, int entry) { return p.count(80, 78 + entry * 36, 240, 96 + entry * 36, isPauseBar); }

// A how-to page drawn over the court (play: the same screen without it): most of the screen
// differs, and the script's yellow heading stands under the page's picture.
void expectHowToPage(const Picture& howTo, const Picture& play) {
    EXPECT_GT(howTo.differing(play, 0, 0, 320, 240), 320 * 240 / 2) << "no how-to page";
    EXPECT_GT(howTo.count(16, 148, 304, 166, isYellow), 150) << "no how-to heading";
}
// The level menu's bar on LEVEL 1, whose row starts at barTop, and none of it on LEVEL 2.
void expectBarOnFirstLevel(const Picture& menu, int barTop) {
    EXPECT_GT(menu.count(16, barTop, 140, barTop + 24, isOrange), 600) << "no cursor bar on level 1";
    EXPECT_EQ(menu.count(16, barTop + 30, 140, barTop + 52, isOrange), 0) << "the bar is off level 1";
}

class TrainingProgramTest : public SampleProgramTest {
protected:
    TrainingProgramTest() : SampleProgramTest("training_program") {}
    void press(std::uint32_t frame, const char* key) {
        script += std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
    }
    std::filesystem::path shot(std::uint32_t frame) const { return folder / ("f" + std::to_string(frame) + ".png"); }
    ProgramResult run(std::uint32_t frames, const std::vector<std::uint32_t>& shots) {
        const std::filesystem::path file = folder / "script.txt";
        std::ofstream(file) << script;
        std::string args = "--headless --frames " + std::to_string(frames) + " --script " + file.string() +
                           " --save-dir " + (folder / "save").string();
        for (const std::uint32_t f : shots) args += " --screenshot " + std::to_string(f) + ":" + shot(f).string();
        return runProgram(args);
    }
    void keep(std::uint32_t frame, const std::string& name) const {
        keepPicture(shot(frame), name);
    }

    std::string script;
};

TEST_F(TrainingProgramTest, TheReceiveTrainingShowsItsHowToThenItsMenuThenFiresTheFirstBall) {
    press(kTitleReturn, "Return");
    press(kFirstDown, "Down");
    press(kSecondDown, "Down");
    press(kChoose, "Return");
    press(kToMenu, "Return");
    press(kStartLevel, "Return");
    press(kPause, "F1");
    press(kResume, "Return");
    std::vector<std::uint32_t> shots = {kHowTo, kMenu, kBeforeFirstBall, kPausedFirst, kPausedLast, kResumed};
    for (std::uint32_t f = kFlightFirst; f <= kFlightLast; f += 10) shots.push_back(f);
    const ProgramResult r = run(kResumed + 2, shots);
    ASSERT_EQ(r.status, 0) << r.output;

    const Picture howTo = readPicture(shot(kHowTo));
    const Picture menu = readPicture(shot(kMenu));
    const Picture before = readPicture(shot(kBeforeFirstBall));
    ASSERT_EQ(howTo.width, 320);
    ASSERT_EQ(menu.width, 320);
    ASSERT_EQ(before.width, 320);
    // The page covers the court; the script's heading in yellow under its picture, then its two
    // white lines, all inside the screen.
    expectHowToPage(howTo, before);
    EXPECT_GT(howTo.count(16, 170, 304, 188, isWhite), 150) << "no first how-to line";
    EXPECT_GT(howTo.count(16, 192, 304, 210, isWhite), 150) << "no second how-to line";
    EXPECT_EQ(howTo.count(304, 148, 320, 210, isWhite), 0) << "a how-to line runs off the screen";
    // The menu, fresh: the bar on LEVEL 1 (y 65 up), nothing of it on LEVEL 2, and the
    // description panel's heading beside it.
    expectBarOnFirstLevel(menu, 65);
    EXPECT_GT(menu.count(150, 68, 312, 86, isYellow), 100) << "no level description";
    EXPECT_LT(before.count(40, 50, 280, 200, isTrail), 5) << "a ball before the cannon fired";

    int mostTrail = 0;
    std::uint32_t flying = kFlightFirst;
    for (std::uint32_t f = kFlightFirst; f <= kFlightLast; f += 10) {
        const Picture p = readPicture(shot(f));
        ASSERT_EQ(p.width, 320) << "frame " << f;
        const int trail = p.count(40, 50, 280, 200, isTrail);
        if (trail > mostTrail) {
            mostTrail = trail;
            flying = f;
        }
    }
    EXPECT_GT(mostTrail, 20) << "no ball out of the cannon";

    // The pause menu over the play, on RESUME; the play stands still under it and goes on after.
    const Picture paused = readPicture(shot(kPausedFirst));
    const Picture stillPaused = readPicture(shot(kPausedLast));
    const Picture resumed = readPicture(shot(kResumed));
    ASSERT_EQ(paused.width, 320);
    ASSERT_EQ(stillPaused.width, 320);
    ASSERT_EQ(resumed.width, 320);
    EXPECT_GT(pauseEntryLit(paused, 0), 1000) << "no pause menu on RESUME";
    EXPECT_EQ(paused.differing(stillPaused, 0, 0, 320, 240), 0) << "the play moved under the pause menu";
    // The menu's PAUSE heading is gone again.
    EXPECT_GT(paused.count(110, 36, 210, 62, isWhite), 300) << "no PAUSE heading";
    EXPECT_LT(resumed.count(110, 36, 210, 62, isWhite), 100) << "the pause menu stayed";
    EXPECT_GT(resumed.differing(stillPaused, 0, 0, 320, 240), 320 * 240 / 3);
    EXPECT_EQ(resumed.count(80, 40, 240, 200, isOrange), 0) << "the level menu shows over the play";
    keep(kPausedFirst, "receive_paused");
    keep(kResumed, "receive_resumed");
    keep(kHowTo, "receive_howto");
    keep(kMenu, "receive_menu");
    keep(flying, "receive_first_ball");
}

// QUIT, then YES in the dialog, goes back to the main menu; the training chosen again opens on
// its how-to page once more.
TEST_F(TrainingProgramTest, QuitYesLeavesForTheMainMenuAndANewEntryStartsOnTheHowToPage) {
    constexpr std::uint32_t kAsk = 1460, kYes = 1480, kAnswer = 1500;
    constexpr std::uint32_t kDialog = 1490, kMainMenu = 1750;
    constexpr std::uint32_t kAgainDown1 = 1760, kAgainDown2 = 1800, kAgainChoose = 1840;
    constexpr std::uint32_t kHowToAgain = kAgainChoose + (kHowTo - kChoose);
    press(kTitleReturn, "Return");
    press(kFirstDown, "Down");
    press(kSecondDown, "Down");
    press(kChoose, "Return");
    press(kToMenu, "Return");
    press(kToMenu + 40, "Up");   // to QUIT
    press(kAsk, "Return");
    press(kYes, "Left");
    press(kAnswer, "Return");
    press(kAgainDown1, "Down");
    press(kAgainDown2, "Down");
    press(kAgainChoose, "Return");
    const ProgramResult r = run(kHowToAgain + 2, {kHowTo, kDialog, kMainMenu, kHowToAgain});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture first = readPicture(shot(kHowTo));
    const Picture dialog = readPicture(shot(kDialog));
    const Picture mainMenu = readPicture(shot(kMainMenu));
    const Picture again = readPicture(shot(kHowToAgain));
    for (const Picture* p : {&first, &dialog, &mainMenu, &again}) ASSERT_EQ(p->width, 320);
    // YES chosen: the left button lit, the right one not.
    EXPECT_GT(dialog.count(80, 128, 152, 156, isOrange), 300) << "YES is not chosen";
    EXPECT_EQ(dialog.count(168, 128, 240, 156, isOrange), 0);
    // The main menu is not the training's page, and the new entry shows the same page again.
    EXPECT_GT(mainMenu.differing(first, 0, 0, 320, 240), 320 * 240 / 2) << "still in the training";
    EXPECT_LT(again.differing(first, 0, 0, 320, 240), 320 * 240 / 20) << "no how-to page on the new entry";
    keep(kDialog, "receive_quit_yes");
    keep(kMainMenu, "receive_quit_main_menu");
    keep(kHowToAgain, "receive_howto_again");
}

// The rally training from the main menu: its how-to page, its level menu with all three levels
// open, the partner feeding the first ball on level 1, and the result of the missed feed.
TEST_F(TrainingProgramTest, TheRallyTrainingShowsItsHowToThenItsMenuThenThePartnerFeeds) {
    constexpr std::uint32_t kThirdDown = 1120, kRallyChoose = 1160;
    constexpr std::uint32_t kRallyHowTo = kHowTo + 40, kRallyToMenu = kToMenu + 40;
    constexpr std::uint32_t kRallyMenu = kMenu + 40, kRallyStart = kStartLevel + 40;
    constexpr std::uint32_t kPlayFirst = kRallyStart + 10, kPlayLast = kRallyStart + 300;
    press(kTitleReturn, "Return");
    press(kFirstDown, "Down");
    press(kSecondDown, "Down");
    press(kThirdDown, "Down");
    press(kRallyChoose, "Return");
    press(kRallyToMenu, "Return");
    press(kRallyStart, "Return");
    std::vector<std::uint32_t> shots = {kRallyHowTo, kRallyMenu};
    for (std::uint32_t f = kPlayFirst; f <= kPlayLast; f += 10) shots.push_back(f);
    const ProgramResult r = run(kPlayLast + 2, shots);
    ASSERT_EQ(r.status, 0) << r.output;

    const Picture howTo = readPicture(shot(kRallyHowTo));
    const Picture menu = readPicture(shot(kRallyMenu));
    const Picture play = readPicture(shot(kPlayFirst));
    ASSERT_EQ(howTo.width, 320);
    ASSERT_EQ(menu.width, 320);
    ASSERT_EQ(play.width, 320);
    expectHowToPage(howTo, play);
    EXPECT_GT(howTo.count(16, 170, 304, 188, isWhite), 150) << "no first how-to line";
    EXPECT_EQ(howTo.count(312, 148, 320, 210, isWhite), 0) << "a how-to line runs off the screen";
    // The bar on LEVEL 1 (y 85 up), none on LEVEL 2.
    expectBarOnFirstLevel(menu, 85);
    EXPECT_EQ(play.count(80, 40, 240, 200, isOrange), 0) << "the level menu shows over the play";

    // The partner moves and the fed ball leaves its trail.
    int mostTrail = 0;
    int mostChange = 0;
    std::uint32_t flying = kPlayFirst;
    const Picture* previous = nullptr;
    std::vector<Picture> pictures;
    for (std::uint32_t f = kPlayFirst; f <= kPlayLast; f += 10) pictures.push_back(readPicture(shot(f)));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        ASSERT_EQ(p.width, 320) << i;
        const int trail = p.count(40, 50, 280, 200, isTrail);
        if (trail > mostTrail) {
            mostTrail = trail;
            flying = kPlayFirst + static_cast<std::uint32_t>(i) * 10;
        }
        if (previous != nullptr) mostChange = std::max(mostChange, p.differing(*previous, 80, 20, 240, 140));
        previous = &p;
    }
    EXPECT_GT(mostTrail, 20) << "no ball fed";
    EXPECT_GT(mostChange, 200) << "nothing moves at the partner's end";
    keep(kRallyHowTo, "rally_howto");
    keep(kRallyMenu, "rally_menu");
    keep(flying, "rally_feed");
    // The feed missed, the run's result panel comes up.
    keep(kPlayLast, "rally_result");
}

// SERVE TRAINING, one carousel move from the start: its how-to page, its fresh menu with levels
// 2 and 3 greyed, the blocks of level 1 with the arrow turned right, and a serve that takes a
// block down.
TEST_F(TrainingProgramTest, TheServeTrainingShowsItsBlocksAndAServeKnocksOneDown) {
    constexpr std::uint32_t kServeChoose = 1080, kServeHowTo = 1340, kServeToMenu = 1360, kServeMenu = 1430;
    constexpr std::uint32_t kServeStart = 1460, kPlay = 1490, kAimFrom = 1495, kAimTo = 1500;
    constexpr std::uint32_t kAimed = 1510, kToss = 1520, kAfterFirst = 1560, kAfterLast = 1700;
    press(kTitleReturn, "Return");
    press(kFirstDown, "Down");
    press(kServeChoose, "Return");
    press(kServeToMenu, "Return");
    press(kServeStart, "Return");
    script += std::to_string(kAimFrom) + " key Right down\n" + std::to_string(kAimTo) + " key Right up\n";
    press(kToss, "Return");
    std::vector<std::uint32_t> shots = {kServeHowTo, kServeMenu, kPlay, kAimed};
    for (std::uint32_t f = kAfterFirst; f <= kAfterLast; f += 20) shots.push_back(f);
    const ProgramResult r = run(kAfterLast + 2, shots);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const std::uint32_t f : shots) ASSERT_EQ(readPicture(shot(f)).width, 320) << "frame " << f;
    const Picture howTo = readPicture(shot(kServeHowTo));
    const Picture menu = readPicture(shot(kServeMenu));
    const Picture play = readPicture(shot(kPlay));
    const Picture aimed = readPicture(shot(kAimed));
    const Picture after = readPicture(shot(kAfterLast));
    expectHowToPage(howTo, play);
    EXPECT_GT(menu.count(16, 85, 140, 109, isOrange), 600) << "no cursor bar on level 1";
    // Turning the aim moves the arrow alone; the knocked block changes the far half after the serve.
    EXPECT_GT(aimed.differing(play, 0, 0, 320, 240), 50) << "the arrow did not turn";
    EXPECT_GT(after.differing(aimed, 0, 0, 320, 240), 50) << "nothing fell";
    // SCORE 000 became 006: its units digit changed.
    EXPECT_GT(after.differing(aimed, 78, 8, 92, 24), 10) << "the score did not change";
    keep(kServeHowTo, "serve_howto");
    keep(kServeMenu, "serve_menu");
    keep(kPlay, "serve_play");
    keep(kAimed, "serve_aimed");
    for (std::uint32_t f = kAfterFirst; f <= kAfterLast; f += 20) keep(f, "serve_after_" + std::to_string(f));
}

// Every training's level menu leaves for the main menu by QUIT -> YES. One Down a training
// further along the carousel comes 40 frames later than the receive training's second.
class TrainingQuitProgramTest : public TrainingProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(TrainingQuitProgramTest, QuitYesFromTheLevelMenuLeavesForTheMainMenu) {
    const int downs = GetParam();
    const std::int32_t shift = (downs - 2) * 40;
    const auto at = [shift](std::uint32_t frame) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(frame) + shift); };
    press(kTitleReturn, "Return");
    for (int d = 0; d < downs; ++d) press(kFirstDown + 40 * d, "Down");
    press(at(kChoose), "Return");
    press(at(kToMenu), "Return");
    press(at(kToMenu + 40), "Up");   // to QUIT
    press(at(1460), "Return");
    press(at(1480), "Left");         // YES
    press(at(1500), "Return");
    const std::uint32_t howTo = at(kHowTo), dialog = at(1490), mainMenu = at(1750);
    const ProgramResult r = run(mainMenu + 2, {howTo, dialog, mainMenu});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture first = readPicture(shot(howTo));
    const Picture asked = readPicture(shot(dialog));
    const Picture menu = readPicture(shot(mainMenu));
    for (const Picture* p : {&first, &asked, &menu}) ASSERT_EQ(p->width, 320);
    EXPECT_GT(asked.count(80, 128, 152, 156, isOrange), 300) << "YES is not chosen";
    EXPECT_EQ(asked.count(168, 128, 240, 156, isOrange), 0);
    EXPECT_GT(menu.differing(first, 0, 0, 320, 240), 320 * 240 / 2) << "still in the training";
    keep(dialog, "quit_yes_" + std::to_string(downs));
    keep(mainMenu, "quit_main_menu_" + std::to_string(downs));
}

// 1 the serve, 2 the receive, 3 the rally training.
INSTANTIATE_TEST_SUITE_P(EachTraining, TrainingQuitProgramTest, ::testing::Values(1, 2, 3));

}  // namespace
