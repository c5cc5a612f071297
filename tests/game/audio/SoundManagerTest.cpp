// The sound manager on the null mixer: effects and voices registered and played by name, the
// characters' voice sets and their random variants, the master volumes, pause and resume, and
// the music it starts, seen through the log of the decoder's requests.
#include "game/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/audio/SoundResource.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Mp3Device.h"
#include "platform/Platform.h"
#include "platform/RandomState.h"
#include "testing/EngineTest.h"
#include "testing/Mp3Encoder.h"
#include "testing/RecordingDeviceTap.h"
#include "testing/WavWriter.h"

namespace {

using Request = RecordingDeviceTap::Request;

constexpr std::int32_t kRate = 22050;
constexpr std::uint32_t kStepMs = 40;
// Fixed point with 16 fraction bits: 1.0 has the raw value 0x10000.
const Fixed kFull = Fixed::fromInt(1);

// The cast and the variants recorded for each voice category 1 to 6, written out once more
// so that a slip in the manager's own tables shows.
const char* const kNames[6] = {"Irish", "Cowgirl", "Foxy", "BunnyGirl", "Brazilian", "Japanese"};
// Rows are characters from 0, columns are categories less one. The rows add up to 14, 11, 18, 12,
// 16 and 18, in all the 89 recordings that the tests below count on.
constexpr std::int32_t kCounts[6][6] = {
    {3, 3, 2, 1, 2, 3}, {3, 3, 1, 1, 2, 1}, {5, 4, 2, 3, 2, 2},
    {3, 2, 2, 1, 1, 3}, {5, 4, 2, 2, 1, 2}, {4, 4, 1, 2, 4, 3},
};

// Character and variant count from 0 but the category from 1, so voiceOf(2, 1, 4) is "Foxy01e".
// The category takes two digits, which the prefix check of the voice name test depends on.
std::string voiceOf(int character, int category, int variant) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d%c", kNames[character], category, 'a' + variant);
    return text;
}

// The voice names a set registers, in order: the point voices, then the special shot's,
// then the smash's.
std::vector<std::string> namesOfSet(int character, std::uint32_t voiceSet) {
    // Bit 1 stands for categories 1 to 4, bit 4 for category 5 and bit 2 for category 6. Bit 4 is
    // tested before bit 2 to keep the categories rising: set 6 of character 2 gives 05a, 05b, 06a,
    // 06b. Higher bits add nothing.
    std::vector<int> categories;
    if (voiceSet & 1u) categories.insert(categories.end(), {1, 2, 3, 4});
    if (voiceSet & 4u) categories.push_back(5);
    if (voiceSet & 2u) categories.push_back(6);
    std::vector<std::string> names;
    for (int category : categories)
        for (int v = 0; v < kCounts[character][category - 1]; ++v) names.push_back(voiceOf(character, category, v));
    return names;
}

// How a bank's resource remembers its file: the name plus ".wav", lower-cased.
std::string fileKey(const std::string& name) {
    std::string key = name + ".wav";
    // The cast to unsigned char is required by tolower(), whose behaviour is undefined for a
    // negative char.
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

// A failed encoding comes back as an empty string, which the size checks in SetUp() turn into a
// failed test.
std::string mp3Of(std::int32_t frames, double hz) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames));
    for (std::int32_t i = 0; i < frames; ++i)
        pcm[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(10000.0 * std::sin(i * 2.0 * 3.14159265 * hz / kRate));
    std::vector<unsigned char> mp3;
    if (!encodeMp3(pcm, 1, kRate, 64, mp3)) return {};
    return std::string(mp3.begin(), mp3.end());
}
// Half a second, well under one chunk.
const std::string& shortMusic() {
    // Built at the first use and shared by all tests, since each of them writes the file anew in
    // SetUp().
    static const std::string s_bytes = mp3Of(kRate / 2, 440.0);
    return s_bytes;
}
// Five seconds, over one chunk of the manager's 32 KiB.
const std::string& longMusic() {
    static const std::string s_bytes = mp3Of(kRate * 5, 330.0);
    return s_bytes;
}


// The clock moves only when a test moves it, so sounds last exactly as long as their files say.
// Members are destroyed in reverse order: the manager goes first, while the random state it draws
// from and the tap still exist.
class SoundManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setTickMs(1000);
        // As many mixer channels as a bank has voices, so a bank's pool is what runs out.
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        // The manager takes this state by reference in init() and draws from it, so a test can
        // reseed it or compare it later and see the manager's own draws. The fixed seed makes the
        // variants the same on each run.
        RandomState::seed(m_random, 12345);
        // Both sounds hold one constant sample value, which lets a test read the volume off a
        // single output sample. The lengths matter too: 150 ms is past the end of the first and
        // well inside the second.
        writeWav("hit.wav", 100, 8000);
        writeWav("cheer.wav", 1000, 8000);
        ASSERT_FALSE(shortMusic().empty());
        // More than one 32 KiB chunk, so that the second chunk of a start carries data.
        ASSERT_GT(longMusic().size(), 32768u);
        ASSERT_TRUE(m_data.write("short.mp3", shortMusic()));
        ASSERT_TRUE(m_data.write("long.mp3", longMusic()));
    }
    void TearDown() override { m_sound.release(); }

    void writeWav(const std::string& name, std::int32_t ms, std::int16_t value) {
        // Multiplying before dividing keeps the fraction of a second: 20 ms give 22050 * 20 / 1000
        // = 441 frames.
        const std::vector<std::int16_t> frames(static_cast<std::size_t>(kRate * ms / 1000), value);
        ASSERT_TRUE(m_data.write(name, wavBytes16(frames, 1, kRate)));
    }
    // Every recorded voice, 20 ms each.
    void writeAllVoices() {
        for (int c = 0; c < 6; ++c)
            for (int k = 1; k <= 6; ++k)
                for (int v = 0; v < kCounts[c][k - 1]; ++v) writeWav(voiceOf(c, k, v) + ".wav", 20, 1000);
    }
    // Moves the clock without calling the manager, so a sound can be over while its slot in the
    // bank is still taken.
    static void advanceMs(std::uint32_t ms) { EngineCore::setTickMs(EngineCore::tickMs() + ms); }
    // Logic steps of ms in all, each advancing the clock first.
    void runSteps(std::uint32_t ms) {
        // Rounds up to whole steps of 40 ms: 1000 gives 25 steps, 200 gives 5.
        for (std::uint32_t t = 0; t < ms; t += kStepMs) {
            advanceMs(kStepMs);
            m_sound.update();
        }
    }
    // The voices bank's samples in index order, by the file each came from.
    std::vector<std::string> voiceFiles() const {
        std::vector<std::string> files;
        for (std::int32_t i = 0; i < m_sound.voices().sampleCount(); ++i)
            files.push_back(m_sound.voices().sampleAt(i)->name());
        return files;
    }
    // Counts from the last m_tap.clear(), with a signed comparison so that an answer of 0xFFFFFFFF
    // is not taken for an end.
    std::size_t endsReported() const {
        std::size_t n = 0;
        for (const Request& r : m_tap.log())
            if (r.code == Mp3Device::kQueryState && static_cast<std::int32_t>(r.out32) > 6) ++n;
        return n;
    }

    RecordingDeviceTap m_tap;
    RandomState m_random;
    SoundManager m_sound;
};

TEST_F(SoundManagerTest, BeforeInitAndAfterReleaseEveryOperationIsSafe) {
    writeAllVoices();
    // Runs once before init() and twice after release(), and expects the same answers each time.
    // It leaves the manager as it found it, so the calls can follow one another.
    const auto everything = [this](const char* when) {
        // A marker text: voiceName() must leave the buffer alone when it returns false.
        char name[SoundManager::kVoiceNameBytes] = "kept";
        EXPECT_EQ(m_sound.addEffect("hit", "hit.wav"), -1) << when;
        EXPECT_EQ(m_sound.addVoice("Irish01a", "Irish01a.wav"), -1) << when;
        // Zero and not -1, because the character is a valid one and simply nothing was added; -1
        // is kept for characters outside the tables.
        EXPECT_EQ(m_sound.addCharacterVoices(0, 7), 0) << when;
        EXPECT_FALSE(m_sound.playEffect("hit", kFull, false)) << when;
        EXPECT_FALSE(m_sound.playVoice("Irish01a", kFull, false)) << when;
        EXPECT_FALSE(m_sound.isEffectPlaying("hit")) << when;
        EXPECT_FALSE(m_sound.voiceName(name, 0, 1)) << when;
        EXPECT_STREQ(name, "kept") << when;
        EXPECT_FALSE(m_sound.playCharacterVoice(0, 1)) << when;
        m_sound.playMusic("short.mp3");
        EXPECT_FALSE(m_sound.music().isOpen()) << when << ": no music outside init and release";
        m_sound.setEffectVolume(Fixed::fromInt(2));
        m_sound.setMusicVolume(0xFFFF);
        m_sound.pause(true);
        m_sound.resume(Fixed::fromInt(2));
        m_sound.update();
        m_sound.purgeFinished();
        m_sound.serviceMusic();
        m_sound.stopAll();
        m_sound.unloadEffects();
        m_sound.unloadVoices();
        EXPECT_TRUE(m_tap.log().empty()) << when << ": nothing reached the decoder";
    };
    everything("before init");

    // Measured before init() so that the banks, their samples and the music buffers all count
    // towards what release() has to give back.
    const std::size_t heapBefore = EngineHeap::currentBytes();
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    EXPECT_EQ(m_sound.effects().voiceCapacity(), 64);
    EXPECT_EQ(m_sound.voices().voiceCapacity(), 64);
    EXPECT_FALSE(m_sound.init(nullptr, m_random)) << "a second init";
    ASSERT_EQ(m_sound.addEffect("hit", "hit.wav"), 0);
    // The first character's row: 3 + 3 + 2 + 1 + 2 + 3 = 14.
    ASSERT_EQ(m_sound.addCharacterVoices(0, 7), 14);
    // Played as a loop so that it is still running when release() comes; the release has to cope
    // with live sounds and an open stream.
    ASSERT_TRUE(m_sound.playEffect("hit", kFull, true));
    ASSERT_TRUE(m_sound.playCharacterVoice(0, 5));
    m_sound.playMusic("short.mp3");
    ASSERT_TRUE(m_sound.music().isOpen());

    m_sound.release();
    EXPECT_FALSE(m_sound.effects().isInitialised());
    EXPECT_FALSE(m_sound.voices().isInitialised());
    EXPECT_FALSE(m_sound.music().isOpen());
    EXPECT_TRUE(decoderDeviceIsFree());
    EXPECT_EQ(EngineHeap::currentBytes(), heapBefore) << "everything given back";
    // The music started above has filled the log, and the lambda expects an empty one.
    m_tap.clear();
    everything("after release");
    m_sound.release();
    everything("after a second release");
    EXPECT_TRUE(m_sound.init(nullptr, m_random)) << "and it can start again";
}

TEST_F(SoundManagerTest, EffectsRegisterAndPlayByName) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    // The result is the sample's index in its bank. A refused call takes no index and no name, so
    // the later play of "miss" finds nothing.
    EXPECT_EQ(m_sound.addEffect("hit", "hit.wav"), 0);
    EXPECT_EQ(m_sound.addEffect("cheer", "cheer.wav"), 1);
    struct Case {
        const char* what;
        const char* name;
        const char* file;
    };
    const Case refused[] = {
        {"a taken name", "hit", "cheer.wav"},
        {"a missing file", "miss", "none.wav"},
        {"no file name", "nofile", nullptr},
    };
    for (const Case& c : refused) EXPECT_EQ(m_sound.addEffect(c.name, c.file), -1) << c.what;

    EXPECT_FALSE(m_sound.isEffectPlaying("hit"));
    ASSERT_TRUE(m_sound.playEffect("hit", kFull, false));
    EXPECT_TRUE(m_sound.isEffectPlaying("hit"));
    EXPECT_FALSE(m_sound.isEffectPlaying("cheer"));
    EXPECT_FALSE(m_sound.playEffect("miss", kFull, false));
    EXPECT_FALSE(m_sound.playEffect(nullptr, kFull, false));
    EXPECT_FALSE(m_sound.isEffectPlaying(nullptr));
    EXPECT_FALSE(m_sound.playVoice("hit", kFull, false)) << "effects are not voices";
    // No update() has run, so the sound counts as over by the clock alone. Its slot in the bank is
    // a different matter, which the next test looks at.
    advanceMs(150);
    EXPECT_FALSE(m_sound.isEffectPlaying("hit")) << "over after its 100 ms";

    m_sound.unloadEffects();
    EXPECT_FALSE(m_sound.playEffect("hit", kFull, false));
    // Index 0 again: unloading empties the bank and does not just mark the names as unused.
    EXPECT_EQ(m_sound.addEffect("hit", "hit.wav"), 0) << "the name is free again";
}

// A bank plays at most 64 sounds at once; an ended one is free again only after the next
// step has given it back, in both banks.
TEST_F(SoundManagerTest, FinishedPlaysComeBackAtTheNextStep) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    ASSERT_EQ(m_sound.addEffect("hit", "hit.wav"), 0);
    ASSERT_EQ(m_sound.addVoice("hit", "hit.wav"), 0);
    // All 64 start at the same time on the same sample, so the limit is on sounds playing and not
    // on samples registered.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(m_sound.playEffect("hit", kFull, false)) << i;
    EXPECT_FALSE(m_sound.playEffect("hit", kFull, false)) << "the 65th is dropped";
    advanceMs(150);
    // This failed play must not free the ended slots itself; only update() or purgeFinished() does
    // that.
    EXPECT_FALSE(m_sound.playEffect("hit", kFull, false)) << "ended, but not given back yet";
    m_sound.update();
    EXPECT_EQ(m_sound.effects().playingCount(), 0);
    EXPECT_TRUE(m_sound.playEffect("hit", kFull, false));

    ASSERT_TRUE(m_sound.playVoice("hit", kFull, false));
    EXPECT_EQ(m_sound.voices().playingCount(), 1);
    advanceMs(150);
    // The same cleaning as in update(), but without serving the music. One call covers both banks.
    m_sound.purgeFinished();
    EXPECT_EQ(m_sound.voices().playingCount(), 0);
    EXPECT_EQ(m_sound.effects().playingCount(), 0);
}

TEST_F(SoundManagerTest, FoxysVoiceSetsRegisterTheirCategoriesInOrderOnce) {
    writeAllVoices();
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    const std::vector<std::string> all = {
        "Foxy01a", "Foxy01b", "Foxy01c", "Foxy01d", "Foxy01e", "Foxy02a", "Foxy02b", "Foxy02c", "Foxy02d",
        "Foxy03a", "Foxy03b", "Foxy04a", "Foxy04b", "Foxy04c", "Foxy05a", "Foxy05b", "Foxy06a", "Foxy06b",
    };
    // 5 + 4 + 2 + 3 + 2 + 2 = 18, the character's row in the count table.
    EXPECT_EQ(m_sound.addCharacterVoices(2, 7), 18);
    std::vector<std::string> files;
    for (const std::string& name : all) {
        files.push_back(fileKey(name));
        // Playing goes by the registered name with its capitals, while the bank reports the file
        // in lower case; the two lists are built from the same names.
        EXPECT_TRUE(m_sound.playVoice(name.c_str(), kFull, false)) << name;
    }
    EXPECT_EQ(voiceFiles(), files);
    // Each name is refused as taken, so a second call neither doubles the samples nor counts as an
    // error.
    EXPECT_EQ(m_sound.addCharacterVoices(2, 7), 0) << "again: every name is taken";
    EXPECT_EQ(m_sound.voices().sampleCount(), 18);

    m_sound.unloadVoices();
    // Set 6 is bits 4 and 2 without bit 1: two voices of category 5 and two of category 6.
    EXPECT_EQ(m_sound.addCharacterVoices(2, 6), 4) << "the special shot and the smash";
    EXPECT_EQ(voiceFiles(), (std::vector<std::string>{"foxy05a.wav", "foxy05b.wav", "foxy06a.wav", "foxy06b.wav"}));
    EXPECT_FALSE(m_sound.playVoice("Foxy01a", kFull, false));
    // A name is still drawn for the category, but the bank holds no sample under it, so the play
    // fails quietly.
    EXPECT_FALSE(m_sound.playCharacterVoice(2, 1)) << "a category not registered stays silent";
    EXPECT_TRUE(m_sound.playCharacterVoice(2, 5));
    EXPECT_TRUE(m_sound.playCharacterVoice(2, 6));
    EXPECT_EQ(m_sound.addCharacterVoices(2, 6), 0);
    EXPECT_EQ(m_sound.voices().sampleCount(), 4);
}

TEST_F(SoundManagerTest, EveryCharacterAndVoiceSetRegistersExactlyItsVoices) {
    writeAllVoices();
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    for (int c = 0; c < 6; ++c) {
        EXPECT_STREQ(SoundManager::characterName(c), kNames[c]);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(m_sound.voiceCount(c, k), kCounts[c][k - 1]) << kNames[c] << k;
        for (std::uint32_t voiceSet = 0; voiceSet < 8; ++voiceSet) {
            // The sets overlap, and a name left from the previous set would be refused and lower
            // the count.
            m_sound.unloadVoices();
            const std::vector<std::string> names = namesOfSet(c, voiceSet);
            EXPECT_EQ(m_sound.addCharacterVoices(c, voiceSet), static_cast<std::int32_t>(names.size()))
                << kNames[c] << " set " << voiceSet;
            std::vector<std::string> files;
            for (const std::string& name : names) files.push_back(fileKey(name));
            EXPECT_EQ(voiceFiles(), files) << kNames[c] << " set " << voiceSet;
        }
        m_sound.unloadVoices();
        // All bits except the lowest three are set, so a test for "not zero" in place of single
        // bits would register something here.
        EXPECT_EQ(m_sound.addCharacterVoices(c, ~7u), 0) << "bits past the three sets mean nothing";
    }

    // The whole cast in one bank: the 89 recordings.
    m_sound.unloadVoices();
    for (int c = 0; c < 6; ++c) m_sound.addCharacterVoices(c, 7);
    EXPECT_EQ(m_sound.voices().sampleCount(), 89);

    // A recording that is missing is left out; the others keep their order.
    m_sound.unloadVoices();
    ASSERT_EQ(std::remove(m_data.file("Irish02b.wav").c_str()), 0);
    // Set 1 has 3 + 3 + 2 + 1 = 9 voices for this character, less the deleted one. The samples
    // after the gap move up one index, so an index says nothing certain about which voice it
    // holds.
    EXPECT_EQ(m_sound.addCharacterVoices(0, 1), 8);
    EXPECT_EQ(voiceFiles(), (std::vector<std::string>{"irish01a.wav", "irish01b.wav", "irish01c.wav", "irish02a.wav",
                                                      "irish02c.wav", "irish03a.wav", "irish03b.wav", "irish04a.wav"}));
}

TEST_F(SoundManagerTest, VoiceNameTakesOneNumberAndNamesAVariantInRange) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    for (int c = 0; c < 6; ++c) {
        for (int k = 1; k <= 6; ++k) {
            const std::int32_t count = kCounts[c][k - 1];
            // Cuts off the variant letter: "Irish01a" becomes "Irish01", the name's length plus
            // two digits.
            const std::string prefix = voiceOf(c, k, 0).substr(0, std::string(kNames[c]).size() + 2);
            std::set<char> seen;
            for (int i = 0; i < 64; ++i) {
                // A copy of the state advanced by one draw is what the real state must equal
                // afterwards. Drawing twice, or skipping the draw when there is just one variant,
                // would shift the random numbers of everything that shares the state.
                RandomState expected = m_random;
                expected.next();
                char out[SoundManager::kVoiceNameBytes] = {};
                ASSERT_TRUE(m_sound.voiceName(out, c, k));
                EXPECT_EQ(m_random.s0, expected.s0) << "one number per name";
                EXPECT_EQ(m_random.s1, expected.s1);
                const std::string name = out;
                ASSERT_EQ(name.size(), prefix.size() + 1) << name;
                EXPECT_EQ(name.substr(0, prefix.size()), prefix);
                EXPECT_GE(name.back(), 'a') << name;
                EXPECT_LT(name.back(), 'a' + count) << name;
                seen.insert(name.back());
            }
            // With at most five variants, 64 draws are plenty to meet each one, and the fixed seed
            // means the outcome does not change between runs.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(count)) << prefix << ": every variant comes up";
        }
    }

    // The number is taken as unsigned: from seed 0 the first one, 0xAEAB6AEA, has its top bit
    // set, and a signed remainder would give a letter before 'a'.
    struct Case {
        std::int32_t category;
        const char* want;
    };
    // Category 1 has five variants and 0xAEAB6AEA is 2930469610, which leaves 0 on division by 5,
    // so 'a'. Category 2 has four and leaves 2, so 'c'. Read as signed, the number is -1364497686
    // and the remainders would be -1 and -2.
    const Case cases[] = {{1, "Foxy01a"}, {2, "Foxy02c"}};
    for (const Case& c : cases) {
        // Reseeded for each case so that both work from the same first number.
        RandomState::seed(m_random, 0);
        char out[SoundManager::kVoiceNameBytes] = {};
        ASSERT_TRUE(m_sound.voiceName(out, 2, c.category));
        EXPECT_STREQ(out, c.want);
    }
}

// The name and count tables hold six characters and six categories; nothing outside them is
// read, drawn or played.
TEST_F(SoundManagerTest, ACharacterOrCategoryOutsideTheTablesDoesNothing) {
    writeAllVoices();
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    struct Case {
        std::int32_t character;
        std::int32_t category;
    };
    // Covers one step outside each end, the extremes of the integer type, where subtracting one
    // from the category would overflow, and pairs with both values out of range. The range check
    // therefore has to come before any arithmetic on the indices.
    const Case cases[] = {
        {-1, 1}, {6, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}, {0, 0}, {0, 7},
        {0, -1}, {5, 7}, {2, INT32_MIN}, {2, INT32_MAX}, {-1, 0}, {6, 7},
    };
    // With the whole cast registered, a play that returns false can be put down to the range check
    // and not to an absent sample.
    for (int c = 0; c < 6; ++c) m_sound.addCharacterVoices(c, 7);
    ASSERT_EQ(m_sound.voices().sampleCount(), 89);
    for (const Case& c : cases) {
        const RandomState before = m_random;
        char out[SoundManager::kVoiceNameBytes] = "kept";
        EXPECT_FALSE(m_sound.voiceName(out, c.character, c.category)) << c.character << ", " << c.category;
        EXPECT_STREQ(out, "kept");
        EXPECT_FALSE(m_sound.playCharacterVoice(c.character, c.category)) << c.character << ", " << c.category;
        EXPECT_EQ(m_random.s0, before.s0) << "no number drawn";
        EXPECT_EQ(m_random.s1, before.s1);
        EXPECT_EQ(m_sound.voiceCount(c.character, c.category), 0);
    }
    EXPECT_EQ(m_sound.voices().playingCount(), 0);

    m_sound.unloadVoices();
    for (const std::int32_t character : {-1, 6, INT32_MIN, INT32_MAX}) {
        // Here -1 marks a bad character, apart from 0 for a valid one that adds nothing. The set
        // is 7, so the refusal cannot come from an empty selection.
        EXPECT_EQ(m_sound.addCharacterVoices(character, 7), -1) << character;
        EXPECT_EQ(SoundManager::characterName(character), nullptr) << character;
    }
    EXPECT_EQ(m_sound.voices().sampleCount(), 0);
}

TEST_F(SoundManagerTest, TheMasterVolumeIsHalfTheEffectVolume) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    EXPECT_EQ(m_sound.effects().masterVolume, kFull);
    EXPECT_EQ(m_sound.voices().masterVolume, kFull);
    struct Case {
        std::int32_t volume;
        std::int32_t master;
    };
    // Halving works on the raw value and drops the remainder: 1 becomes 0 and 0x1FFFF becomes
    // 0xFFFF. A volume of 2.0 is what gives a master of 1.0, the value both banks also have
    // straight after init().
    const Case cases[] = {
        {0x20000, 0x10000}, {0x10000, 0x8000}, {0, 0}, {1, 0}, {0x1FFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        m_sound.setEffectVolume(Fixed::fromRaw(c.volume));
        EXPECT_EQ(m_sound.effects().masterVolume.raw, c.master) << std::hex << c.volume;
        EXPECT_EQ(m_sound.voices().masterVolume.raw, c.master) << std::hex << c.volume;
    }

    writeWav("tone.wav", 100, 8000);
    ASSERT_EQ(m_sound.addEffect("tone", "tone.wav"), 0);
    m_sound.setEffectVolume(kFull);
    // Capture is turned on before the mixer runs, and the clock moves 50 ms into a 100 ms tone so
    // that there is sound to mix. A sample of 8000 at a master of 0.5 comes out as 4000.
    AudioOutput::setCapture(true);
    ASSERT_TRUE(m_sound.playEffect("tone", kFull, false));
    advanceMs(50);
    AudioMixer::update();
    const std::vector<std::int16_t>& out = AudioOutput::capturedMixer();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), 4000) << "an effect volume of 1.0 is heard at half";
}

TEST_F(SoundManagerTest, ASilencedPauseMutesAndStopsBothBanksWhileTheMusicHolds) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    ASSERT_EQ(m_sound.addEffect("cheer", "cheer.wav"), 0);
    ASSERT_EQ(m_sound.addVoice("cheer", "cheer.wav"), 0);
    m_sound.playMusic("long.mp3");
    runSteps(200);
    ASSERT_TRUE(m_sound.playEffect("cheer", kFull, false));
    ASSERT_TRUE(m_sound.playVoice("cheer", kFull, false));

    // The sounds are stopped and not held, so resume() will not bring them back. Only the music
    // can go on from where it was.
    m_sound.pause(true);
    EXPECT_EQ(m_sound.effects().masterVolume.raw, 0);
    EXPECT_EQ(m_sound.voices().masterVolume.raw, 0);
    EXPECT_FALSE(m_sound.isEffectPlaying("cheer"));
    EXPECT_EQ(m_sound.effects().playingCount(), 0);
    EXPECT_EQ(m_sound.voices().playingCount(), 0);
    ASSERT_FALSE(m_tap.log().empty());
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kPause);
    EXPECT_EQ(m_tap.log().back().deviceInfo.state, Mp3Device::kStatePaused);
    EXPECT_TRUE(m_sound.music().isOpen()) << "the decoder holds its place";

    AudioOutput::setCapture(true);
    // The play itself succeeds, as the bank is still working; only its master volume of 0 keeps it
    // quiet. This sound is not stopped and is the effect still found playing further down.
    ASSERT_TRUE(m_sound.playEffect("cheer", kFull, false));
    advanceMs(100);
    AudioMixer::update();
    const std::vector<std::int16_t>& out = AudioOutput::capturedMixer();
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }))
        << "a sound started while silenced is not heard";

    // The argument is an effect volume and is halved like any other, so 2.0 gives a master of 1.0.
    // The manager does not recall the volume from before the pause; the caller has to hand it in.
    m_sound.resume(Fixed::fromInt(2));
    EXPECT_EQ(m_sound.effects().masterVolume, kFull);
    EXPECT_EQ(m_sound.voices().masterVolume, kFull);
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kResume);
    EXPECT_EQ(m_tap.log().back().deviceInfo.state, Mp3Device::kStatePlaying);

    // Without silence, effects and voices play on and keep their volume.
    ASSERT_TRUE(m_sound.playVoice("cheer", kFull, false));
    m_sound.pause(false);
    // This is the effect started during the silenced pause: it lasts 1000 ms and only 100 ms have
    // gone by since.
    EXPECT_TRUE(m_sound.isEffectPlaying("cheer"));
    EXPECT_EQ(m_sound.voices().playingCount(), 1);
    EXPECT_EQ(m_sound.effects().masterVolume, kFull);
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kPause);
    m_sound.resume(kFull);
    EXPECT_EQ(m_sound.effects().masterVolume.raw, 0x8000);
    EXPECT_EQ(m_sound.voices().masterVolume.raw, 0x8000);
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kResume);
}

TEST_F(SoundManagerTest, PlayMusicStopsTheOldStreamAndLoopsTheNewOne) {
    const std::vector<std::uint32_t> kStartRequests = {Mp3Device::kPrepare, Mp3Device::kFirstChunk,
                                                       Mp3Device::kQueueChunk};
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    m_sound.music().setLoop(false);   // playMusic asks for looping itself
    m_sound.playMusic("long.mp3");
    // Prepare, first chunk and second chunk all leave within playMusic(); no update() is needed to
    // get the music going.
    ASSERT_EQ(m_tap.codes(), kStartRequests);
    EXPECT_EQ(requestBytes(m_tap.log()[1]), longMusic().substr(0, 32768)) << "chunks of 32 KiB";
    EXPECT_EQ(requestBytes(m_tap.log()[2]), longMusic().substr(32768, 32768));
    runSteps(400);

    // 15 * 0x1111 is 0xFFFF, so fifteen steps of 0x1111 reach exactly full volume. The value goes
    // on to the decoder as it is, without the halving used for effects.
    m_sound.setMusicVolume(15 * 0x1111);
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kSetVolume);
    EXPECT_EQ(m_tap.log().back().deviceInfo.volumeLeft, 0xFFFF);

    // A file while another plays: the old stream closes first, or the decoder would refuse.
    m_tap.clear();
    m_sound.playMusic("short.mp3");
    // Ending the old stream leaves no request in the log, so just the three of the new start
    // appear.
    ASSERT_EQ(m_tap.codes(), kStartRequests);
    EXPECT_EQ(requestBytes(m_tap.log()[1]), shortMusic());
    EXPECT_EQ(m_tap.log()[1].deviceInfo.chunksReceived, 1u) << "a fresh stream";

    for (std::size_t round = 1; round <= 2; ++round) {
        // Stepping one at a time stops right at the step that reported the end, where the
        // restart's two chunks are the last entries. The 100 steps are 4000 ms, far more than the
        // half second of music, and keep a stuck stream from hanging the test.
        for (int step = 0; step < 100 && endsReported() < round; ++step) runSteps(kStepMs);
        ASSERT_EQ(endsReported(), round);
        ASSERT_TRUE(m_sound.music().isOpen()) << "looping";
        const std::vector<Request>& log = m_tap.log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].code, Mp3Device::kFirstChunk) << round << ": from the top again";
        EXPECT_EQ(requestBytes(log[log.size() - 2]), shortMusic());
    }

    // The order matters: the first name has to end the short music still playing, and the last one
    // the long music just started. A null name does the same as a file that is not there. The null
    // check in the comparison comes first because a std::string cannot be made from a null
    // pointer.
    for (const char* file : {"missing.mp3", static_cast<const char*>(nullptr), "long.mp3", "missing.mp3"}) {
        m_sound.playMusic(file);
        EXPECT_EQ(m_sound.music().isOpen(), file != nullptr && std::string(file) == "long.mp3")
            << (file ? file : "null");
    }
    EXPECT_TRUE(decoderDeviceIsFree()) << "a file that does not open leaves the music off";
}

// While the pause menu is up only finished plays are purged: the stream gets no attention.
TEST_F(SoundManagerTest, OnlyTheWholeUpdateFeedsTheMusic) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    m_sound.playMusic("short.mp3");
    m_tap.clear();
    // 50 steps of 40 ms are 2000 ms, four times the length of the music, so the decoder has long
    // been waiting for data. Purging alone still sends nothing, and the first update() picks the
    // stream up again.
    for (int i = 0; i < 50; ++i) {
        advanceMs(kStepMs);
        m_sound.purgeFinished();
    }
    EXPECT_TRUE(m_tap.log().empty());
    runSteps(1000);
    const std::vector<std::uint32_t> codes = m_tap.codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), Mp3Device::kQueryState), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), Mp3Device::kQueueChunk), codes.end());
}

TEST_F(SoundManagerTest, StopAllEndsEverySoundAndTheMusic) {
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    ASSERT_EQ(m_sound.addEffect("cheer", "cheer.wav"), 0);
    ASSERT_EQ(m_sound.addVoice("cheer", "cheer.wav"), 0);
    m_sound.playMusic("long.mp3");
    // Both sounds are looped, so they cannot have ended by themselves before the checks.
    ASSERT_TRUE(m_sound.playEffect("cheer", kFull, true));
    ASSERT_TRUE(m_sound.playVoice("cheer", kFull, true));
    m_sound.stopAll();
    EXPECT_FALSE(m_sound.isEffectPlaying("cheer"));
    EXPECT_EQ(m_sound.effects().playingCount(), 0);
    EXPECT_EQ(m_sound.voices().playingCount(), 0);
    EXPECT_FALSE(m_sound.music().isOpen());
    // Stopping frees the playing slots but not the samples, unlike unloadEffects(), after which
    // the name would have to be added again.
    EXPECT_TRUE(m_sound.playEffect("cheer", kFull, false)) << "the samples stay registered";
}

}  // namespace
