// The sound bank: registering samples by name, the shared sample cache, and the voice pool
// playing through the mixer on the null output.
#include "framework/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/audio/SoundResource.h"
#include "framework/core/ResourceManager.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/AudioSample.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/WavWriter.h"

namespace {

// Drives a sound bank from a written WAV file through loading and playing to the samples the mixer
// puts out. Each test sets up its bank itself, because several first change the mixer's channels,
// the cache or the heap budget. Time passes only when a test moves the tick. A play that has run
// its length counts as ended at once, but its voice returns to the pool at the next update or
// stop. Loads and plays answer with an index or a bool, so a refusal shows as -1 or false.
constexpr std::int32_t kRate = 22050;
const Fixed kFull = Fixed::fromInt(1);

class SoundBankTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // More channels than the bank has voices, so the pool is what runs out.
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, 64, 0));
        // At 22050 frames a second these are 2205 and 22050 frames, so a step of 150 ms ends the
        // short one and leaves the long one playing.
        writeWav("hit.wav", 100);     // 100 ms
        writeWav("long.wav", 1000);
        writeWav("sfx/Voice.WAV", 100);
    }
    // Runs even when an assertion ended the test early. Shutting a bank that is already shut does
    // nothing, so a test may leave it in either state.
    void TearDown() override { m_bank.shutdown(); }

    // Every frame gets the same value, so a level heard later can be compared exactly, wherever in
    // the sample it is taken. The frame count rounds down: 10 ms gives 220 frames, not 220.5.
    void writeWav(const std::string& name, std::int32_t ms, std::int16_t value = 1000) {
        const std::vector<std::int16_t> frames(static_cast<std::size_t>(kRate * ms / 1000), value);
        ASSERT_TRUE(m_data.write(name, wavBytes16(frames, 1, kRate)));
    }
    // Moves the clock on from its present value without waiting. The mixer and the bank see the
    // new time when they are next asked or updated.
    static void advanceMs(std::uint32_t ms) { EngineCore::setTickMs(EngineCore::tickMs() + ms); }

    SoundBank m_bank;
};

TEST_F(SoundBankTest, InitNeedsSixteenVoicesAndHappensOnce) {
    // One voice under the minimum. The refusal must leave the bank uninitialised, so the load and
    // the play after it are refused too.
    EXPECT_FALSE(m_bank.init(15, nullptr));
    EXPECT_FALSE(m_bank.isInitialised());
    EXPECT_EQ(m_bank.loadSample("hit", "hit.wav"), -1) << "not initialised";
    EXPECT_FALSE(m_bank.playIndex(0, kFull, false));

    ASSERT_TRUE(m_bank.init(16, nullptr));
    EXPECT_EQ(m_bank.voiceCapacity(), 16);
    EXPECT_EQ(m_bank.sampleCapacity(), 16);
    EXPECT_EQ(m_bank.masterVolume, kFull);
    // 32 would be a valid count for a fresh bank; it is refused because this one is already
    // running.
    EXPECT_FALSE(m_bank.init(32, nullptr)) << "a second init";
    EXPECT_EQ(m_bank.voiceCapacity(), 16) << "unchanged by the refused init";

    m_bank.shutdown();
    EXPECT_FALSE(m_bank.isInitialised());
    EXPECT_EQ(m_bank.voiceCapacity(), 0);
    m_bank.shutdown();   // repeated
    EXPECT_TRUE(m_bank.init(20, nullptr)) << "a shut bank can start again";
}

TEST_F(SoundBankTest, LoadSampleGivesIndicesInOrderAndRefusesWhatItCannotKeep) {
    ASSERT_TRUE(m_bank.init(16, nullptr));
    writeWav(std::string(63, 'a') + ".wav", 10);   // 67 characters after the folder
    writeWav("dir/" + std::string(59, 'b') + ".wav", 10);   // exactly 63
    ASSERT_TRUE(m_data.write("fake.wav", "not a wave file at all"));

    EXPECT_EQ(m_bank.loadSample("hit", "hit.wav"), 0);
    EXPECT_EQ(m_bank.loadSample("long", "long.wav"), 1);
    // Kept in a variable of its own because the table below stores only a pointer to its
    // characters, which must stay valid until the loop is done.
    const std::string tooLong(300, 'n');
    struct Case {
        const char* what;
        const char* name;
        std::string file;
        std::int32_t want;
    };
    // The order of the rows matters: indices 0 and 1 are taken above, and a refused load uses up
    // none, so the two accepted rows get 2 and 3.
    const Case cases[] = {
        {"a name registered again loads nothing", "hit", "long.wav", -1},
        {"a missing file", "missing", "none.wav", -1},
        {"a file that is not WAV", "fake", "fake.wav", -1},
        {"a null file name", "nofile", "", -1},
        {"a file name over 63 characters after its folder", "longname", std::string(63, 'a') + ".wav", -1},
        {"a name too long to keep", tooLong.c_str(), "hit.wav", -1},
        {"63 characters fit", "fits", "dir/" + std::string(59, 'b') + ".wav", 2},
        {"a nameless sample plays by index only", nullptr, "hit.wav", 3},
    };
    for (const Case& c : cases) {
        // The table's strings cannot hold a null pointer, so an empty one stands for it here.
        const char* file = c.file.empty() ? nullptr : c.file.c_str();
        EXPECT_EQ(m_bank.loadSample(c.name, file), c.want) << c.what;
    }
    EXPECT_EQ(m_bank.sampleCount(), 4);
    EXPECT_TRUE(m_bank.play("long", kFull, false)) << "the refused second 'hit' left 'long' alone";
    EXPECT_TRUE(m_bank.isPlayingIndex(1));
    EXPECT_FALSE(m_bank.play("missing", kFull, false));
    EXPECT_TRUE(m_bank.playIndex(3, kFull, false));
    // With four samples the last index is 3, so 4 is the first one past the end.
    EXPECT_FALSE(m_bank.playIndex(4, kFull, false));
    EXPECT_FALSE(m_bank.playIndex(-1, kFull, false));
}

// One file under two sample names is one resource, counted twice and released twice, whatever
// the case of the file's name and whatever folder the names give.
TEST_F(SoundBankTest, TwoNamesOfOneFileShareOneResource) {
    struct Case {
        const char* first;
        const char* second;
        const char* key;
    };
    // The key is the file name in lower case without its folder: sfx/Voice.WAV is kept as
    // voice.wav. The last row reaches the same file by a roundabout path and must still find the
    // first load.
    const Case cases[] = {
        {"hit.wav", "hit.wav", "hit.wav"},
        {"sfx/Voice.WAV", "sfx/Voice.WAV", "voice.wav"},
        {"sfx/Voice.WAV", "sfx/../sfx/Voice.WAV", "voice.wav"},
    };
    for (const Case& c : cases) {
        for (const bool shared : {false, true}) {
            // Declared before the bank, so it is destroyed after it and is still there when the
            // bank lets go of its samples.
            ResourceManager cache;
            ASSERT_TRUE(cache.init());
            SoundBank bank;
            ASSERT_TRUE(bank.init(16, shared ? &cache : nullptr));
            ASSERT_EQ(bank.loadSample("one", c.first), 0) << c.first;
            ASSERT_EQ(bank.loadSample("two", c.second), 1) << c.second;
            SoundResource* r = bank.sampleAt(0);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(bank.sampleAt(1), r) << c.second << ": the second name found the first load";
            // One count for each sample name, though the file was loaded once.
            EXPECT_EQ(r->refCount(), 2);
            EXPECT_STREQ(r->name(), c.key) << "stored under the key it is found by";
            // Without a shared cache the local one is never handed to the bank and stays empty, so
            // the key is looked up only in the shared round.
            if (shared) {
                EXPECT_EQ(cache.find(c.key), r);
            }
            EXPECT_TRUE(bank.play("one", kFull, false));
            EXPECT_TRUE(bank.play("two", kFull, false));
            bank.unloadAll();   // releases twice; a second copy in the cache would be freed twice
            EXPECT_EQ(bank.sampleCount(), 0);
            EXPECT_EQ(cache.find(c.key), nullptr) << "the last release deletes it";
            EXPECT_FALSE(bank.play("one", kFull, false)) << "names are gone";
            EXPECT_EQ(bank.loadSample("one", c.first), 0) << "and free to use again";
        }
    }
}

TEST_F(SoundBankTest, BanksSharingACacheKeepTheSampleUntilBothLetGo) {
    ResourceManager cache;
    ASSERT_TRUE(cache.init());
    SoundBank effects;
    SoundBank voices;
    ASSERT_TRUE(effects.init(16, &cache));
    ASSERT_TRUE(voices.init(16, &cache));
    ASSERT_EQ(effects.loadSample("hit", "hit.wav"), 0);
    ASSERT_EQ(voices.loadSample("smack", "hit.wav"), 0);
    EXPECT_EQ(effects.sampleAt(0), voices.sampleAt(0));
    // Gives back this bank's one count of the two; the resource stays in the cache for the other
    // bank.
    effects.shutdown();
    ASSERT_NE(cache.find("hit.wav"), nullptr);
    EXPECT_EQ(cache.find("hit.wav")->refCount(), 1);
    EXPECT_TRUE(voices.play("smack", kFull, false)) << "still loaded for the other bank";

    // Another kind of resource under the key is not taken for a sound.
    auto* other = heapNew<NamedResource>();
    ASSERT_NE(other, nullptr);
    // The name equals the key that long.wav is looked up by, so the load meets this resource first
    // and must refuse it, although the file itself is good.
    ASSERT_TRUE(other->setName("long.wav"));
    ASSERT_TRUE(cache.add(other));
    EXPECT_EQ(voices.loadSample("long", "long.wav"), -1);
    EXPECT_EQ(other->refCount(), 1) << "and its count is given back";
}

TEST_F(SoundBankTest, TheSixteenthSampleGrowsTheTableAndEveryIndexStaysValid) {
    ASSERT_TRUE(m_bank.init(16, nullptr));
    for (std::int32_t i = 0; i < 40; ++i) {
        const std::string name = "s" + std::to_string(i);
        // Even numbers use one file and odd numbers the other, so 40 names share two resources
        // with a count of 20 each.
        ASSERT_EQ(m_bank.loadSample(name.c_str(), i % 2 == 0 ? "hit.wav" : "long.wav"), i);
        // The table grows as the 16th sample goes in, not the 17th: capacity is still 16 after
        // index 14 and 32 after index 15. By the 40th sample it has doubled once more, to 64.
        if (i == 14 || i == 15) {
            EXPECT_EQ(m_bank.sampleCapacity(), i == 14 ? 16 : 32) << i;
        }
    }
    EXPECT_EQ(m_bank.sampleCapacity(), 64);
    EXPECT_EQ(m_bank.sampleAt(0)->refCount(), 20);
    // Taken from the start, from around the sizes where the table grows, and from the end, to show
    // that names and indices still agree after the moves.
    for (const std::int32_t i : {0, 15, 31, 39}) {
        const std::string name = "s" + std::to_string(i);
        EXPECT_TRUE(m_bank.play(name.c_str(), kFull, false)) << name;
        EXPECT_TRUE(m_bank.isPlaying(name.c_str())) << name;
        EXPECT_TRUE(m_bank.isPlayingIndex(i)) << name;
    }
    m_bank.unloadAll();
    EXPECT_EQ(m_bank.sampleCapacity(), 64) << "unloading keeps the capacity";
}

TEST_F(SoundBankTest, VoicesPlayLoopStopAndAreReclaimedOnlyByUpdate) {
    ASSERT_TRUE(m_bank.init(16, nullptr));
    ASSERT_EQ(m_bank.loadSample("hit", "hit.wav"), 0);
    // The same file under a second name. The two share a resource, yet the bank must tell their
    // voices apart when asked whether one is playing.
    ASSERT_EQ(m_bank.loadSample("loop", "hit.wav"), 1);

    ASSERT_TRUE(m_bank.play("loop", kFull, true));
    // The loop holds one voice, so 15 more fill the pool of 16.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(m_bank.play("hit", kFull, false)) << i;
    EXPECT_EQ(m_bank.playingCount(), 16);
    EXPECT_FALSE(m_bank.play("hit", kFull, false)) << "the pool is full: the sound is dropped";
    EXPECT_EQ(m_bank.playingCount(), 16);

    advanceMs(150);   // every 100 ms play has ended; the loop goes on
    EXPECT_FALSE(m_bank.isPlaying("hit"));
    EXPECT_TRUE(m_bank.isPlaying("loop"));
    EXPECT_FALSE(m_bank.play("hit", kFull, false)) << "ended voices wait for update";
    m_bank.update();
    EXPECT_EQ(m_bank.playingCount(), 1) << "only the loop is left";
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(m_bank.play("hit", kFull, false)) << i;
    EXPECT_FALSE(m_bank.play("hit", kFull, false));

    advanceMs(10000);
    m_bank.update();
    EXPECT_EQ(m_bank.playingCount(), 1);
    EXPECT_TRUE(m_bank.isPlaying("loop")) << "a looping voice plays until stopped";
    // Unlike a play that ends by itself, a stopped voice is free at once, with no update in
    // between.
    m_bank.stopAll();
    EXPECT_EQ(m_bank.playingCount(), 0);
    EXPECT_FALSE(m_bank.isPlaying("loop"));
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(m_bank.play("hit", kFull, false)) << "all 16 free again, " << i;
}

TEST_F(SoundBankTest, NoChannelInTheMixerUsesUpNoVoice) {
    // Only as many channels as the bank has voices, in place of the 64 from the set-up, so one
    // play from outside makes the channels run out before the voices do.
    ASSERT_TRUE(AudioMixer::setFormat(nullptr, 16, 0));
    ASSERT_TRUE(m_bank.init(16, nullptr));
    ASSERT_EQ(m_bank.loadSample("long", "long.wav"), 0);
    AudioSample* other = AudioSample::loadWav("long.wav");
    ASSERT_NE(other, nullptr);
    const std::int32_t outside = AudioMixer::play(other);   // one channel taken by someone else
    ASSERT_GT(outside, 0);

    // 15 channels here and the one outside make 16, while the bank still has a voice left.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(m_bank.play("long", kFull, false)) << i;
    EXPECT_FALSE(m_bank.play("long", kFull, false)) << "every channel is busy";
    EXPECT_EQ(m_bank.playingCount(), 15);
    AudioMixer::stop(outside);
    EXPECT_TRUE(m_bank.play("long", kFull, false)) << "the 16th voice was not spent on the failed play";
    EXPECT_EQ(m_bank.playingCount(), 16);
    // This sample was loaded outside the bank, so the test owns it. Its channel was stopped above,
    // before the memory goes.
    delete other;
}

TEST_F(SoundBankTest, TheNewestVoiceOfASampleDecidesWhetherItPlays) {
    ASSERT_TRUE(m_bank.init(16, nullptr));
    ASSERT_EQ(m_bank.loadSample("long", "long.wav"), 0);
    ASSERT_TRUE(m_bank.playIndex(0, kFull, true));    // older: plays on and on
    ASSERT_TRUE(m_bank.playIndex(0, kFull, false));   // newer: ends after 1 s
    // Past the 1000 ms of the newer play; the older one loops and has not ended.
    advanceMs(1100);
    EXPECT_FALSE(m_bank.isPlayingIndex(0)) << "the newer voice has ended, the older is not asked";
    m_bank.update();   // the ended voice leaves; the older one is now the newest
    EXPECT_TRUE(m_bank.isPlayingIndex(0));
    EXPECT_FALSE(m_bank.isPlayingIndex(1)) << "no such sample";
}

TEST_F(SoundBankTest, APlayIsHeardAtMasterVolumeTimesItsOwn) {
    writeWav("tone.wav", 100, 8000);
    ASSERT_TRUE(m_bank.init(16, nullptr));
    ASSERT_EQ(m_bank.loadSample("tone", "tone.wav"), 0);
    AudioOutput::setCapture(true);
    // 0x8000 is one half in this fixed-point form. Half the master volume times half the play's
    // own leaves a quarter: 8000 becomes 2000.
    m_bank.masterVolume = Fixed::fromRaw(0x8000);
    ASSERT_TRUE(m_bank.play("tone", Fixed::fromRaw(0x8000), false));
    // Half the sample's length, so the last captured frame still lies inside the tone and not in
    // the silence after it.
    advanceMs(50);
    AudioMixer::update();
    const std::vector<std::int16_t>& out = AudioOutput::capturedMixer();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), 2000) << "a quarter of 8000 from the first frame";
    EXPECT_EQ(out.back(), 2000);
}

// Every allocation may fail: the bank is then left as it was, holding nothing it did not hold.
TEST_F(SoundBankTest, AFullHeapRefusesWithoutLeavingHalfDoneWork) {
    const std::size_t oldBudget = EngineHeap::budget();
    const std::size_t before = EngineHeap::currentBytes();
    // The budget equals what is already in use, so the very first allocation must fail.
    EngineHeap::setBudget(before);
    EXPECT_FALSE(m_bank.init(16, nullptr));
    EXPECT_FALSE(m_bank.isInitialised());
    EXPECT_EQ(EngineHeap::currentBytes(), before);
    EngineHeap::setBudget(oldBudget);

    ASSERT_TRUE(m_bank.init(16, nullptr));
    const std::size_t ready = EngineHeap::currentBytes();
    // The frames alone need 22050 times 2, or 44100 bytes, so none of these rooms can hold the
    // sample; the different sizes let the load fail at different points.
    for (std::size_t room : {std::size_t{0}, std::size_t{64}, std::size_t{256}, std::size_t{1024}}) {
        EngineHeap::setBudget(ready + room);
        const std::int32_t index = m_bank.loadSample("long", "long.wav");   // 44 KB of frames
        // The budget is shared by the whole engine, so it is put back right after the one call
        // under test.
        EngineHeap::setBudget(oldBudget);
        EXPECT_EQ(index, -1) << room;
        EXPECT_EQ(m_bank.sampleCount(), 0) << room;
        EXPECT_EQ(EngineHeap::currentBytes(), ready) << room << " bytes of room: nothing kept";
    }
    EXPECT_EQ(m_bank.loadSample("long", "long.wav"), 0) << "the name was not taken by a failed load";
    m_bank.unloadAll();

    // Room for the sample but not for everything after it: the cache entry, the name.
    const std::size_t empty = EngineHeap::currentBytes();
    std::int32_t failures = 0;
    // Starts 100 bytes short of the 44100 for the frames and climbs in steps of 8, so the point of
    // failure moves from the frames to the small allocations after them.
    for (std::size_t room = 44000; room < 46500; room += 8) {
        EngineHeap::setBudget(empty + room);
        const std::int32_t index = m_bank.loadSample("long", "long.wav");
        EngineHeap::setBudget(oldBudget);
        // Where loading begins to succeed depends on allocation sizes, so either result is
        // accepted, but nothing in between: a refusal keeps no byte, and a success must be
        // playable.
        if (index == -1) {
            ++failures;
            EXPECT_EQ(EngineHeap::currentBytes(), empty) << room;
            EXPECT_EQ(m_bank.sampleCount(), 0) << room;
        } else {
            EXPECT_EQ(index, 0) << room;
            EXPECT_TRUE(m_bank.play("long", kFull, false)) << room;
            // Brings the heap back to the starting level, which the next round's budget and
            // comparison are based on.
            m_bank.unloadAll();
        }
    }
    EXPECT_GT(failures, 0);
}

TEST_F(SoundBankTest, UnloadAllEmptiesTheBankButKeepsItReady) {
    ASSERT_TRUE(m_bank.init(16, nullptr));
    ASSERT_EQ(m_bank.loadSample("long", "long.wav"), 0);
    // Looped, so it cannot end by itself; if no voice is left afterwards, the unload stopped it.
    ASSERT_TRUE(m_bank.play("long", kFull, true));
    m_bank.unloadAll();
    EXPECT_TRUE(m_bank.isInitialised());
    EXPECT_EQ(m_bank.sampleCount(), 0);
    EXPECT_EQ(m_bank.playingCount(), 0) << "its voices were stopped first";
    EXPECT_FALSE(m_bank.playIndex(0, kFull, false));
    EXPECT_EQ(m_bank.loadSample("long", "long.wav"), 0);

    SoundBank never;
    never.unloadAll();   // nothing to do, nothing happens
    EXPECT_FALSE(never.isInitialised());
}

}  // namespace
