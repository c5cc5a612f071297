// The real program on the build's sample data, from its first frame to the main menu's loading,
// Return pressed at the title: what it draws in each phase, what it plays, and that a window on
// the virtual clock draws the same. Every frame is taken as a screenshot and told apart by a few
// sampled pixels, so a phase is found where it is, not at a frame written here. The pictures
// that show each phase are kept under the build folder (startup_program/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

constexpr std::uint32_t kMsPerFrame = 16;
// The title shows from about frame 680 on and its name has settled a second later; Return at
// 840 leaves some seconds of slack for slower logos or longer loading.
constexpr std::uint32_t kReturnFrame = 840;
constexpr std::uint32_t kFrames = kReturnFrame + 32;   // well into the main menu's loading
constexpr std::int32_t kTitleLoaderSteps = 49;


// The colours of the sample art, loosely: each holds for a family of shades, not one value.
bool isWhite(std::uint32_t c) { return red(c) > 235 && green(c) > 235 && blue(c) > 235; }
bool isBlack(std::uint32_t c) { return red(c) < 12 && green(c) < 12 && blue(c) < 12; }
bool isBright(std::uint32_t c) { return red(c) + green(c) + blue(c) > 450; }
bool isInk(std::uint32_t c) { return red(c) < 90 && green(c) < 90 && blue(c) < 90; }
bool isRed(std::uint32_t c) { return red(c) > 140 && green(c) < 90 && blue(c) < 90; }
bool isBlue(std::uint32_t c) { return blue(c) > red(c) + 50 && blue(c) > green(c) + 20; }
bool isOrange(std::uint32_t c) { return red(c) > 200 && green(c) > 90 && green(c) < 180 && blue(c) < 90; }
bool isGold(std::uint32_t c) { return red(c) > 200 && green(c) > 110 && blue(c) < 120; }
// The loading bar's filled part, teal to green; its grey frame and dark track are not.
bool isFill(std::uint32_t c) { return green(c) > 120 && green(c) - std::min(red(c), blue(c)) > 40; }
// The title's hall: dark and blue, never black.
bool isHall(std::uint32_t c) { return blue(c) > red(c) + 10 && blue(c) >= 20 && blue(c) < 110; }

enum class Shows { Other, DeviceLogo, Warning, GameLogo, Loading, Title };

const char* nameOf(Shows s) {
    switch (s) {
    case Shows::DeviceLogo: return "device logo";
    case Shows::Warning: return "warning";
    case Shows::GameLogo: return "game logo";
    case Shows::Loading: return "loading";
    case Shows::Title: return "title";
    default: return "other";
    }
}

bool cornersAre(const Picture& p, bool (*test)(std::uint32_t)) {
    return test(p.at(1, 1)) && test(p.at(p.width - 2, 1)) && test(p.at(1, p.height - 2)) &&
           test(p.at(p.width - 2, p.height - 2));
}

// The warning's red frame runs round the picture: red within 24 pixels of each edge's middle.
bool hasRedFrame(const Picture& p) {
    const int w = p.width, h = p.height;
    return p.count(0, h / 2, 24, h / 2 + 1, isRed) > 0 && p.count(w - 24, h / 2, w, h / 2 + 1, isRed) > 0 &&
           p.count(w / 2, 0, w / 2 + 1, 24, isRed) > 0 && p.count(w / 2, h - 24, w / 2 + 1, h, isRed) > 0;
}

// The rows of the box that hold at least one pixel passing test, as runs of adjacent rows.
int rowBands(const Picture& p, int x0, int y0, int x1, int y1, bool (*test)(std::uint32_t)) {
    int bands = 0;
    bool inBand = false;
    for (int y = y0; y < y1; ++y) {
        const bool any = p.count(x0, y, x1, y + 1, test) > 0;
        if (any && !inBand) ++bands;
        inBand = any;
    }
    return bands;
}

// What one frame shows, measured once so that the pictures need not be kept.
struct FrameView {
    Shows shows = Shows::Other;
    std::size_t hash = 0;       // equal pictures, equal hashes
    int wordmark = 0;           // the device maker's blue wordmark, right of the handheld
    int ball = 0;               // the game logo's orange ball
    int gold = 0;               // the gold name in the upper half (logo and title)
    int prompt = 0;             // bright pixels of the title's blinking prompt at the bottom
    int barPixels = 0;          // the loading bar's filled length
    std::vector<std::string> glyphs;   // the loading picture's number and sign, left to right
};

// The lowest band of bright rows holds the number and its sign: each glyph is a run of
// columns with bright pixels, and its bitmap is its key.
std::vector<std::string> loadingGlyphs(const Picture& p) {
    int bottom = -1, top = -1;
    for (int y = p.height - 1; y >= 0; --y) {
        const bool any = p.count(0, y, p.width, y + 1, isBright) > 0;
        if (any && bottom < 0) bottom = y;
        if (!any && bottom >= 0) {
            top = y + 1;
            break;
        }
    }
    std::vector<std::string> glyphs;
    if (bottom < 0 || top < 0) return glyphs;
    std::string glyph;
    for (int x = 0; x < p.width; ++x) {
        std::string column;
        for (int y = top; y <= bottom; ++y) column += isBright(p.at(x, y)) ? '#' : '.';
        if (column.find('#') != std::string::npos) {
            glyph += column + '|';
        } else if (!glyph.empty()) {
            glyphs.push_back(glyph);
            glyph.clear();
        }
    }
    if (!glyph.empty()) glyphs.push_back(glyph);
    return glyphs;
}

// The pixels in which two glyphs differ, the narrower one taken as blank on its right.
int glyphDistance(const std::string& a, const std::string& b) {
    const std::string& longer = a.size() >= b.size() ? a : b;
    const std::string& shorter = a.size() >= b.size() ? b : a;
    int differ = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        const char other = i < shorter.size() ? shorter[i] : (longer[i] == '|' ? '|' : '.');
        differ += longer[i] != other ? 1 : 0;
    }
    return differ;
}

FrameView viewOf(const Picture& p) {
    FrameView v;
    v.hash = std::hash<std::string>{}(std::string(reinterpret_cast<const char*>(p.rgb.data()), p.rgb.size() * 4));
    const int w = p.width, h = p.height;
    v.wordmark = p.count(120, 0, w, h, isBlue);
    v.ball = p.count(0, 0, w, h, isOrange);
    v.gold = p.count(0, 0, w, h / 2, isGold);
    v.prompt = p.count(0, h * 4 / 5, w, h, isBright);
    for (int y = 0; y < h; ++y) v.barPixels = std::max(v.barPixels, p.count(0, y, w, y + 1, isFill));
    if (hasRedFrame(p)) {
        v.shows = Shows::Warning;
    } else if (cornersAre(p, isWhite)) {
        // Between the wordmark's fade and the ball's entrance the picture is white alone.
        if (v.wordmark >= 150) v.shows = Shows::DeviceLogo;
        else if (v.ball >= 40) v.shows = Shows::GameLogo;
    } else if (cornersAre(p, isBlack)) {
        // The first frames, drawn before the loading scene is there, are black alone.
        if (p.count(0, 0, w, h / 2, isBright) >= 100) {
            v.shows = Shows::Loading;
            v.glyphs = loadingGlyphs(p);
        }
    } else if (cornersAre(p, isHall)) {
        v.shows = Shows::Title;
    }
    return v;
}

std::string shotName(std::uint32_t frame) { return "f" + std::to_string(frame) + ".png"; }

// One phase: a run of adjacent frames that show the same thing, frames [first, last].
struct Phase {
    Shows shows;
    std::uint32_t first;
    std::uint32_t last;
};

std::vector<Phase> phasesOf(const std::vector<FrameView>& frames) {
    std::vector<Phase> phases;
    for (std::uint32_t f = 0; f < frames.size(); ++f) {
        const Shows s = frames[f].shows;
        if (s == Shows::Other) continue;
        if (!phases.empty() && phases.back().shows == s && phases.back().last + 1 == f)
            phases.back().last = f;
        else
            phases.push_back({s, f, f});
    }
    // A frame or two of something else inside a phase (a fade) does not split it.
    std::vector<Phase> merged;
    for (const Phase& p : phases) {
        if (!merged.empty() && merged.back().shows == p.shows)
            merged.back().last = p.last;
        else
            merged.push_back(p);
    }
    return merged;
}

// Whether each 16 ms of a recording holds any sound: entry k for frame k's time.
std::vector<bool> soundingFrames(const WavFile& wav) {
    std::vector<bool> sounding;
    for (std::uint64_t k = 0;; ++k) {
        const std::uint64_t begin = k * kMsPerFrame * wav.rate / 1000, end = (k + 1) * kMsPerFrame * wav.rate / 1000;
        if (end > wav.frames || wav.rate == 0) break;
        bool any = false;
        for (std::uint64_t i = begin * wav.channels; i < end * wav.channels && !any; ++i) any = wav.samples[i] != 0;
        sounding.push_back(any);
    }
    return sounding;
}

// The runs of frames [first, last] that sound.
std::vector<std::pair<std::uint32_t, std::uint32_t>> soundRuns(const std::vector<bool>& sounding) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (std::uint32_t k = 0; k < sounding.size(); ++k) {
        if (!sounding[k]) continue;
        if (!runs.empty() && runs.back().second + 1 == k)
            runs.back().second = k;
        else
            runs.push_back({k, k});
    }
    return runs;
}

class StartUpProgramTest : public SampleProgramTest {
protected:
    StartUpProgramTest() : SampleProgramTest("startup_program") {}
    void SetUp() override {
        SampleProgramTest::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(folder / "shots");
    }

    // Return pressed (and let go a frame later) at returnFrame.
    std::string scriptFor(std::uint32_t returnFrame) {
        const std::filesystem::path script = folder / ("return" + std::to_string(returnFrame) + ".txt");
        std::ofstream(script) << returnFrame << " key Return down\n" << returnFrame + 1 << " key Return up\n";
        return "--script " + script.string() + " --save-dir " + (folder / "save").string();
    }

    // Screenshots of every step-th frame of the run into folder/shots/prefix*.
    std::string shotsEvery(std::uint32_t step, const std::string& prefix) const {
        std::string args;
        for (std::uint32_t f = 0; f < kFrames; f += step)
            args += " --screenshot " + std::to_string(f) + ":" + (folder / "shots" / (prefix + shotName(f))).string();
        return args;
    }

    // Keeps frame's screenshot under the build folder as name.png.
    void keep(std::uint32_t frame, const std::string& name) const {
        keepPicture(folder / "shots" / shotName(frame), name);
    }

};

TEST_F(StartUpProgramTest, FromTheLogosToTheMainMenusLoadingEachPhaseDrawsAndPlaysItsPart) {
    const ProgramResult r = runProgram("--headless --frames " + std::to_string(kFrames) + " --audio-out " +
                                       (folder / "run").string() + " " + scriptFor(kReturnFrame) + shotsEvery(1, ""));
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<FrameView> frames;
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        const Picture p = readPicture(folder / "shots" / shotName(f));
        ASSERT_EQ(p.width, 320) << "frame " << f;
        ASSERT_EQ(p.height, 240);
        frames.push_back(viewOf(p));
    }

    // The phases in their order, and nothing else between them.
    const std::vector<Phase> phases = phasesOf(frames);
    const Shows order[] = {Shows::DeviceLogo, Shows::Warning, Shows::GameLogo, Shows::Loading, Shows::Title, Shows::Loading};
    std::string seen;
    for (const Phase& p : phases)
        seen += std::string(nameOf(p.shows)) + " " + std::to_string(p.first) + "-" + std::to_string(p.last) + "; ";
    ASSERT_EQ(phases.size(), std::size(order)) << seen;
    for (std::size_t i = 0; i < std::size(order); ++i) ASSERT_EQ(phases[i].shows, order[i]) << seen;
    const Phase& deviceLogo = phases[0];
    const Phase& warning = phases[1];
    const Phase& gameLogo = phases[2];
    const Phase& titleLoading = phases[3];
    const Phase& title = phases[4];
    const Phase& menuLoading = phases[5];
    ASSERT_LT(title.first + 60, kReturnFrame) << "the title came too late for Return at frame " << kReturnFrame << ": " << seen;

    {
        SCOPED_TRACE("the device maker's logo: the wordmark beside the handheld");
        std::uint32_t best = deviceLogo.first;
        for (std::uint32_t f = deviceLogo.first; f <= deviceLogo.last; ++f)
            if (frames[f].wordmark > frames[best].wordmark) best = f;
        const Picture p = readPicture(folder / "shots" / shotName(best));
        EXPECT_GE(p.count(120, 80, 320, 160, isBlue), 300) << "frame " << best;
        EXPECT_GE(p.count(0, 40, 120, 200, isInk), 200) << "the handheld's outline, frame " << best;
        keep(best, "device_logo");
    }
    {
        SCOPED_TRACE("the warning: one still picture for just over two seconds");
        for (std::uint32_t f = warning.first; f <= warning.last; ++f)
            EXPECT_EQ(frames[f].hash, frames[warning.first].hash) << "frame " << f << " is not the first picture";
        const std::uint32_t shownMs = (warning.last + 1 - warning.first) * kMsPerFrame;
        EXPECT_GT(shownMs, 2000u);
        // It ends at the first logic step past 2000 ms; steps come at most three frames apart.
        EXPECT_LE(shownMs, 2000u + 3 * kMsPerFrame);
        const Picture p = readPicture(folder / "shots" / shotName(warning.first));
        EXPECT_GE(p.count(24, 18, 296, 70, isRed), 150) << "the word WARNING under the frame's top";
        EXPECT_GE(rowBands(p, 24, 74, 296, 222, isInk), 6) << "lines of advice";
        EXPECT_GE(p.count(24, 74, 296, 222, isInk), 1500) << "lines of advice";
        keep(warning.first, "warning");
    }
    std::uint32_t wordShown = 0;   // the first frame of the game logo with its name at full size
    {
        SCOPED_TRACE("the game logo: the ball, then the name");
        for (std::uint32_t f = gameLogo.first; f <= gameLogo.last && wordShown == 0; ++f)
            if (frames[f].gold >= 1000) wordShown = f;
        ASSERT_NE(wordShown, 0u) << "the name never showed in frames " << gameLogo.first << "-" << gameLogo.last;
        EXPECT_LT(frames[gameLogo.first].gold, 1000) << "the ball comes first";
        keep(gameLogo.last, "logo");
    }
    {
        SCOPED_TRACE("the title's loading: one picture a step, the bar and the digits agree");
        int fullBar = 0;
        for (std::uint32_t f = titleLoading.first; f <= titleLoading.last; ++f) fullBar = std::max(fullBar, frames[f].barPixels);
        ASSERT_GE(fullBar, 100);
        EXPECT_EQ(frames[titleLoading.first].barPixels, 0);
        // The digits are read with glyphs learnt from the bar: each digit's first glyph is its
        // template, and every later glyph must be nearest to the template of the digit its
        // bar says. A glyph may differ from its template by a few edge pixels, where the
        // sprite's place rounds differently.
        ASSERT_FALSE(frames[titleLoading.first].glyphs.empty());
        std::map<char, std::string> templateOf;
        std::vector<int> drawn;   // each step's percentage, once
        std::map<int, std::uint32_t> frameOf;
        for (std::uint32_t f = titleLoading.first; f <= titleLoading.last; ++f) {
            const FrameView& v = frames[f];
            const int percent = (v.barPixels * 100 + fullBar / 2) / fullBar;
            const std::string text = std::to_string(percent);
            ASSERT_EQ(v.glyphs.size(), text.size() + 1) << "frame " << f << ": the bar shows " << percent << " %";
            const std::string& sign = frames[titleLoading.first].glyphs.back();
            EXPECT_LE(glyphDistance(v.glyphs.back(), sign) * 8, static_cast<int>(sign.size())) << "frame " << f << ": the sign";
            for (std::size_t i = 0; i < text.size(); ++i) {
                const std::string& glyph = v.glyphs[i];
                const std::string& own = templateOf.emplace(text[i], glyph).first->second;
                EXPECT_LE(glyphDistance(glyph, own) * 8, static_cast<int>(glyph.size()))
                    << "frame " << f << ": digit " << i << " is no " << text[i] << " at " << percent << " %";
                for (const auto& [digit, other] : templateOf) {
                    if (digit == text[i]) continue;
                    EXPECT_LT(glyphDistance(glyph, own), glyphDistance(glyph, other))
                        << "frame " << f << ": digit " << i << " looks like " << digit << " at " << percent << " %";
                }
            }
            if (drawn.empty() || drawn.back() != percent) {
                drawn.push_back(percent);
                frameOf[percent] = f;
            }
        }
        std::vector<int> steps;
        for (std::int32_t k = 0; k < kTitleLoaderSteps; ++k) steps.push_back(k * 100 / (kTitleLoaderSteps - 1));
        EXPECT_EQ(drawn, steps);
        EXPECT_EQ(templateOf.size(), 10u) << "every digit appears";
        if (frameOf.count(0) != 0) keep(frameOf[0], "loading_000");
        if (frameOf.count(50) != 0) keep(frameOf[50], "loading_050");
        if (frameOf.count(100) != 0) keep(frameOf[100], "loading_100");
    }
    {
        SCOPED_TRACE("the title: the gold name, the blinking prompt, until Return");
        EXPECT_GE(title.last + 2, kReturnFrame);
        EXPECT_LE(title.last, kReturnFrame);
        EXPECT_GE(frames[kReturnFrame - 1].gold, 600) << "the name settled";
        int on = 0, off = 0;
        for (std::uint32_t f = title.first; f <= title.last; ++f) {
            on += frames[f].prompt >= 200 ? 1 : 0;
            off += frames[f].prompt < 20 ? 1 : 0;
        }
        EXPECT_GT(on, 30) << "frames with the prompt";
        EXPECT_GT(off, 10) << "frames between its blinks";
        std::uint32_t shown = title.last;
        while (shown > title.first && frames[shown].prompt < 200) --shown;
        keep(shown, "title");
    }
    {
        SCOPED_TRACE("the main menu's loading, right after Return");
        EXPECT_LE(menuLoading.first, kReturnFrame + 2);
        EXPECT_EQ(frames[menuLoading.first].barPixels, 0);
        EXPECT_GT(frames[menuLoading.last].barPixels, 0) << "it goes on";
        keep(menuLoading.first, "menu_loading");
    }

    // The sound: the jingle once, in the logo's third phase, as the name appears; the title's
    // music from its first frame; "select" at Return until the step that leaves the title.
    const WavFile effectsWav = readWav(folder / "run-effects.wav");
    const WavFile musicWav = readWav(folder / "run-music.wav");
    const std::vector<bool> effects = soundingFrames(effectsWav), music = soundingFrames(musicWav);
    ASSERT_EQ(effects.size(), kFrames);
    ASSERT_EQ(music.size(), kFrames);
    const auto effectRuns = soundRuns(effects);
    ASSERT_GE(effectRuns.size(), 1u);
    const auto [jingleFirst, jingleLast] = effectRuns[0];
    EXPECT_GE(jingleFirst, gameLogo.first);
    EXPECT_LE(jingleFirst, wordShown);
    EXPECT_LE(wordShown, jingleFirst + 8) << "the jingle plays as the name pops in";
    // Heard once, whole: as long as the file, and nothing more until Return.
    FileSystem::setDataFolder(sampleData());
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    std::string logoBytes(static_cast<std::size_t>(std::max<std::int64_t>(FileStream::sizeOf("logo.wav"), 0)), '\0');
    FileStream* logo = FileStream::open("logo.wav", "rb", 0);
    ASSERT_NE(logo, nullptr);
    logo->read(logoBytes.data(), 1, logoBytes.size());
    FileStream::close(logo);
    const WavFile jingle = parseWav(logoBytes);
    ASSERT_GT(jingle.rate, 0u);
    const std::uint32_t jingleFrames = jingle.frames * 1000 / jingle.rate / kMsPerFrame;
    EXPECT_LE(jingleLast - jingleFirst + 1, jingleFrames + 2);
    EXPECT_GE(jingleLast - jingleFirst + 1, jingleFrames * 9 / 10);
    for (std::uint32_t f = jingleLast + 1; f < kReturnFrame; ++f) ASSERT_FALSE(effects[f]) << "an effect at frame " << f;
    // The music: silent until the title, then sounding all the while it shows.
    for (std::uint32_t f = 0; f + 1 < title.first; ++f) ASSERT_FALSE(music[f]) << "music at frame " << f;
    int musicFrames = 0;
    for (std::uint32_t f = title.first + 1; f + 1 < kReturnFrame; ++f) musicFrames += music[f] ? 1 : 0;
    EXPECT_GE(musicFrames * 100, static_cast<int>(kReturnFrame - title.first - 2) * 98);
    EXPECT_TRUE(music[kReturnFrame - 2]);

    // "select" is heard from Return to the next logic step, which leaves the title and stops all
    // sound. When that step falls in Return's own frame nothing of it is heard, so a second run
    // presses Return a frame later: two frames in a row never both run a step.
    bool selectHeard = false;
    for (const std::uint32_t returnFrame : {kReturnFrame, kReturnFrame + 1}) {
        SCOPED_TRACE("Return at frame " + std::to_string(returnFrame));
        std::vector<bool> e = effects, m = music;
        if (returnFrame != kReturnFrame) {
            const ProgramResult again = runProgram("--headless --frames " + std::to_string(kFrames) + " --audio-out " +
                                                   (folder / "again").string() + " " + scriptFor(returnFrame));
            ASSERT_EQ(again.status, 0) << again.output;
            e = soundingFrames(readWav(folder / "again-effects.wav"));
            m = soundingFrames(readWav(folder / "again-music.wav"));
            ASSERT_EQ(e.size(), kFrames);
        }
        for (std::uint32_t f = jingleLast + 1; f < returnFrame; ++f) ASSERT_FALSE(e[f]) << "an effect at frame " << f;
        selectHeard = selectHeard || e[returnFrame];
        for (std::uint32_t f = returnFrame + 1; f < kFrames; ++f) EXPECT_FALSE(e[f]) << "an effect still at frame " << f;
        // The music stream is fed once per logic step, so what it had been given may still
        // play out in the frame of the step that leaves the title.
        for (std::uint32_t f = returnFrame + 2; f < kFrames; ++f) EXPECT_FALSE(m[f]) << "music still at frame " << f;
    }
    EXPECT_TRUE(selectHeard);
}

TEST_F(StartUpProgramTest, AWindowOnTheVirtualClockDrawsWhatAHeadlessRunDraws) {
    VirtualDesktop desktop;
    if (desktop.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    // Every third frame: each logic step of the logo and the title moves something, and
    // every loading picture stays at least three frames.
    const std::string common = "--frames " + std::to_string(kFrames) + " --ms-per-frame " + std::to_string(kMsPerFrame) +
                               " " + scriptFor(kReturnFrame);
    const ProgramResult headless = runProgram("--headless " + common + shotsEvery(3, "headless_"));
    ASSERT_EQ(headless.status, 0) << headless.output;
    const ProgramResult window = runProgram("--scale 1 " + common + shotsEvery(3, "window_"),
                                            "DISPLAY=" + desktop.display() + " SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(window.status, 0) << window.output;
    int differing = 0;
    for (std::uint32_t f = 0; f < kFrames; f += 3) {
        const Picture a = readPicture(folder / "shots" / ("headless_" + shotName(f)));
        const Picture b = readPicture(folder / "shots" / ("window_" + shotName(f)));
        ASSERT_EQ(a.width, 320) << "frame " << f;
        ASSERT_EQ(b.width, 320) << "frame " << f;
        if (a.rgb != b.rgb && ++differing <= 5) ADD_FAILURE() << "frame " << f << " differs in the window";
    }
    EXPECT_EQ(differing, 0);
    keepPicture(folder / "shots" / ("window_" + shotName((kReturnFrame - 1) / 3 * 3)), "window_title");
}

}  // namespace
