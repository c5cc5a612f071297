// The real program on the build's sample data, from the main menu into the tournament: the
// character select, the versus, and the first match, in which the player never touches a key,
// so the first point goes to the computer. The pictures that show each part are kept under the
// build folder (tournament_program/) to be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

// The title takes Return from about frame 680, the main menu from about 1010, the character
// select from about 1250; the versus then shows from about 1450 and the match from about 1650.
constexpr std::uint32_t kTitleReturn = 840;
constexpr std::uint32_t kMenuReturn = 1040;
constexpr std::uint32_t kSelectReturn = 1300;
constexpr std::uint32_t kVersusFrame = 1500;
constexpr std::uint32_t kFirstShot = 1600;
constexpr std::uint32_t kLastShot = 4400;
constexpr std::uint32_t kShotGap = 10;

// The HUD's score bar along the top: its dark navy over most of the band between the scores.
bool isBarNavy(std::uint32_t c) { return red(c) < 60 && green(c) < 80 && blue(c) < 110 && blue(c) >= red(c); }
bool showsScoreBar(const Picture& p) { return p.count(100, 1, 220, 20, isBarNavy) > 120 * 19 * 6 / 10; }

class TournamentProgramTest : public SampleProgramTest {
protected:
    TournamentProgramTest() : SampleProgramTest("tournament_program") {}
    std::filesystem::path shot(std::uint32_t frame) const { return folder / ("f" + std::to_string(frame) + ".png"); }
    // Keeps the picture of frame, or of the last frame taken when frame lies beyond it.
    void keep(std::uint32_t frame, const std::string& name) const {
        if (frame > kLastShot) frame = kLastShot;
        keepPicture(shot(frame), name);
    }

};

TEST_F(TournamentProgramTest, TheMainMenusTournamentReachesTheMatchAndItsFirstPointIsPlayed) {
    std::string script;
    for (std::uint32_t frame : {kTitleReturn, kMenuReturn, kSelectReturn})
        script += std::to_string(frame) + " key Return down\n" + std::to_string(frame + 1) + " key Return up\n";
    std::ofstream(folder / "script.txt") << script;
    std::string args = "--headless --frames " + std::to_string(kLastShot + 1) + " --script " +
                       (folder / "script.txt").string() + " --save-dir " + (folder / "save").string();
    args += " --screenshot " + std::to_string(kVersusFrame) + ":" + shot(kVersusFrame).string();
    for (std::uint32_t f = kFirstShot; f <= kLastShot; f += kShotGap) args += " --screenshot " + std::to_string(f) + ":" + shot(f).string();
    const ProgramResult r = runProgram(args);
    ASSERT_EQ(r.status, 0) << r.output;
    keep(kVersusFrame, "versus");

    // ROUND 1 over the HUD, then play without it (the serve, the opponent's return flying past),
    // then the HUD again for the point's event.
    enum class Part { Loading, Round, Play, Point } part = Part::Loading;
    std::uint32_t roundAt = 0, playAt = 0, pointAt = 0;
    for (std::uint32_t f = kFirstShot; f <= kLastShot && part != Part::Point; f += kShotGap) {
        const Picture p = readPicture(shot(f));
        ASSERT_EQ(p.width, 320) << f;
        const bool bar = showsScoreBar(p);
        if (part == Part::Loading && bar) {
            part = Part::Round;
            roundAt = f;
        } else if (part == Part::Round && !bar) {
            part = Part::Play;
            playAt = f;
        } else if (part == Part::Play && bar) {
            part = Part::Point;
            pointAt = f;
        }
    }
    ASSERT_NE(roundAt, 0u) << "the match's HUD never showed";
    keep(roundAt + 2 * kShotGap, "round_1");
    ASSERT_NE(playAt, 0u) << "the HUD never left for play";
    keep(playAt + 20 * kShotGap, "play");
    ASSERT_NE(pointAt, 0u) << "no point was played";
    keep(pointAt + 3 * kShotGap, "first_point");
    // The banner and the play between are seconds apart, as the banners' lengths say.
    EXPECT_GT(playAt - roundAt, 100u);
}

}  // namespace
