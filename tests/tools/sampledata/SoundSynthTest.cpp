// The sound makers called directly: the same sounds in every process, the finishing step on
// awkward signals, and the voice's pitch as the pitch measure of the suite sees it.
#include "tools/sampledata/SampleSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SoundAnalysis.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "tools/sampledata/FormantVoice.h"
#include "tools/sampledata/Synth.h"

namespace {

std::vector<std::int16_t> builtSamples(const std::string& file) {
    FileStream* f = FileStream::open(file.c_str(), "rb", kSourceArchive);
    if (f == nullptr) return {};
    std::string bytes(static_cast<std::size_t>(FileStream::sizeOf(file.c_str())), '\0');
    bytes.resize(f->read(bytes.data(), 1, bytes.size()));
    FileStream::close(f);
    return parseWav(bytes).samples;
}

TEST(SoundSynthTest, EveryCallMakesTheSoundsTheBuildStored) {
    const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
    if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA is not set (run under ctest)";
    FileSystem::setDataFolder(folder);
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    ASSERT_TRUE(FileSystem::mountArchive("orloscreens.cfl"));
    // Another process, at another time, made the archives: equal samples mean nothing reads a
    // clock, an address or a shared random source.
    std::vector<SampleSound> made = soundEffects();
    const std::vector<SampleSound> voices = characterVoices();
    made.insert(made.end(), voices.begin(), voices.end());
    EXPECT_EQ(made.size(), 114u);
    for (const SampleSound& s : made) EXPECT_EQ(s.samples, builtSamples(s.fileName)) << s.fileName;
    // And a second call in this process repeats the first.
    const std::vector<SampleSound> again = soundEffects();
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].samples, made[i].samples) << again[i].fileName;
    FileSystem::unmountAll();
    FileSystem::setDataFolder("");
}

TEST(SoundSynthTest, FinishNormalisesAndFadesAnySignal) {
    const double target = 32767.0 * std::pow(10.0, synth::kPeakDbfs / 20.0);
    struct Case {
        const char* what;
        std::vector<double> signal;
        bool silent;
    };
    std::vector<double> sine(2205);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = 40.0 * std::sin(0.3 * static_cast<double>(i));
    std::vector<double> offset(2205, 0.25);   // all DC: only the edges of the high pass remain
    const Case cases[] = {
        {"empty", {}, true},
        {"one sample", {0.5}, true},   // faded away entirely: both fades cover it
        {"shorter than the two fades", std::vector<double>(150, -0.7), false},
        {"silence", std::vector<double>(2205, 0.0), true},
        {"loud sine", sine, false},
        {"constant offset", offset, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::int16_t> out = synth::finish(c.signal);
        ASSERT_EQ(out.size(), c.signal.size()) << c.what;
        if (out.empty()) continue;
        EXPECT_EQ(out.front(), 0) << c.what;
        EXPECT_EQ(out.back(), 0) << c.what;
        const std::int32_t peak = edgePeak(out, out.size(), false);
        if (c.silent) {
            EXPECT_EQ(peak, 0) << c.what;
        } else {
            EXPECT_NEAR(peak, target, 1.0) << c.what;
        }
    }
}

TEST(SoundSynthTest, TheVoiceSpeaksAtItsPitchAsTheSuiteMeasuresIt) {
    // A steady vowel at a known pitch must measure as that pitch, for the lowest and the highest
    // voice and for "ee", whose first resonance sits near the low voice's second harmonic.
    struct Case {
        double hz;
        char vowel;
        double formantScale;
    };
    const Case cases[] = {{165.0, 'a', 1.0}, {165.0, 'i', 1.0}, {392.0, 'u', 1.24}, {392.0, 'e', 1.24}, {277.0, 'o', 1.16}};
    for (const Case& c : cases) {
        synth::Speaker who;
        who.basePitchHz = c.hz;
        who.formantScale = c.formantScale;
        synth::VoiceLine line;
        line.seconds = 0.5;
        line.syllables[0] = {synth::Onset::None, c.vowel, 1.0};
        const std::vector<double> track = pitchTrack(synth::finish(synth::speak(who, line)), synth::kSampleRate);
        ASSERT_GE(track.size(), 10u) << c.hz << " " << c.vowel;
        EXPECT_NEAR(median(track), c.hz, 0.02 * c.hz) << c.vowel;
    }
}

}  // namespace
