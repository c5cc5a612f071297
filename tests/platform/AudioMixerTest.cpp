// The mixer on the null output: handles, ends on the engine clock, looping, volumes, suspend,
// and WAV samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/AudioSample.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/WavWriter.h"

namespace {

// Frees a sample with plain delete, as the tests do for the raw pointers they get from loadWav. A
// SamplePtr local to a test body is gone before the fixture's TearDown runs.
struct SampleDeleter {
    void operator()(AudioSample* s) const { delete s; }
};
using SamplePtr = std::unique_ptr<AudioSample, SampleDeleter>;

class AudioMixerTest : public EngineTest {
protected:
    // Capture goes on after the base fixture is set up. From then on the frames the mixer puts out
    // can be read back through capturedMixer(), which several tests count or compare.
    void SetUp() override {
        EngineTest::SetUp();
        AudioOutput::setCapture(true);
    }

    // A mono sample of frames frames at rate, every value the same.
    SamplePtr constantSample(std::int32_t frames, std::int32_t rate, std::int16_t value, const char* name = "s.wav") {
        // The sample goes through a real WAV file, so rate is the file's rate and loadWav may
        // convert it to the mixer's format. The caller must check for null. Two samples in one
        // test take different names, or the second would overwrite the first one's file.
        m_data.write(name, wavBytes16(std::vector<std::int16_t>(static_cast<std::size_t>(frames), value), 1, rate));
        return SamplePtr(AudioSample::loadWav(name));
    }
};

TEST_F(AudioMixerTest, HandlesAreUniquePerPlayAndZeroWhenEveryChannelIsBusy) {
    // One second of sound, and this test never moves the clock, so no play can run out by itself:
    // a channel is freed only by stop or stopAll.
    SamplePtr s = constantSample(22050, 22050, 1000);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(AudioMixer::setFormat(nullptr, 2, 1));
    EXPECT_EQ(AudioMixer::channelCount(), 2);
    EXPECT_EQ(AudioMixer::mode(), 1);

    const std::int32_t a = AudioMixer::play(s.get());
    const std::int32_t b = AudioMixer::play(s.get());
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(AudioMixer::play(s.get()), 0) << "both channels busy";
    EXPECT_EQ(AudioMixer::play(nullptr), 0);

    AudioMixer::stop(a);
    EXPECT_FALSE(AudioMixer::isPlaying(a));
    EXPECT_TRUE(AudioMixer::isPlaying(b));
    // b still holds one of the two channels, so this play must take the one a left. The handle
    // therefore has to tell plays apart, not just channels.
    const std::int32_t c = AudioMixer::play(s.get());
    EXPECT_GT(c, 0);
    EXPECT_NE(c, a) << "the freed channel's new play must not answer to the old handle";
    EXPECT_FALSE(AudioMixer::isPlaying(a));

    // Besides 0 and -1, the probes are derived from c, which is playing: a lookup that dropped the
    // sign or matched only part of the handle would wrongly find it.
    for (std::int32_t never : {0, -1, -c, c + 1000}) EXPECT_FALSE(AudioMixer::isPlaying(never)) << never;
    AudioMixer::stopAll();
    EXPECT_FALSE(AudioMixer::isPlaying(b));
    EXPECT_FALSE(AudioMixer::isPlaying(c));

    // Each play is stopped at once, so a channel is free for the next one. A failing play would
    // also show up here, because its 0 would be inserted twice.
    std::set<std::int32_t> seen;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t h = AudioMixer::play(s.get());
        EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " given twice";
        AudioMixer::stop(h);
    }
}

TEST_F(AudioMixerTest, APlayEndsExactlyItsLengthAfterItStartedEvenAcrossTheClockWrap) {
    struct Case {
        std::int32_t frames, rate;
        std::uint32_t lengthMs;
    };
    // lengthMs is frames x 1000 / rate: 2205 frames at 22050 Hz last 100 ms, 441 frames 20 ms.
    const Case cases[] = {{2205, 22050, 100}, {11025, 11025, 1000}, {4410, 44100, 100}, {441, 22050, 20}};
    for (const Case& c : cases) {
        SamplePtr s = constantSample(c.frames, c.rate, 1000);
        ASSERT_NE(s, nullptr) << c.rate;
        // The last start lies 30 ms before the largest tick value. Played 3 ms later, the 100 ms
        // and 1000 ms samples end past the wrap to 0, while the 20 ms one ends 7 ms short of it.
        // The unsigned sums below wrap in the same way as the clock.
        for (std::uint32_t start : {0u, 37u, 0xffffffffu - 30u}) {
            EngineCore::setTickMs(start);
            // Re-opening the output at the new tick drops what the previous start left behind. The
            // play then begins 3 ms after the opening, so its end has to be counted from the play
            // and not from the opening.
            AudioMixer::setFormat(nullptr, 16, 1);
            EngineCore::setTickMs(start + 3);
            const std::int32_t h = AudioMixer::play(s.get());
            ASSERT_GT(h, 0);
            EngineCore::setTickMs(start + 3 + c.lengthMs - 1);
            EXPECT_TRUE(AudioMixer::isPlaying(h)) << c.rate << " from " << start;
            EngineCore::setTickMs(start + 3 + c.lengthMs);
            EXPECT_FALSE(AudioMixer::isPlaying(h)) << c.rate << " from " << start;
        }
    }
}

TEST_F(AudioMixerTest, TheEngineFrameDrivesTheNullOutput) {
    SamplePtr s = constantSample(2205, 22050, 1000);
    ASSERT_NE(s, nullptr);
    EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 25);
    EngineCore::runFrame();   // the first frame keeps tick 0
    const std::int32_t h = AudioMixer::play(s.get());
    // Four frames of 25 ms make 100 ms, exactly the 2205 frames of the sample at 22050 Hz. The
    // captured size is checked before isPlaying is called, so that query cannot be what moved the
    // mixer on.
    for (int i = 0; i < 4; ++i) EngineCore::runFrame();   // 100 ms
    EXPECT_EQ(EngineCore::tickMs(), 100u);
    EXPECT_EQ(AudioOutput::capturedMixer().size(), 2205u) << "frames consumed by the frame loop alone";
    EXPECT_FALSE(AudioMixer::isPlaying(h));
}

TEST_F(AudioMixerTest, LoopingPlaysOnUntilTurnedOffThenEndsWithinOneLength) {
    SamplePtr s = constantSample(2205, 22050, 1000);
    ASSERT_NE(s, nullptr);
    const std::int32_t h = AudioMixer::play(s.get());
    AudioMixer::setLooping(h, true);
    // The sample lasts 100 ms, so tick 10000 is the end of the 100th pass. Looping is turned off
    // at 10050, halfway through the 101st, which still runs to its end at 10100.
    EngineCore::setTickMs(10000);
    EXPECT_TRUE(AudioMixer::isPlaying(h));
    EngineCore::setTickMs(10050);
    AudioMixer::setLooping(h, false);
    EngineCore::setTickMs(10099);
    EXPECT_TRUE(AudioMixer::isPlaying(h));
    EngineCore::setTickMs(10100);
    EXPECT_FALSE(AudioMixer::isPlaying(h)) << "the loop ends where the pass that was playing ends";
    const auto& out = AudioOutput::capturedMixer();
    ASSERT_EQ(out.size(), 10100u * 22050u / 1000u);
    // The picked frames are those where a gap would show: the very first, the first of the second
    // pass (2205), the last of the 100th pass (100 x 2205 - 1 = 220499) and the last of all.
    for (std::size_t i : {std::size_t{0}, std::size_t{2205}, std::size_t{220499}, out.size() - 1})
        EXPECT_EQ(out[i], 1000) << "sound all through, frame " << i;
    // out is a reference to the live capture, so the 10 ms mixed by this update appear at its back
    // without fetching it again.
    EngineCore::setTickMs(10110);
    AudioMixer::update();
    EXPECT_EQ(out.back(), 0) << "and silence after";
}

TEST_F(AudioMixerTest, ChannelVolumeWaveVolumeAndClippingShapeTheMixedOutput) {
    SamplePtr loud = constantSample(22050, 22050, 30000, "loud.wav");
    SamplePtr soft = constantSample(22050, 22050, -8000, "soft.wav");
    ASSERT_NE(loud, nullptr);
    ASSERT_NE(soft, nullptr);
    const auto& out = AudioOutput::capturedMixer();
    struct Case {
        const char* what;
        std::int32_t loudVolume, softVolume;
        std::uint32_t wave;
        std::int16_t want;
    };
    // Volumes are raw fixed-point values with 0x10000 as 1.0, and the wave volume is full at
    // 0xffff. Half volume gives 30000 / 2 - 8000 = 7000, double volume gives 60000 and is cut to
    // 32767, and a negative volume counts as zero, leaving -8000. The halved mix is 22000 x 32768
    // / 65535, which truncates to 11000.
    const Case cases[] = {
        {"full volumes sum", 0x10000, 0x10000, 0xffff, 22000},
        {"half volume on one channel", 0x8000, 0x10000, 0xffff, 15000 - 8000},
        {"the sum clips", 0x20000, 0, 0xffff, 32767},
        {"silence below zero", -5, 0x10000, 0xffff, -8000},
        {"wave volume halves the mix", 0x10000, 0x10000, 0x8000, static_cast<std::int16_t>(22000 * 0x8000 / 0xffff)},
        {"wave volume zero", 0x10000, 0x10000, 0, 0},
    };
    std::uint32_t tick = 0;
    for (const Case& c : cases) {
        Platform::setWaveVolume(c.wave);
        const std::int32_t a = AudioMixer::play(loud.get());
        AudioMixer::setVolume(a, Fixed::fromRaw(c.loudVolume));
        const std::int32_t b = AudioMixer::play(soft.get());
        AudioMixer::setVolume(b, Fixed::fromRaw(c.softVolume));
        // Taken before the clock moves, so out[from] is the first frame mixed from this case's two
        // plays. The tick keeps growing from case to case because only an advancing clock yields
        // new frames.
        const std::size_t from = out.size();
        tick += 10;
        EngineCore::setTickMs(tick);
        AudioMixer::update();
        ASSERT_GT(out.size(), from);
        EXPECT_EQ(out[from], c.want) << c.what << ": the first frame already has the volume set after play";
        EXPECT_EQ(out.back(), c.want) << c.what;
        // Both samples last a second and each case only 10 ms, so without this they would add to
        // the next case's mix.
        AudioMixer::stopAll();
    }
}

TEST_F(AudioMixerTest, SuspendHoldsEveryPlayUntilTheNextPlayOrSetFormat) {
    SamplePtr s = constantSample(2205, 22050, 1000);
    ASSERT_NE(s, nullptr);
    const std::int32_t a = AudioMixer::play(s.get());
    // 40 of the sample's 100 ms are played before the suspend: 882 frames at 22050 Hz. The 960 ms
    // that follow must add none.
    EngineCore::setTickMs(40);
    AudioMixer::suspend();
    EngineCore::setTickMs(1000);
    EXPECT_TRUE(AudioMixer::isPlaying(a)) << "held, not ended, while suspended";
    const std::size_t consumed = AudioOutput::capturedMixer().size();
    EXPECT_EQ(consumed, 882u);
    // Started at 1000, b lasts until 1100, so it is still on when a uses up its remaining 60 ms at
    // 1060.
    const std::int32_t b = AudioMixer::play(s.get());   // ends the suspend
    EngineCore::setTickMs(1059);
    EXPECT_TRUE(AudioMixer::isPlaying(a));
    EngineCore::setTickMs(1060);
    EXPECT_FALSE(AudioMixer::isPlaying(a)) << "the 60 ms left after the suspend";
    EXPECT_TRUE(AudioMixer::isPlaying(b));

    AudioMixer::suspend();
    EngineCore::setTickMs(5000);
    ASSERT_TRUE(AudioMixer::setFormat(nullptr, 16, 0));
    EXPECT_FALSE(AudioMixer::isPlaying(b)) << "re-opening the output ends every play";
    const std::int32_t c = AudioMixer::play(s.get());
    EngineCore::setTickMs(5100);
    EXPECT_FALSE(AudioMixer::isPlaying(c)) << "the output runs again after setFormat";
}

TEST_F(AudioMixerTest, SetFormatRefusesFormatsItCannotMixAndKeepsTheCurrentOne) {
    // Each entry spoils one field and keeps the other acceptable: rates of 0, just under 8000 and
    // just over 48000, then channel counts of 0 and 3.
    const AudioFormat bad[] = {{0, 1}, {7999, 1}, {48001, 2}, {22050, 0}, {22050, 3}};
    for (const AudioFormat& f : bad) EXPECT_FALSE(AudioMixer::setFormat(&f, 16, 1)) << f.sampleRate << " " << f.channels;
    EXPECT_EQ(AudioMixer::format().sampleRate, 22050);
    const AudioFormat stereo{44100, 2};
    ASSERT_TRUE(AudioMixer::setFormat(&stereo, 0, 1));
    EXPECT_EQ(AudioMixer::channelCount(), 1) << "at least one channel";
    const AudioFormat current = AudioMixer::format();
    // Passing the current format back changes only the channel count, here cut from 500 to the
    // maximum; the output stays stereo.
    ASSERT_TRUE(AudioMixer::setFormat(&current, 500, 1));
    EXPECT_EQ(AudioMixer::channelCount(), AudioMixer::kMaxChannels);
    EXPECT_EQ(AudioMixer::format().channels, 2);

    // A sample loaded before a format change still plays at its own speed.
    ASSERT_TRUE(AudioMixer::setFormat(nullptr, 16, 1));
    // 4410 frames at 44100 Hz are 100 ms, and the play must still last that long once the output
    // is re-opened at 22050 Hz mono.
    SamplePtr s = constantSample(4410, 44100, 1000);
    const AudioFormat mono{22050, 1};
    ASSERT_TRUE(AudioMixer::setFormat(&mono, 16, 1));
    const std::int32_t h = AudioMixer::play(s.get());
    EngineCore::setTickMs(99);
    EXPECT_TRUE(AudioMixer::isPlaying(h));
    EngineCore::setTickMs(100);
    EXPECT_FALSE(AudioMixer::isPlaying(h));
}

TEST_F(AudioMixerTest, LoadWavConvertsToTheMixerFormatAndRefusesWhatIsNotAWav) {
    // 2 x 11025 bytes are 11025 stereo frames, one second at 11025 Hz. Converted to 22050 Hz mono
    // that is about 22050 frames; the margin of 2 leaves room for the resampler's rounding at the
    // ends.
    m_data.write("stereo8.wav", wavBytes8(std::vector<std::uint8_t>(2 * 11025, 0xc0), 2, 11025));
    SamplePtr s(AudioSample::loadWav("stereo8.wav"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sampleRate(), 22050);
    EXPECT_EQ(s->channels(), 1);
    EXPECT_NEAR(s->frameCount(), 22050, 2);

    const std::string good = wavBytes16(std::vector<std::int16_t>(1000, 5), 1, 22050);
    // A data chunk that declares almost 4 GB in a file of a few bytes (SDL reserves it all).
    std::string huge = good.substr(0, 60);
    const std::size_t data = huge.find("data");
    ASSERT_NE(data, std::string::npos);
    // A chunk's size is the four little-endian bytes after its id, so this declares 0xffffff20
    // bytes. The string's length is given explicitly to replace exactly those four.
    huge.replace(data + 4, 4, std::string("\x20\xff\xff\xff", 4));
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"text.wav", "this is not a wave file at all"},
        {"empty.wav", ""},
        {"truncated.wav", good.substr(0, 30)},
        {"nodata.wav", wavBytes16({}, 1, 22050)},
        {"ogg.wav", "OggS" + std::string(200, '\0')},
        {"huge.wav", huge},
    };
    for (const auto& r : refused) {
        m_data.write(r.name, r.bytes);
        EXPECT_EQ(AudioSample::loadWav(r.name), nullptr) << r.name;
    }
    EXPECT_EQ(AudioSample::loadWav("missing.wav"), nullptr);
    EXPECT_EQ(AudioSample::loadWav(nullptr), nullptr);
    // Every single-byte cut of a valid file is either refused or loads: never a crash.
    for (std::size_t n = 0; n < 60; ++n) {
        m_data.write("cut.wav", good.substr(0, n));
        // Deleting null does nothing, so this line serves a refused cut and a loaded one alike.
        delete AudioSample::loadWav("cut.wav");
    }
}

TEST_F(AudioMixerTest, SamplesLiveOnTheEngineHeapAndFailWhenItIsFull) {
    m_data.write("big.wav", wavBytes16(std::vector<std::int16_t>(22050, 1), 1, 22050));
    const std::size_t before = EngineHeap::currentBytes();
    SamplePtr s(AudioSample::loadWav("big.wav"));
    ASSERT_NE(s, nullptr);
    // 22050 mono frames of 16 bits take 44100 bytes; the sample object may add to that, hence "at
    // least".
    EXPECT_GE(EngineHeap::currentBytes(), before + 44100);
    s.reset();
    EXPECT_EQ(EngineHeap::currentBytes(), before);

    const std::size_t budget = EngineHeap::budget();
    // Only 1000 bytes are left for a sample that needs over 44100. The load must return null and
    // also give back whatever it had taken, which the last check compares with the starting count.
    EngineHeap::setBudget(before + 1000);
    EXPECT_EQ(AudioSample::loadWav("big.wav"), nullptr);
    EngineHeap::setBudget(budget);
    EXPECT_EQ(EngineHeap::currentBytes(), before);
}

TEST_F(AudioMixerTest, DeletingAPlayingSampleStopsItsChannelsFirst) {
    SamplePtr keep = constantSample(22050, 22050, 100, "keep.wav");
    // release() hands the sample to the test, which has to delete it while it is still playing.
    AudioSample* doomed = constantSample(22050, 22050, 7000, "doomed.wav").release();
    ASSERT_NE(doomed, nullptr);
    const std::int32_t a = AudioMixer::play(doomed);
    const std::int32_t b = AudioMixer::play(doomed);
    const std::int32_t c = AudioMixer::play(keep.get());
    // A looping play would never end by itself, so a can only stop because its sample is deleted.
    AudioMixer::setLooping(a, true);
    EngineCore::setTickMs(10);
    delete doomed;
    EXPECT_FALSE(AudioMixer::isPlaying(a));
    EXPECT_FALSE(AudioMixer::isPlaying(b));
    EXPECT_TRUE(AudioMixer::isPlaying(c));
    EngineCore::setTickMs(20);   // mixing again must not touch the freed frames
    AudioMixer::update();
    // Only keep may be heard: one leftover play of the deleted sample would make this 7100.
    EXPECT_EQ(AudioOutput::capturedMixer().back(), 100);
}

}  // namespace

namespace {

// The device path through SDL's dummy driver: it opens, takes the mix and the music, and the
// game's calls behave as on the null output. No timing is checked.
using AudioDeviceOutputTest = EngineTest;

TEST_F(AudioDeviceOutputTest, TheSdlOutputOpensThroughTheDummyDriverAndTakesAudio) {
    // SDL picks its audio driver from this variable when audio is initialised, so it has to be set
    // before useDevice.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioOutput::useDevice());
    m_data.write("s.wav", wavBytes16(std::vector<std::int16_t>(2205, 500), 1, 22050));
    AudioSample* s = AudioSample::loadWav("s.wav");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(AudioMixer::setFormat(nullptr, 16, 1));
    const std::int32_t h = AudioMixer::play(s);
    EXPECT_GT(h, 0);
    AudioMixer::setVolume(h, Fixed::fromRaw(0x8000));
    // The clock is not moved here; ending frames by hand gives the device output its chance to
    // take audio.
    for (int i = 0; i < 5; ++i) AudioOutput::endFrame();
    AudioMixer::suspend();
    AudioMixer::stopAll();
    EXPECT_FALSE(AudioMixer::isPlaying(h));
    delete s;
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioDeviceOutputTest, NoDeviceIsSaidAndSoundGoesToTheNullOutput) {
    // SDL has no driver of this name, so opening fails on any machine, whether or not it has a
    // sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioOutput::useDevice());
    EXPECT_FALSE(AudioOutput::usesDevice());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
