// The real program on the build's sample data, driven through its menus by a script: the main
// menu's carousel, the options page and its save file across runs, the character select with
// the pause menu over it, each pick in the versus, the pause menu's options over a training and
// a match, and quitting. Frames are sampled a few apart once each screen has
// settled, so a frame or two of slack in loading does not matter. The pictures that show each
// state are kept under the build folder (menus_program/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/EngineHeap.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

// The title takes Return from about frame 680; the main menu has loaded by about 1010.
constexpr std::uint32_t kReturnFrame = 840;
constexpr std::uint32_t kMenuReady = 1040;
constexpr std::uint32_t kKeyGap = 40;   // a carousel move has ended well within this
// Options, chosen at kMenuReady + 2 gaps, shows from about frame 1190.
constexpr std::uint32_t kOptionsReady = 1240;
constexpr std::uint32_t kOptionKeyGap = 8;

// The highlight's warm glow on the dark blue hall, dim or bright as it blinks.
bool isGlow(std::uint32_t c) { return red(c) > 100 && red(c) > blue(c) + 30 && green(c) > blue(c); }

// The mean colour of a box as 0xRRGGBB.
std::uint32_t meanColour(const Picture& p, int x0, int y0, int x1, int y1) {
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            r += static_cast<std::uint64_t>(red(p.at(x, y)));
            g += static_cast<std::uint64_t>(green(p.at(x, y)));
            b += static_cast<std::uint64_t>(blue(p.at(x, y)));
        }
    return static_cast<std::uint32_t>((r / n) << 16 | (g / n) << 8 | (b / n));
}

int colourDistance(std::uint32_t a, std::uint32_t b) {
    return std::abs(red(a) - red(b)) + std::abs(green(a) - green(b)) + std::abs(blue(a) - blue(b));
}

// A scripted run: key presses (each let go a frame later) and the frames to take.
class ScriptedRun {
public:
    ScriptedRun(std::filesystem::path folder, std::string name) : m_folder(std::move(folder)), m_name(std::move(name)) {
        std::filesystem::create_directories(m_folder / m_name);
    }
    void press(std::uint32_t frame, const char* key) {
        m_script += std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
    }
    void shoot(std::uint32_t frame) { m_shots.push_back(frame); }
    std::filesystem::path shot(std::uint32_t frame) const { return m_folder / m_name / ("f" + std::to_string(frame) + ".png"); }
    Picture picture(std::uint32_t frame) const { return readPicture(shot(frame)); }

    // extra: more options, such as a recording of the sound.
    ProgramResult start(std::uint32_t frames, const std::filesystem::path& save, const std::string& extra = "") const {
        const std::filesystem::path script = m_folder / (m_name + ".txt");
        std::ofstream(script) << m_script;
        std::string args = "--headless --frames " + std::to_string(frames) + " --script " + script.string() +
                           " --save-dir " + save.string();
        for (std::uint32_t f : m_shots)
            if (f < frames) args += " --screenshot " + std::to_string(f) + ":" + shot(f).string();
        return runProgram(args + " --stats " + extra);
    }

private:
    std::filesystem::path m_folder;
    std::string m_name;
    std::string m_script;
    std::vector<std::uint32_t> m_shots;
};

// Writes the file the game would save for state into the save folder, before a run.
void writeSave(const std::filesystem::path& save, const GameState& state) {
    std::filesystem::create_directories(saveFile(save).parent_path());
    std::string bytes;
    for (std::int32_t i = 0; i < SaveFile::kValueCount; ++i) {
        const auto u = static_cast<std::uint32_t>(SaveFile::valueOf(state, i));
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFF);
    }
    std::ofstream(saveFile(save), std::ios::binary) << bytes;
}

// The values a state would be saved as.
std::vector<std::int32_t> savedValues(const GameState& state) {
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < SaveFile::kValueCount; ++i) values.push_back(SaveFile::valueOf(state, i));
    return values;
}

class MenusProgramTest : public SampleProgramTest {
protected:
    MenusProgramTest() : SampleProgramTest("menus_program") {}

    void keep(const ScriptedRun& run, std::uint32_t frame, const std::string& name) const {
        keepPicture(run.shot(frame), name);
    }

};

// The yes/no question's buttons, YES left and NO right; the chosen one is orange.
bool isOrange(std::uint32_t c) { return red(c) > 200 && green(c) > 80 && green(c) < 170 && blue(c) < 80; }
int yesLit(const Picture& p) { return p.count(80, 128, 152, 156, isOrange); }
int noLit(const Picture& p) { return p.count(168, 128, 240, 156, isOrange); }

// The front panel's face, inside its frame.
std::uint32_t frontPanel(const Picture& p) { return meanColour(p, 110, 100, 210, 150); }
// The highlight's glow round the front panel, above its top edge and left of its left edge.
int frontHighlight(const Picture& p) { return p.count(100, 84, 220, 91, isGlow) + p.count(92, 100, 99, 180, isGlow); }

TEST_F(MenusProgramTest, EachDownTurnsTheCarouselOnePoseAndSixComeBackToTheTournament) {
    ScriptedRun run(folder, "carousel");
    run.press(kReturnFrame, "Return");
    // Each pose is sampled every other frame over most of a blink of its highlight, from once
    // the move has ended to just before the next key.
    constexpr std::uint32_t kFirstSample = 10, kLastSample = kKeyGap - 2;
    for (std::uint32_t k = 0; k <= 6; ++k) {
        const std::uint32_t base = kMenuReady - kKeyGap + k * kKeyGap;
        if (k > 0) run.press(base, "Down");
        for (std::uint32_t s = kFirstSample; s <= kLastSample; s += 2) run.shoot(base + s);
    }
    const ProgramResult r = run.start(kMenuReady + 6 * kKeyGap + 2, folder / "save");
    ASSERT_EQ(r.status, 0) << r.output;

    std::vector<std::uint32_t> faces;
    for (std::uint32_t k = 0; k <= 6; ++k) {
        const std::uint32_t base = kMenuReady - kKeyGap + k * kKeyGap;
        const Picture first = run.picture(base + kFirstSample);
        ASSERT_EQ(first.width, 320) << "pose " << k;
        const std::uint32_t face = frontPanel(first);
        int brightest = 0;
        std::uint32_t brightestFrame = base + kFirstSample;
        for (std::uint32_t s = kFirstSample; s <= kLastSample; s += 2) {
            const Picture p = run.picture(base + s);
            ASSERT_EQ(p.width, 320);
            EXPECT_LE(colourDistance(frontPanel(p), face), 6) << "pose " << k << " still moving at frame " << base + s;
            if (frontHighlight(p) > brightest) {
                brightest = frontHighlight(p);
                brightestFrame = base + s;
            }
        }
        // The highlight blinks; at its brightest its gold frame runs round the front panel.
        EXPECT_GE(brightest, 300) << "pose " << k << ": no highlight on the front panel";
        faces.push_back(face);
        keep(run, brightestFrame, "carousel_" + std::to_string(k));
    }
    // Six different entries come to the front, then the first again.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = i + 1; j < 6; ++j)
            EXPECT_GT(colourDistance(faces[i], faces[j]), 30) << "poses " << i << " and " << j << " show the same face";
    EXPECT_LE(colourDistance(faces[6], faces[0]), 6) << "six moves do not come back to the tournament";
}

// The settings rows of the options page: their names on the left, their values on the right.
constexpr int kRowTop = 36, kRowHeight = 22;
int rowDifference(const Picture& a, const Picture& b, int row) {
    return a.differing(b, 0, kRowTop + row * kRowHeight, 320, kRowTop + (row + 1) * kRowHeight);
}
// A volume's arrow may sit a pixel apart: the page steps the effects by just under a tenth,
// the save file keeps whole tenths.
constexpr int kSameRow = 24;
constexpr int kOtherRow = 40;

// Title, main menu, up twice to options and into it.
void toOptions(ScriptedRun& run) {
    run.press(kReturnFrame, "Return");
    run.press(kMenuReady, "Up");
    run.press(kMenuReady + kKeyGap, "Up");
    run.press(kMenuReady + 2 * kKeyGap, "Return");
}

TEST_F(MenusProgramTest, AllFiveSettingsChangedAndConfirmedAreSavedAndShownByTheNextRun) {
    const std::filesystem::path save = folder / "save";
    ScriptedRun first(folder, "options_first");
    toOptions(first);
    std::uint32_t f = kOptionsReady;
    first.shoot(f - 8);
    first.shoot(f - 4);
    const auto key = [&](const char* name, int times) {
        for (int i = 0; i < times; ++i, f += kOptionKeyGap) first.press(f, name);
    };
    key("Right", 1);   // difficulty to hard
    key("Down", 1);
    key("Right", 1);   // deuce off
    key("Down", 1);
    key("Right", 2);   // 7 -> 11 -> 15 points
    key("Down", 1);
    key("Right", 5);   // effects 1.0 -> 1.5
    key("Down", 1);
    key("Right", 4);   // music 8 -> 12
    key("Down", 4);    // past key help and the resets to OK
    first.shoot(f);
    first.shoot(f + 4);
    const std::uint32_t changed = f + 4;
    f += 8;
    key("Return", 1);
    ASSERT_EQ(first.start(f + 200, save).status, 0);

    const std::vector<std::int32_t> values = readSave(save);
    ASSERT_EQ(values.size(), 138u) << "no save file written on OK";
    EXPECT_EQ(values[9], 1) << "difficulty";
    EXPECT_EQ(values[10], 0) << "deuce";
    EXPECT_EQ(values[11], 2) << "points";
    EXPECT_EQ(values[12], 15) << "effect volume in tenths";
    EXPECT_EQ(values[13], 12) << "music volume";

    ScriptedRun second(folder, "options_second");
    toOptions(second);
    second.shoot(kOptionsReady - 8);
    second.shoot(kOptionsReady - 4);
    ASSERT_EQ(second.start(kOptionsReady + 2, save).status, 0);

    const Picture fresh = first.picture(kOptionsReady - 4);
    const Picture edited = first.picture(changed);
    ASSERT_EQ(fresh.width, 320);
    ASSERT_EQ(edited.width, 320);
    EXPECT_EQ(fresh.differing(first.picture(kOptionsReady - 8), 0, 0, 320, 240), 0) << "the page was not still yet";
    for (std::uint32_t shot : {kOptionsReady - 8, kOptionsReady - 4}) {
        const Picture again = second.picture(shot);
        ASSERT_EQ(again.width, 320) << shot;
        // The cursor is on the difficulty in both fresh pages; it shows another value.
        EXPECT_GE(rowDifference(again, fresh, 0), kOtherRow) << "frame " << shot << ": the difficulty is not the stored one";
        for (int row = 1; row <= 4; ++row) {
            EXPECT_LE(rowDifference(again, edited, row), kSameRow) << "frame " << shot << ", row " << row << " differs from the confirmed value";
            EXPECT_GE(rowDifference(again, fresh, row), kOtherRow) << "frame " << shot << ", row " << row << " still shows the default";
        }
    }

    // Reset settings, YES, then back: the page shows the reset values, the file is left alone.
    const std::string stored = [&] {
        std::ifstream in(saveFile(save), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(saveFile(save), old);
    ScriptedRun third(folder, "options_reset");
    toOptions(third);
    f = kOptionsReady;
    for (int i = 0; i < 7; ++i, f += kOptionKeyGap) third.press(f, "Down");
    third.press(f, "Return");
    const std::uint32_t askedNo = f + 6;
    third.press(f + 10, "Right");
    const std::uint32_t askedYes = f + 16;
    third.press(f + 20, "Return");
    const std::uint32_t reset = f + 28;
    third.press(f + 40, "Ctrl");
    for (std::uint32_t shot : {askedNo, askedYes, reset}) third.shoot(shot);
    ASSERT_EQ(third.start(f + 200, save).status, 0);
    EXPECT_GE(noLit(third.picture(askedNo)), 300) << "the question opens on NO";
    EXPECT_EQ(yesLit(third.picture(askedNo)), 0);
    EXPECT_GE(yesLit(third.picture(askedYes)), 300) << "YES is not chosen";
    EXPECT_EQ(noLit(third.picture(askedYes)), 0);
    {
        // Easy, deuce off (unlike a fresh save), 7 points, effects 1.0, music 8.
        const Picture p = third.picture(reset);
        ASSERT_EQ(p.width, 320);
        EXPECT_GE(rowDifference(p, edited, 0), kOtherRow) << "the difficulty was not reset";
        EXPECT_LE(rowDifference(p, edited, 1), kSameRow) << "deuce is not off";
        for (int row = 2; row <= 4; ++row) EXPECT_LE(rowDifference(p, fresh, row), kSameRow) << "row " << row << " was not reset";
    }
    std::ifstream after(saveFile(save), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), stored);
    EXPECT_EQ(std::filesystem::last_write_time(saveFile(save)), old) << "back wrote the save file";
    keep(third, askedNo, "options_reset_question");
    keep(third, askedYes, "options_reset_yes");
    keep(third, reset, "options_reset");
    keep(first, kOptionsReady - 4, "options_fresh");
    keep(first, changed, "options_changed");
    keep(second, kOptionsReady - 4, "options_second_run");
}

// The frame count --stats prints at exit, or -1.
long framesRun(const std::string& output) {
    const std::size_t at = output.find("frames: ");
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + 8, nullptr, 10);
}

TEST_F(MenusProgramTest, QuitAsksFirstNoKeepsTheMenuAndYesSavesAndEndsTheProgram) {
    const std::filesystem::path save = folder / "save";
    ScriptedRun run(folder, "quit");
    run.press(kReturnFrame, "Return");
    run.press(kMenuReady, "Up");                 // quit to the front
    run.press(kMenuReady + kKeyGap, "Return");   // the question, on NO
    run.press(kMenuReady + 60, "Return");        // NO
    run.press(kMenuReady + 80, "Return");        // the question again
    run.press(kMenuReady + 90, "Right");         // to YES
    run.press(kMenuReady + 100, "Return");       // YES
    const std::uint32_t before = kMenuReady + kKeyGap - 4, asked[] = {kMenuReady + 50, kMenuReady + 56},
                        answeredNo[] = {kMenuReady + 66, kMenuReady + 72}, onYes[] = {kMenuReady + 94, kMenuReady + 98};
    for (std::uint32_t f : {before, asked[0], asked[1], answeredNo[0], answeredNo[1], onYes[0], onYes[1]}) run.shoot(f);

    // Up to the second question only: NO left the menu running, and the save file as it was.
    constexpr long kLimit = 1400;
    ProgramResult r = run.start(kMenuReady + 86, save);
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture menu = run.picture(before);
    ASSERT_EQ(menu.width, 320);
    for (std::uint32_t f : asked) {
        const Picture p = run.picture(f);
        ASSERT_EQ(p.width, 320) << f;
        EXPECT_GE(noLit(p), 300) << "frame " << f << ": NO is not chosen first";
        EXPECT_EQ(yesLit(p), 0) << "frame " << f;
    }
    for (std::uint32_t f : answeredNo) {
        const Picture p = run.picture(f);
        ASSERT_EQ(p.width, 320) << f;
        EXPECT_EQ(noLit(p) + yesLit(p), 0) << "frame " << f << ": the question is still open";
        EXPECT_LE(colourDistance(frontPanel(p), frontPanel(menu)), 6) << "frame " << f << ": the carousel moved";
    }
    keep(run, asked[1], "quit_question");
    keep(run, answeredNo[1], "quit_no");

    ASSERT_TRUE(std::filesystem::exists(saveFile(save)));
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(saveFile(save), old);

    // The whole script: YES saves and ends the run long before its frames are done.
    r = run.start(kLimit, save);
    ASSERT_EQ(r.status, 0) << r.output;
    for (std::uint32_t f : onYes) {
        const Picture p = run.picture(f);
        ASSERT_EQ(p.width, 320) << f;
        EXPECT_GE(yesLit(p), 300) << "frame " << f << ": YES is not chosen";
        EXPECT_EQ(noLit(p), 0) << "frame " << f;
    }
    keep(run, onYes[1], "quit_yes");
    const long frames = framesRun(r.output);
    EXPECT_GT(frames, static_cast<long>(kMenuReady + 100));
    EXPECT_LT(frames, kLimit) << "YES did not end the program";
    EXPECT_GT(std::filesystem::last_write_time(saveFile(save)), old) << "YES did not write the save file";
    EXPECT_EQ(readSave(save).size(), 138u);
}

// The pause menu's entries, RESUME on top; the chosen one is a darker orange bar.
bool isBar(std::uint32_t c) { return red(c) > 130 && green(c) > 60 && green(c) < 130 && blue(c) < 70; }
int pauseEntryLit(const Picture& p, int entry) { return p.count(80, 78 + entry * 36, 240, 96 + entry * 36, isBar); }
// The select's heading, bright unless something is drawn over the select and dims it.
bool isBright(std::uint32_t c) { return red(c) + green(c) + blue(c) > 600; }
int headingLit(const Picture& p) { return p.count(0, 0, 320, 24, isBright); }

TEST_F(MenusProgramTest, TheSelectPausesAndResumesAndGoesBackToTheMainMenu) {
    ScriptedRun run(folder, "select");
    run.press(kReturnFrame, "Return");
    run.press(kMenuReady, "Return");   // the tournament; the select has settled by about 1240
    run.press(1260, "F1");
    run.press(1300, "Down");           // quit to menu
    run.press(1320, "Return");         // asks, on NO
    run.press(1350, "Return");         // NO
    run.press(1380, "Up");             // resume
    run.press(1400, "Return");
    run.press(1440, "Ctrl");           // back
    const std::uint32_t select[] = {1244, 1252}, paused[] = {1280, 1290}, asked[] = {1336, 1344},
                        answered[] = {1366, 1374}, resumed[] = {1416, 1424}, back[] = {1680, 1700};
    const std::uint32_t menuBefore = kMenuReady - 4;
    run.shoot(menuBefore);
    for (const std::uint32_t* group : {select, paused, asked, answered, resumed, back})
        for (int i = 0; i < 2; ++i) run.shoot(group[i]);
    const ProgramResult r = run.start(1702, folder / "save");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto picture = [&](std::uint32_t f) {
        Picture p = run.picture(f);
        EXPECT_EQ(p.width, 320) << "frame " << f;
        return p;
    };
    constexpr int kLit = 1000, kUnlit = 100;
    for (std::uint32_t f : select) {
        const Picture p = picture(f);
        EXPECT_GE(headingLit(p), 200) << "frame " << f << ": no select";
        EXPECT_LT(pauseEntryLit(p, 0), kUnlit) << "frame " << f;
    }
    for (std::uint32_t f : paused) {
        const Picture p = picture(f);
        EXPECT_LT(headingLit(p), 20) << "frame " << f << ": the select is not dimmed";
        EXPECT_GE(pauseEntryLit(p, 0), kLit) << "frame " << f << ": the pause menu is not up on RESUME";
        EXPECT_LT(pauseEntryLit(p, 1), kUnlit) << "frame " << f;
    }
    for (std::uint32_t f : asked) {
        const Picture p = picture(f);
        EXPECT_GE(noLit(p), 300) << "frame " << f << ": the question is not up on NO";
        EXPECT_EQ(yesLit(p), 0) << "frame " << f;
    }
    for (std::uint32_t f : answered) {
        const Picture p = picture(f);
        EXPECT_EQ(noLit(p) + yesLit(p), 0) << "frame " << f << ": the question is still open";
        EXPECT_GE(pauseEntryLit(p, 1), kLit) << "frame " << f << ": the pause menu closed with the question";
        EXPECT_LT(pauseEntryLit(p, 0), kUnlit) << "frame " << f;
    }
    for (std::uint32_t f : resumed) {
        const Picture p = picture(f);
        EXPECT_GE(headingLit(p), 200) << "frame " << f << ": the select is not back";
        EXPECT_LT(pauseEntryLit(p, 0) + pauseEntryLit(p, 1), kUnlit) << "frame " << f << ": the pause menu is still up";
    }
    const Picture menu = picture(menuBefore);
    ASSERT_EQ(menu.width, 320);
    for (std::uint32_t f : back) {
        const Picture p = picture(f);
        EXPECT_LE(colourDistance(frontPanel(p), frontPanel(menu)), 6) << "frame " << f << ": not the main menu on the tournament";
    }
    keep(run, select[1], "select");
    keep(run, paused[1], "select_paused");
    keep(run, asked[1], "select_pause_question");
    keep(run, answered[1], "select_pause_no");
    keep(run, resumed[1], "select_resumed");
    keep(run, back[1], "select_back");
}

TEST_F(MenusProgramTest, ResetRankingYesPutsTheDefaultTablesBackInTheSaveFileAndKeepsTheRest) {
    const std::filesystem::path save = folder / "save";
    GameState played;
    played.setDefaults();
    played.musicVolume = 12;   // a setting off its default, to see the rest kept
    for (int table = 0; table < 2; ++table)
        for (int j = 0; j < 10; ++j)
            played.ranking[table][j] = {j + 1, (5 - j + table) % 6, 600 + 97 * j + table, 26, 12, 1 + j};
    writeSave(save, played);
    const std::vector<std::int32_t> written = savedValues(played);
    GameState fresh;
    fresh.setDefaults();
    std::vector<std::int32_t> expected = savedValues(fresh);
    for (std::int32_t i = 0; i < SaveFile::kSettingValues; ++i) expected[i] = written[i];
    ASSERT_NE(expected, written);

    ScriptedRun run(folder, "reset_ranking");
    toOptions(run);
    std::uint32_t f = kOptionsReady;
    for (int i = 0; i < 6; ++i, f += kOptionKeyGap) run.press(f, "Down");
    run.press(f, "Return");   // the question, on NO
    const std::uint32_t askedNo = f + 6;
    run.press(f + 10, "Right");
    const std::uint32_t askedYes = f + 16;
    run.press(f + 20, "Return");
    const std::uint32_t answered = f + 30;
    for (std::uint32_t shot : {askedNo, askedYes, answered}) run.shoot(shot);

    // Up to the question on YES only: the game took the file as it was and left it so.
    ProgramResult r = run.start(f + 18, save);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readSave(save), written) << "the non-default ranking did not survive the start";
    EXPECT_GE(noLit(run.picture(askedNo)), 300) << "the question opens on NO";
    EXPECT_GE(yesLit(run.picture(askedYes)), 300) << "YES is not chosen";
    EXPECT_EQ(noLit(run.picture(askedYes)), 0);

    r = run.start(f + 120, save);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::int32_t> after = readSave(save);
    ASSERT_EQ(after.size(), 138u);
    for (std::int32_t i = 0; i < SaveFile::kValueCount; ++i)
        EXPECT_EQ(after[i], expected[i]) << "value " << i << (i < SaveFile::kSettingValues ? " (a setting)" : " (ranking)");
    EXPECT_EQ(noLit(run.picture(answered)) + yesLit(run.picture(answered)), 0) << "the question is still open";
    keep(run, askedYes, "reset_ranking_yes");
    keep(run, answered, "reset_ranking_done");
}

// The select's grid: cell c's face at (107, 40) plus 54 pixels a column and a row, 48 square.
constexpr int kCellPitch = 54;
int cellX(int cell) { return (cell & 1) * kCellPitch; }
int cellY(int cell) { return (cell / 2) * kCellPitch; }
bool isGold(std::uint32_t c) { return red(c) > 200 && green(c) > 150 && blue(c) < 120; }
// The cursor's four corners, by the gold bars down their outer sides: 96 pixels when it is on
// the cell.
int cursorOn(const Picture& p, int cell) {
    const int x = cellX(cell), y = cellY(cell);
    return p.count(103 + x, 37 + y, 105 + x, 49 + y, isGold) + p.count(155 + x, 37 + y, 157 + x, 49 + y, isGold) +
           p.count(103 + x, 79 + y, 105 + x, 91 + y, isGold) + p.count(155 + x, 79 + y, 157 + x, 91 + y, isGold);
}
// A face is drawn on a coloured ground; a padlock cover is all greys.
bool isColourful(std::uint32_t c) {
    const int hi = std::max({red(c), green(c), blue(c)}), lo = std::min({red(c), green(c), blue(c)});
    return hi - lo > 60;
}
int colourfulFace(const Picture& p, int cell) {
    return p.count(107 + cellX(cell), 40 + cellY(cell), 155 + cellX(cell), 87 + cellY(cell), isColourful);
}
int faceDifference(const Picture& a, const Picture& b, int cell) {
    return a.differing(b, 107 + cellX(cell), 40 + cellY(cell), 155 + cellX(cell), 87 + cellY(cell));
}
// The previews' viewports above their name, age and skill lines; the right one is 220 further.
constexpr int kRightPanel = 220;
int previewDifference(const Picture& a, const Picture& b, int panel) { return a.differing(b, 4 + panel, 42, 96 + panel, 172); }
// The name, age and skill lines of one panel against those of a panel of another picture, by
// their light text alone (the panels' grounds differ a little).
bool isText(std::uint32_t c) { return red(c) + green(c) + blue(c) > 450; }
int infoDifference(const Picture& a, int panelA, const Picture& b, int panelB) {
    int n = 0;
    for (int y = 176; y < 226; ++y)
        for (int x = 6; x < 96; ++x) n += isText(a.at(x + panelA, y)) != isText(b.at(x + panelB, y)) ? 1 : 0;
    return n;
}

// A save opening characters 4 and 5 besides the first two.
void writeUnlockingFourAndFive(const std::filesystem::path& save) {
    GameState state;
    state.setDefaults();
    state.unlocked[4] = true;
    state.unlocked[5] = true;
    writeSave(save, state);
}

// The select is entered at kMenuReady and has settled by this frame.
constexpr std::uint32_t kSelectReady = 1260;
constexpr std::uint32_t kSelectKeyGap = 40;

TEST_F(MenusProgramTest, TheSelectCoversTheLockedCharactersAndItsKeysJumpOverThem) {
    const std::filesystem::path save = folder / "save";
    writeUnlockingFourAndFive(save);
    struct Move {
        const char* key;
        int cell;   // where the cursor is after it
    };
    const Move moves[] = {
        {"Up", 0},    {"Down", 4}, {"Left", 4}, {"Right", 5}, {"Down", 5}, {"Up", 1},
        {"Right", 1}, {"Left", 0}, {"Down", 4}, {"Up", 0},    {"Right", 1}, {"Down", 5},
    };
    constexpr std::uint32_t kSamples[] = {24, 34};
    // Frames and logic steps do not keep step, so the same look after each move is looked for
    // within a few frames of the same delay.
    constexpr std::uint32_t kAround[] = {21, 22, 23, 25, 26, 27};
    ScriptedRun run(folder, "select_unlocked");
    run.press(kReturnFrame, "Return");
    run.press(kMenuReady, "Return");
    const auto keyFrame = [](std::size_t k) { return kSelectReady + static_cast<std::uint32_t>(k) * kSelectKeyGap; };
    run.shoot(kSelectReady - 16);
    for (std::size_t k = 0; k < std::size(moves); ++k) {
        run.press(keyFrame(k), moves[k].key);
        for (std::uint32_t s : kSamples) run.shoot(keyFrame(k) + s);
        for (std::uint32_t s : kAround) run.shoot(keyFrame(k) + s);
    }
    const ProgramResult r = run.start(keyFrame(std::size(moves)), save);
    ASSERT_EQ(r.status, 0) << r.output;

    const Picture first = run.picture(kSelectReady - 16);
    ASSERT_EQ(first.width, 320);
    EXPECT_GE(cursorOn(first, 0), 90) << "the cursor does not start on the first character";
    int cell = 0;
    Picture rival;   // the right preview just after the first move
    int realMoves = 0;
    for (std::size_t k = 0; k < std::size(moves); ++k) {
        for (std::uint32_t s : kSamples) {
            const std::uint32_t f = keyFrame(k) + s;
            const Picture p = run.picture(f);
            ASSERT_EQ(p.width, 320) << f;
            for (int c = 0; c < 6; ++c) {
                if (c == moves[k].cell)
                    EXPECT_GE(cursorOn(p, c), 90) << moves[k].key << " (key " << k << "): the cursor is not on " << c;
                else
                    EXPECT_LT(cursorOn(p, c), 20) << moves[k].key << " (key " << k << "): a cursor on " << c;
                if (c == 2 || c == 3)
                    EXPECT_LT(colourfulFace(p, c), 50) << "frame " << f << ": character " << c << " is not covered";
                else
                    EXPECT_GT(colourfulFace(p, c), 1000) << "frame " << f << ": character " << c << " is covered";
            }
            // The right panel shows the first round's rival, character 0, wherever the cursor is.
            EXPECT_LE(infoDifference(p, kRightPanel, first, 0), 30) << "frame " << f << ": the rival is not character 0";
            if (moves[k].cell != 0) {
                EXPECT_GE(infoDifference(p, 0, first, 0), 60) << "frame " << f << ": the left panel shows character 0";
            }
        }
        if (moves[k].cell == cell) continue;
        cell = moves[k].cell;
        // Each move starts both previews again, so the rival's looks the same after every move.
        const Picture after = run.picture(keyFrame(k) + kSamples[0]);
        if (++realMoves == 1) {
            rival = after;
        } else {
            int closest = previewDifference(after, rival, kRightPanel);
            for (std::uint32_t s : kAround) closest = std::min(closest, previewDifference(run.picture(keyFrame(k) + s), rival, kRightPanel));
            EXPECT_LE(closest, 20) << "key " << k << ": the rival's preview changed";
        }
        keep(run, keyFrame(k) + kSamples[1], "select_unlocked_" + std::to_string(k) + "_on_" + std::to_string(cell));
    }
}

TEST_F(MenusProgramTest, EachUnlockedCharacterPickedFlashesItsFaceAndBothPreviewsHoldTheirSelectionPose) {
    const std::filesystem::path save = folder / "save";
    writeUnlockingFourAndFive(save);
    struct Pick {
        int cell;
        std::vector<const char*> keys;
    };
    const Pick picks[] = {{0, {}}, {1, {"Right"}}, {4, {"Down"}}, {5, {"Down", "Right"}}};
    constexpr std::uint32_t kPick = kSelectReady + 2 * kSelectKeyGap;
    // The selection motions end about 78 frames after the pick and the tournament is asked for
    // about 104 frames after it (50 logic steps); the pose is looked at in between.
    const std::uint32_t before = kPick - 4, held[] = {kPick + 86, kPick + 90, kPick + 94}, later = kPick + 360;
    for (const Pick& pick : picks) {
        SCOPED_TRACE("character " + std::to_string(pick.cell));
        ScriptedRun run(folder, "select_pick_" + std::to_string(pick.cell));
        run.press(kReturnFrame, "Return");
        run.press(kMenuReady, "Return");
        for (std::size_t k = 0; k < pick.keys.size(); ++k)
            run.press(kSelectReady + static_cast<std::uint32_t>(k) * kSelectKeyGap, pick.keys[k]);
        run.press(kPick, "Return");
        run.shoot(before);
        for (std::uint32_t f = kPick + 2; f <= kPick + 40; f += 2) run.shoot(f);
        for (std::uint32_t f : held) run.shoot(f);
        run.shoot(later);
        const ProgramResult r = run.start(later + 2, save);
        ASSERT_EQ(r.status, 0) << r.output;

        const Picture choosing = run.picture(before);
        ASSERT_EQ(choosing.width, 320);
        ASSERT_GE(cursorOn(choosing, pick.cell), 90) << "the cursor is not on the character to pick";
        // The picked face flashes and comes back as it was; the others stay as they are.
        int strongest = 0;
        std::uint32_t flashFrame = before;
        for (std::uint32_t f = kPick + 2; f <= kPick + 40; f += 2) {
            const Picture p = run.picture(f);
            ASSERT_EQ(p.width, 320) << f;
            if (faceDifference(p, choosing, pick.cell) > strongest) {
                strongest = faceDifference(p, choosing, pick.cell);
                flashFrame = f;
            }
            for (int c : {0, 1, 4, 5}) {
                if (c == pick.cell) continue;
                EXPECT_LE(faceDifference(p, choosing, c), 20) << "frame " << f << ": face " << c << " changed";
            }
        }
        EXPECT_GE(strongest, 1000) << "the picked face does not flash";
        EXPECT_LE(faceDifference(run.picture(held[0]), choosing, pick.cell), 20) << "the picked face stays changed";
        const Picture p = run.picture(flashFrame);
        EXPECT_GE(cursorOn(p, pick.cell), 90) << "the cursor left the pick";
        // Both previews have played their selection motion and stand still in its last pose, unlike
        // the loop they swayed in; the panels still show the pick and the rival.
        const Picture last = run.picture(held[0]);
        ASSERT_EQ(last.width, 320);
        for (int panel : {0, kRightPanel}) {
            EXPECT_GE(previewDifference(last, choosing, panel), 300) << "panel at " << panel << ": no selection pose";
            for (std::uint32_t f : held)
                EXPECT_EQ(previewDifference(run.picture(f), last, panel), 0) << "frame " << f << ", panel " << panel << ": not held";
            EXPECT_LE(infoDifference(last, panel, choosing, panel), 30) << "panel at " << panel << ": other lines";
        }
        keep(run, flashFrame, "select_pick_" + std::to_string(pick.cell) + "_flash");
        keep(run, held[0], "select_pick_" + std::to_string(pick.cell) + "_held");
        keep(run, later, "select_pick_" + std::to_string(pick.cell) + "_later");
    }
}

// The shirts of the first two characters in their two costumes: character 0 green or orange,
// character 1 red or light blue (her jeans are a darker blue).

TEST_F(MenusProgramTest, TheMainMenusHiddenSequenceDressesTheSelectsPreviewsInTheOtherCostume) {
    // Up, up, down, down, then left and right three times, each carousel move let end first; the
    // cursor is back on the tournament. The second run spells the last code wrong.
    const auto script = [](ScriptedRun& run, const char* lastKey) {
        run.press(kReturnFrame, "Return");
        std::uint32_t f = kMenuReady;
        for (const char* key : {"Up", "Up", "Down", "Down"}) {
            run.press(f, key);
            f += kKeyGap;
        }
        for (int i = 0; i < 6; ++i, f += 8) run.press(f, i == 5 ? lastKey : i % 2 == 0 ? "Left" : "Right");
        run.press(f + 12, "Return");
        return f + 12;
    };
    ScriptedRun dressed(folder, "costume");
    ScriptedRun plain(folder, "costume_missed");
    const std::uint32_t chosen = script(dressed, "Right");
    ASSERT_EQ(script(plain, "Left"), chosen);
    // The select has settled 200 frames after the tournament is chosen; then one move right.
    const std::uint32_t ready = chosen + 210, right = ready + 30;
    const std::uint32_t onFirst[] = {ready, ready + 6, ready + 12, ready + 18, ready + 24};
    const std::uint32_t onSecond[] = {right + 24, right + 30, right + 36, right + 42, right + 48};
    for (ScriptedRun* run : {&dressed, &plain}) {
        run->press(right, "Right");
        for (std::uint32_t f : onFirst) run->shoot(f);
        for (std::uint32_t f : onSecond) run->shoot(f);
        const ProgramResult r = run->start(right + 50, folder / (run == &dressed ? "save" : "save_missed"));
        ASSERT_EQ(r.status, 0) << r.output;
    }

    // The two runs differ in nothing but the costume, so at the same frame the figures stand in
    // the same pose and only their colours differ; the rest of the select is the same.
    const Picture reference = plain.picture(onFirst[0]);
    ASSERT_EQ(reference.width, 320);
    constexpr int kRecoloured = 300;   // pixels of shirt, trousers and trim at least
    for (const std::uint32_t* frames : {onFirst, onSecond}) {
        const bool second = frames == onSecond;
        for (int i = 0; i < 5; ++i) {
            const std::uint32_t f = frames[i];
            const Picture a = dressed.picture(f);
            const Picture b = plain.picture(f);
            ASSERT_EQ(a.width, 320) << f;
            ASSERT_EQ(b.width, 320) << f;
            for (const Picture* p : {&a, &b}) {
                ASSERT_GE(cursorOn(*p, second ? 1 : 0), 90) << "frame " << f << ": not on the expected character";
                for (int c = 2; c < 6; ++c) EXPECT_LT(colourfulFace(*p, c), 50) << "frame " << f << ": " << c << " uncovered";
                // With only the first two characters open the rival is still character 0.
                EXPECT_LE(infoDifference(*p, kRightPanel, reference, 0), 30) << "frame " << f << ": the rival is not 0";
            }
            for (int panel : {0, kRightPanel})
                EXPECT_GE(previewDifference(a, b, panel), kRecoloured) << "frame " << f << ", panel " << panel
                                                                      << ": the same costume with the sequence";
            EXPECT_EQ(a.differing(b, 100, 30, 220, 200), 0) << "frame " << f << ": the face grid changed";
        }
    }
    keep(dressed, onFirst[2], "costume_on_0");
    keep(dressed, onSecond[2], "costume_on_1");
    keep(plain, onSecond[2], "costume_missed_on_1");
}

}  // namespace

namespace {

// A pick's versus, once its busts and names are in place: the player's bust and name on the
// left, the rival's on the right, 180 pixels further. Only their insides are compared: the
// frames' round corners show the two sides' different grounds, and VS overlaps both edges.
// The two sides' pictures land on slightly different sub-pixel places, so only pixels of
// clearly another colour count.
constexpr int kVersusRival = 180;
int versusSideDifference(const Picture& a, int sideA, const Picture& b, int sideB) {
    int n = 0;
    for (const auto& [y0, y1] : {std::pair{70, 166}, std::pair{184, 198}})
        for (int y = y0; y < y1; ++y)
            for (int x = 22; x < 118; ++x) n += colourDistance(a.at(x + sideA, y), b.at(x + sideB, y)) > 150 ? 1 : 0;
    return n;
}

TEST_F(MenusProgramTest, EachUnlockedCharacterPickedMeetsTheRivalInTheVersusAndThePauseMenuQuitsTheMatch) {
    const std::filesystem::path save = folder / "save";
    writeUnlockingFourAndFive(save);
    struct Pick {
        int cell;
        std::vector<const char*> keys;
    };
    const Pick picks[] = {{0, {}}, {1, {"Right"}}, {4, {"Down"}}, {5, {"Down", "Right"}}};
    constexpr std::uint32_t kPick = kSelectReady + 2 * kSelectKeyGap;
    // The versus shows from about 150 frames after the pick and has settled 100 frames later;
    // the match plays from about 320 frames after it.
    constexpr std::uint32_t kVersus = kPick + 260, kPause = kPick + 660;
    constexpr std::uint32_t kPaused = kPause + 20, kAskedYes = kPause + 80, kMainMenu[] = {kPause + 340, kPause + 360};
    const std::uint32_t menuBefore = kMenuReady - 4;
    std::vector<Picture> versus;
    for (const Pick& pick : picks) {
        SCOPED_TRACE("character " + std::to_string(pick.cell));
        ScriptedRun run(folder, "versus_" + std::to_string(pick.cell));
        run.press(kReturnFrame, "Return");
        run.press(kMenuReady, "Return");
        for (std::size_t k = 0; k < pick.keys.size(); ++k)
            run.press(kSelectReady + static_cast<std::uint32_t>(k) * kSelectKeyGap, pick.keys[k]);
        run.press(kPick, "Return");
        run.press(kPause, "F1");
        run.press(kPause + 30, "Down");     // quit to menu
        run.press(kPause + 50, "Return");   // asks, on NO
        run.press(kPause + 70, "Left");     // YES
        run.press(kPause + 90, "Return");
        for (std::uint32_t f : {menuBefore, kVersus, kVersus + 20, kPaused, kAskedYes, kMainMenu[0], kMainMenu[1]}) run.shoot(f);
        const ProgramResult r = run.start(kMainMenu[1] + 2, save);
        ASSERT_EQ(r.status, 0) << r.output;

        const Picture p = run.picture(kVersus);
        ASSERT_EQ(p.width, 320);
        EXPECT_EQ(p.differing(run.picture(kVersus + 20), 0, 0, 320, 240), 0) << "the versus is still moving";
        versus.push_back(p);
        const Picture paused = run.picture(kPaused);
        ASSERT_EQ(paused.width, 320);
        EXPECT_GE(pauseEntryLit(paused, 0), 1000) << "no pause menu over the match";
        const Picture asked = run.picture(kAskedYes);
        ASSERT_EQ(asked.width, 320);
        EXPECT_GE(yesLit(asked), 300) << "YES is not chosen";
        EXPECT_EQ(noLit(asked), 0);
        const Picture menu = run.picture(menuBefore);
        ASSERT_EQ(menu.width, 320);
        for (std::uint32_t f : kMainMenu) {
            const Picture back = run.picture(f);
            ASSERT_EQ(back.width, 320) << f;
            EXPECT_LE(colourDistance(frontPanel(back), frontPanel(menu)), 6) << "frame " << f << ": not the main menu";
        }
        keep(run, kVersus, "versus_" + std::to_string(pick.cell));
        keep(run, kPaused, "versus_" + std::to_string(pick.cell) + "_match_paused");
        keep(run, kMainMenu[1], "versus_" + std::to_string(pick.cell) + "_main_menu");
    }
    ASSERT_EQ(versus.size(), std::size(picks));
    // The first round's rival is character 0 whoever is picked; the player's side shows the pick,
    // which for character 0 is the rival's own bust and name.
    constexpr int kSame = 20, kOther = 2000;
    EXPECT_LE(versusSideDifference(versus[0], 0, versus[0], kVersusRival), kSame) << "character 0 is not shown on the left";
    for (std::size_t i = 0; i < versus.size(); ++i) {
        EXPECT_LE(versusSideDifference(versus[i], kVersusRival, versus[0], kVersusRival), kSame) << "pick " << i << ": another rival";
        for (std::size_t j = i + 1; j < versus.size(); ++j)
            EXPECT_GE(versusSideDifference(versus[i], 0, versus[j], 0), kOther) << "picks " << i << " and " << j << " look alike";
    }
}

constexpr std::uint32_t kMsPerFrame = 16;

// The root mean square of the recording's samples over frames [first, last).
double musicLevel(const WavFile& wav, std::uint32_t first, std::uint32_t last) {
    const std::uint64_t begin = std::uint64_t{first} * kMsPerFrame * wav.rate / 1000 * wav.channels;
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{last} * kMsPerFrame * wav.rate / 1000 * wav.channels, wav.samples.size());
    if (end <= begin) return -1.0;
    double sum = 0.0;
    for (std::uint64_t i = begin; i < end; ++i) sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// The pause menu's options page over the play: the music volume's steps are heard at once in
// the recording (the play's own tune, paused under the pause menu and resumed on the page), and
// back, then QUIT TO MENU and YES, leave for the main menu.
TEST_F(MenusProgramTest, TheOptionsPageOverATrainingOrAMatchChangesTheMusicAtOnceAndQuitLeavesForTheMainMenu) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, const char*>> toPlay;   // after the title's Return
        std::uint32_t pause;                                         // F1, well into the play
    };
    const Case cases[] = {
        // Two moves to it, the how-to page, the first level.
        {"receive_training",
         {{kMenuReady, "Down"}, {kMenuReady + kKeyGap, "Down"}, {kMenuReady + 2 * kKeyGap, "Return"}, {1400, "Return"}, {1500, "Return"}},
         1730},
        // The first character against the first rival.
        {"match", {{kMenuReady, "Return"}, {kSelectReady + 2 * kSelectKeyGap, "Return"}}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t p = c.pause;
        ScriptedRun run(folder, std::string("pause_options_") + c.name);
        run.press(kReturnFrame, "Return");
        for (const auto& [frame, key] : c.toPlay) run.press(frame, key);
        run.press(p, "F1");
        run.press(p + 30, "Down");
        run.press(p + 50, "Down");     // options
        run.press(p + 70, "Return");   // the page, on the effects
        run.press(p + 110, "Down");    // the music, at its stored 8
        for (std::uint32_t i = 0; i < 4; ++i) run.press(p + 170 + 8 * i, "Left");    // to 4
        for (std::uint32_t i = 0; i < 8; ++i) run.press(p + 270 + 8 * i, "Right");   // to 12
        for (std::uint32_t i = 0; i < 12; ++i) run.press(p + 410 + 8 * i, "Left");   // to 0, the last at p + 498
        run.press(p + 570, "Ctrl");
        run.press(p + 610, "Up");      // quit to menu
        run.press(p + 630, "Return");  // asks, on NO
        run.press(p + 650, "Left");
        run.press(p + 670, "Return");  // YES
        const std::uint32_t menuBefore = kMenuReady - 4, atFour = p + 240, atTwelve = p + 380, atNought = p + 540,
                            closed = p + 600, asked = p + 660, mainMenu = p + 980;
        for (std::uint32_t f : {menuBefore, atFour, atTwelve, atNought, closed, asked, mainMenu}) run.shoot(f);
        const std::filesystem::path prefix = folder / c.name;
        const ProgramResult r = run.start(mainMenu + 2, folder / "save", "--audio-out " + prefix.string());
        ASSERT_EQ(r.status, 0) << r.output;

        const WavFile music = readWav(prefix.string() + "-music.wav");
        ASSERT_GT(music.rate, 0u);
        // Paused under the pause menu; heard again on the page at the stored level; each run of
        // steps heard from the frame after its last key.
        EXPECT_EQ(musicLevel(music, p + 2, p + 70), 0.0) << "music under the pause menu";
        const double stored = musicLevel(music, p + 110, p + 170);
        ASSERT_GT(stored, 1000.0) << "no music on the options page";
        const double four = musicLevel(music, p + 200, p + 260) / stored, twelve = musicLevel(music, p + 330, p + 400) / stored;
        EXPECT_GT(four, 0.35) << "music 4 against 8";
        EXPECT_LT(four, 0.65) << "music 4 against 8";
        EXPECT_GT(twelve, 1.2) << "music 12 against 8";
        EXPECT_LT(twelve, 1.8) << "music 12 against 8";
        EXPECT_GT(musicLevel(music, p + 490, p + 498), 0.0) << "the music went before its volume reached 0";
        EXPECT_EQ(musicLevel(music, p + 500, p + 570), 0.0) << "music at volume 0";

        for (std::uint32_t f : {atFour, atTwelve, atNought}) {
            const Picture shot = run.picture(f);
            ASSERT_EQ(shot.width, 320) << f;
        }
        const Picture question = run.picture(asked);
        ASSERT_EQ(question.width, 320);
        EXPECT_GE(yesLit(question), 300) << "YES is not chosen";
        const Picture menu = run.picture(menuBefore), back = run.picture(mainMenu);
        ASSERT_EQ(menu.width, 320);
        ASSERT_EQ(back.width, 320);
        EXPECT_LE(colourDistance(frontPanel(back), frontPanel(menu)), 6) << "not the main menu on the tournament";
        const std::string name = std::string("pause_options_") + c.name;
        keep(run, atFour, name + "_music_4");
        keep(run, atTwelve, name + "_music_12");
        keep(run, atNought, name + "_music_0");
        keep(run, closed, name + "_closed");
        keep(run, asked, name + "_quit_yes");
        keep(run, mainMenu, name + "_main_menu");
    }
}

}  // namespace

namespace {

// Dimmed lettering: the pause menu's OPTIONS row when it cannot be chosen, a pale slate well
// short of the other rows' white.
bool isGreyText(std::uint32_t c) {
    return red(c) > 80 && blue(c) < 200 && blue(c) >= red(c) && blue(c) - red(c) < 70;
}
bool isWhiteText(std::uint32_t c) { return red(c) > 220 && green(c) > 220 && blue(c) > 220; }

// F1 on the options page: the pause menu greys OPTIONS out and its cursor steps over it.
TEST_F(MenusProgramTest, ThePauseMenuOverTheOptionsGreysOptionsAndItsCursorSkipsIt) {
    ScriptedRun run(folder, "options_pause");
    toOptions(run);
    const std::uint32_t pause = kOptionsReady + 20, down1 = pause + 40, down2 = down1 + 30;
    run.press(pause, "F1");
    run.press(down1, "Down");   // to QUIT TO MENU
    run.press(down2, "Down");   // past OPTIONS, round to RESUME
    const std::uint32_t shown[] = {pause + 30, pause + 36}, onQuit[] = {down1 + 20, down1 + 26},
                        back[] = {down2 + 20, down2 + 26};
    for (const std::uint32_t* group : {shown, onQuit, back})
        for (int i = 0; i < 2; ++i) run.shoot(group[i]);
    const ProgramResult r = run.start(back[1] + 2, folder / "save");
    ASSERT_EQ(r.status, 0) << r.output;
    constexpr int kLit = 1000, kUnlit = 100;
    for (int i = 0; i < 2; ++i) {
        const Picture p = run.picture(shown[i]);
        ASSERT_EQ(p.width, 320);
        EXPECT_GE(pauseEntryLit(p, 0), kLit) << "the pause menu is not up on RESUME";
        // The OPTIONS row's lettering is grey, the other rows' white.
        EXPECT_GT(p.count(100, 78 + 2 * 36, 220, 96 + 2 * 36, isGreyText), 40) << "OPTIONS is not greyed";
        EXPECT_LT(p.count(100, 78 + 2 * 36, 220, 96 + 2 * 36, isWhiteText), 10) << "OPTIONS is lit";
        const Picture q = run.picture(onQuit[i]);
        EXPECT_GE(pauseEntryLit(q, 1), kLit) << "the cursor is not on QUIT TO MENU";
        const Picture b = run.picture(back[i]);
        EXPECT_GE(pauseEntryLit(b, 0), kLit) << "the cursor did not step over OPTIONS to RESUME";
        EXPECT_LT(pauseEntryLit(b, 2), kUnlit) << "the cursor landed on OPTIONS";
    }
    keep(run, shown[0], "options_pause_greyed");
}

}  // namespace
