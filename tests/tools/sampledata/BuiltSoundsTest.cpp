// The sounds of the built sample data, read back from its two archives as the game reads them:
// every file under its exact name and in its archive, its format, levels, clean ends, length,
// that no two are alike, and that each character speaks in its own pitch band with the
// melody its kind of line asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SoundAnalysis.h"
#include "framework/audio/SoundBank.h"
#include "framework/math/Fixed.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/AudioSample.h"
#include "platform/EngineCore.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "testing/EngineTest.h"

namespace {

constexpr std::int32_t kRate = 22050;

// The effects as the game names them: (sample name, file), the order of registration, with
// the one file two names share.
struct EffectName {
    const char* name;
    const char* file;
};
const EffectName kEffectNames[] = {
    {"logo", "logo.wav"},           {"bound", "hit_nomal.wav"},     {"hit", "hit_drave.wav"},
    {"hit_smash", "hit_smash.wav"}, {"hit_skill00", "hit_skill00.wav"}, {"hit_skill01", "hit_skill01.wav"},
    {"hit_skill02", "hit_skill02.wav"}, {"hit_skill03", "hit_skill03.wav"}, {"hit_skill04", "hit_skill04.wav"},
    {"hit_skill05", "hit_skill05.wav"}, {"change", "button_move.wav"}, {"select", "button_select.wav"},
    {"cannon", "canon.wav"},        {"clap", "win_clap.wav"},       {"you_win", "you_win.wav"},
    {"you_lose", "you_lose.wav"},   {"continue", "continue.wav"},   {"game_over", "game_over.wav"},
    {"win_clap", "win_clap.wav"},   {"score", "score.wav"},         {"boo", "boo.wav"},
    {"block", "block.wav"},         {"fire", "fire.wav"},           {"water_wave", "water_wave.wav"},
    {"vs_bg", "vs.wav"},
};

// Each effect file and how long it may last, for what it is.
struct EffectLength {
    const char* file;
    double minS, maxS;
};
const EffectLength kEffectLengths[] = {
    {"logo.wav", 1.0, 3.0},       {"hit_nomal.wav", 0.05, 0.25}, {"hit_drave.wav", 0.08, 0.3},
    {"hit_smash.wav", 0.15, 0.6}, {"hit_skill00.wav", 0.4, 1.2}, {"hit_skill01.wav", 0.4, 1.2},
    {"hit_skill02.wav", 0.4, 1.2}, {"hit_skill03.wav", 0.4, 1.2}, {"hit_skill04.wav", 0.4, 1.2},
    {"hit_skill05.wav", 0.4, 1.2}, {"button_move.wav", 0.04, 0.2}, {"button_select.wav", 0.1, 0.4},
    {"canon.wav", 0.2, 1.0},      {"win_clap.wav", 1.5, 4.0},     {"you_win.wav", 1.0, 3.0},
    {"you_lose.wav", 1.0, 3.0},   {"continue.wav", 0.5, 2.0},     {"game_over.wav", 1.0, 3.5},
    // The roll repeats whenever the sound has ended while the point is still shown (2 s).
    {"score.wav", 2.0, 2.0},      {"boo.wav", 1.0, 3.0},          {"block.wav", 0.1, 0.5},
    {"fire.wav", 1.0, 4.0},       {"water_wave.wav", 1.5, 5.0},   {"vs.wav", 0.5, 2.5},
    {"fx.wav", 0.2, 1.0},
};

// The characters as their voice files spell them, the variants of each category 1-6, and
// the band each one's voice must stay in: neighbouring bands meet, they do not overlap.
struct Voicer {
    const char* name;
    int variants[6];
    double lowHz, highHz;
};
const Voicer kVoicers[] = {
    {"Irish", {3, 3, 2, 1, 2, 3}, 150.0, 180.0},     {"Cowgirl", {3, 3, 1, 1, 2, 1}, 213.0, 253.0},
    {"Foxy", {5, 4, 2, 3, 2, 2}, 253.0, 302.0},      {"BunnyGirl", {3, 2, 2, 1, 1, 3}, 360.0, 430.0},
    {"Brazilian", {5, 4, 2, 2, 1, 2}, 180.0, 213.0}, {"Japanese", {4, 4, 1, 2, 4, 3}, 302.0, 360.0},
};

// How long a line of each category lasts: cheers, sighs, the long battle cry, the short shout.
const double kVoiceLengthS[6][2] = {{0.4, 1.0}, {0.4, 1.0}, {0.6, 1.2}, {0.6, 1.2}, {1.1, 2.0}, {0.15, 0.45}};

struct Voice {
    std::string file;
    int character = 0;   // index into kVoicers
    int category = 1;
};

std::vector<Voice> expectedVoices() {
    std::vector<Voice> voices;
    for (int c = 0; c < 6; ++c) {
        for (int category = 1; category <= 6; ++category) {
            for (int v = 0; v < kVoicers[c].variants[category - 1]; ++v) {
                char name[40];
                std::snprintf(name, sizeof name, "%s%02d%c.wav", kVoicers[c].name, category, 'a' + v);
                voices.push_back({name, c, category});
            }
        }
    }
    return voices;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct BuiltSound {
    std::string archive;
    WavFile wav;
};

// The built data, read once for the whole suite: the archives' member names and every WAV
// file in them, read through the platform's file layer from the mounted archives.
struct BuiltData {
    bool present = false;
    std::vector<std::string> dataMembers;
    std::vector<std::string> screenMembers;
    std::map<std::string, BuiltSound> sounds;   // by exact file name
};

std::string readMember(const std::string& name) {
    FileStream* f = FileStream::open(name.c_str(), "rb", kSourceArchive);
    if (f == nullptr) return {};
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, FileStream::sizeOf(name.c_str()))), '\0');
    const std::size_t got = f->read(bytes.data(), 1, bytes.size());
    FileStream::close(f);
    bytes.resize(got);
    return bytes;
}

const BuiltData& builtData() {
    static const BuiltData data = [] {
        BuiltData d;
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') return d;
        d.present = true;
        d.dataMembers = zipMemberNames(readFile(std::string(folder) + "/data_320.cfl"));
        d.screenMembers = zipMemberNames(readFile(std::string(folder) + "/orloscreens.cfl"));
        FileSystem::setDataFolder(folder);
        FileSystem::mountArchive("data_320.cfl");
        FileSystem::mountArchive("orloscreens.cfl");
        const std::pair<const char*, const std::vector<std::string>*> archives[] = {
            {"data_320.cfl", &d.dataMembers}, {"orloscreens.cfl", &d.screenMembers}};
        for (const auto& [archive, members] : archives) {
            for (const std::string& m : *members) {
                if (m.size() > 4 && m.compare(m.size() - 4, 4, ".wav") == 0)
                    d.sounds[m] = {archive, parseWav(readMember(m))};
            }
        }
        FileSystem::unmountAll();
        FileSystem::setDataFolder("");
        return d;
    }();
    return data;
}

class BuiltSoundsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!builtData().present) GTEST_SKIP() << "RALLUX_SAMPLE_DATA is not set (run under ctest)";
    }

    static const BuiltData& data() { return builtData(); }

    // Every WAV of both archives with its file name.
    struct Entry {
        std::string file;
        const WavFile* wav;
    };
    static std::vector<Entry> all() {
        std::vector<Entry> out;
        for (const auto& [file, sound] : data().sounds) out.push_back({file, &sound.wav});
        return out;
    }
};

TEST_F(BuiltSoundsTest, EveryWavIsInItsArchiveUnderItsExactName) {
    std::set<std::string> wantData;
    for (const EffectLength& e : kEffectLengths)
        if (std::string(e.file) != "fx.wav") wantData.insert(e.file);
    for (const Voice& v : expectedVoices()) wantData.insert(v.file);
    ASSERT_EQ(wantData.size(), 24u + 89u);

    auto wavsOf = [](const std::vector<std::string>& members) {
        std::set<std::string> wavs;
        for (const std::string& m : members)
            if (m.size() > 4 && m.compare(m.size() - 4, 4, ".wav") == 0) wavs.insert(m);
        return wavs;
    };
    // Compared as sets of exact strings: "irish01a.wav" or "Irish01A.wav" would be a miss and
    // an extra, however the platform looks names up.
    EXPECT_EQ(wavsOf(data().dataMembers), wantData);
    EXPECT_EQ(wavsOf(data().screenMembers), std::set<std::string>{"fx.wav"});
    EXPECT_EQ(data().sounds.size(), 114u);
}

TEST_F(BuiltSoundsTest, EveryWavIsMonoSixteenBitAt22050AndLoads) {
    FileSystem::setDataFolder(std::getenv("RALLUX_SAMPLE_DATA"));
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    ASSERT_TRUE(FileSystem::mountArchive("orloscreens.cfl"));
    AudioOutput::useNull();
    AudioMixer::reset();
    for (const Entry& e : all()) {
        const WavFile& w = *e.wav;
        ASSERT_TRUE(w.valid) << e.file;
        EXPECT_EQ(w.format, 1) << e.file;
        EXPECT_EQ(w.channels, 1) << e.file;
        EXPECT_EQ(w.rate, kRate) << e.file;
        EXPECT_EQ(w.bits, 16) << e.file;
        AudioSample* sample = AudioSample::loadWav(e.file.c_str());
        ASSERT_NE(sample, nullptr) << e.file;
        EXPECT_EQ(sample->frameCount(), static_cast<std::int32_t>(w.samples.size())) << e.file;
        delete sample;
    }
    AudioMixer::reset();
    FileSystem::unmountAll();
    FileSystem::setDataFolder("");
}

TEST_F(BuiltSoundsTest, EveryEffectAndVoiceRegistersWithASoundBank) {
    EngineCore::reset();   // before mounting: a reset also unmounts
    FileSystem::setDataFolder(std::getenv("RALLUX_SAMPLE_DATA"));
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    AudioOutput::useNull();
    AudioMixer::reset();
    {
        SoundBank effects;
        ASSERT_TRUE(effects.init(64, nullptr));
        for (const EffectName& e : kEffectNames) EXPECT_GE(effects.loadSample(e.name, e.file), 0) << e.name;
        // "clap" and "win_clap" share their file: one sample, two names.
        EXPECT_EQ(effects.sampleCount(), 25);
        effects.shutdown();

        // A match registers two characters' voices at most; here each one alone, named as
        // the game names them (the file name without ".wav").
        for (int c = 0; c < 6; ++c) {
            SoundBank voices;
            ASSERT_TRUE(voices.init(64, nullptr));
            for (const Voice& v : expectedVoices()) {
                if (v.character != c) continue;
                const std::string name = v.file.substr(0, v.file.size() - 4);
                EXPECT_GE(voices.loadSample(name.c_str(), v.file.c_str()), 0) << v.file;
            }
            voices.shutdown();
        }
    }
    AudioMixer::reset();
    EngineCore::reset();
    FileSystem::setDataFolder("");
}

TEST_F(BuiltSoundsTest, LevelsPeakNearMinusThreeAndNoneIsFaint) {
    for (const Entry& e : all()) {
        const double peak = peakDbfs(e.wav->samples);
        EXPECT_GE(peak, -12.0) << e.file;
        EXPECT_LE(peak, -1.0) << e.file;
        EXPECT_GT(rmsDbfs(e.wav->samples), -35.0) << e.file;
    }
}

TEST_F(BuiltSoundsTest, EndsFadeToSilenceSoNothingClicks) {
    const std::size_t halfMs = kRate / 2000;
    for (const Entry& e : all()) {
        const std::vector<std::int16_t>& s = e.wav->samples;
        ASSERT_GT(s.size(), 2 * halfMs) << e.file;
        // The first and last values are below -40 dBFS and the first and last half
        // millisecond below -20 dBFS, even where the sound is at its loudest right after:
        // a struck ball starts at once, but never with a step.
        EXPECT_LE(std::abs(s.front()), 328) << e.file;
        EXPECT_LE(std::abs(s.back()), 328) << e.file;
        EXPECT_LE(edgePeak(s, halfMs, false), 3277) << e.file;
        EXPECT_LE(edgePeak(s, halfMs, true), 3277) << e.file;
    }
}

TEST_F(BuiltSoundsTest, LengthsFitWhatEachSoundIs) {
    for (const EffectLength& e : kEffectLengths) {
        const auto found = data().sounds.find(e.file);
        ASSERT_NE(found, data().sounds.end()) << e.file;
        const double seconds = static_cast<double>(found->second.wav.samples.size()) / kRate;
        EXPECT_GE(seconds, e.minS) << e.file;
        EXPECT_LE(seconds, e.maxS) << e.file;
    }
    for (const Voice& v : expectedVoices()) {
        const auto found = data().sounds.find(v.file);
        ASSERT_NE(found, data().sounds.end()) << v.file;
        const double seconds = static_cast<double>(found->second.wav.samples.size()) / kRate;
        EXPECT_GE(seconds, kVoiceLengthS[v.category - 1][0]) << v.file;
        EXPECT_LE(seconds, kVoiceLengthS[v.category - 1][1]) << v.file;
    }
}

TEST_F(BuiltSoundsTest, NoTwoSoundsAreAlike) {
    // Not a copy, and not a copy at another level or with a little changed: unrelated sounds
    // correlate near 0, a copy at any gain 1.
    const std::vector<Entry> sounds = all();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        for (std::size_t j = i + 1; j < sounds.size(); ++j) {
            EXPECT_NE(sounds[i].wav->samples, sounds[j].wav->samples) << sounds[i].file << " " << sounds[j].file;
            EXPECT_LT(similarity(sounds[i].wav->samples, sounds[j].wav->samples), 0.8) << sounds[i].file << " " << sounds[j].file;
        }
    }
}

TEST_F(BuiltSoundsTest, EachCharacterSpeaksInItsOwnPitchBand) {
    for (const Voice& v : expectedVoices()) {
        const auto found = data().sounds.find(v.file);
        ASSERT_NE(found, data().sounds.end()) << v.file;
        const std::vector<double> track = pitchTrack(found->second.wav.samples, kRate);
        ASSERT_GE(track.size(), 5u) << v.file << ": too few voiced frames";
        const double hz = median(track);
        EXPECT_GE(hz, kVoicers[v.character].lowHz) << v.file;
        EXPECT_LT(hz, kVoicers[v.character].highHz) << v.file;
    }
}

TEST_F(BuiltSoundsTest, CheersRiseAndSighsFall) {
    for (const Voice& v : expectedVoices()) {
        if (v.category > 4) continue;
        const std::vector<double> track = pitchTrack(data().sounds.at(v.file).wav.samples, kRate);
        ASSERT_GE(track.size(), 6u) << v.file;
        const std::size_t third = track.size() / 3;
        const double early = median(std::vector<double>(track.begin(), track.begin() + static_cast<std::ptrdiff_t>(third)));
        const double late = median(std::vector<double>(track.end() - static_cast<std::ptrdiff_t>(third), track.end()));
        if (v.category <= 2)
            EXPECT_GT(late, 1.1 * early) << v.file << " should rise";
        else
            EXPECT_LT(late * 1.1, early) << v.file << " should fall";
    }
}

}  // namespace
