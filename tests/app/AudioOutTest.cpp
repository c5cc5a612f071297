// The recording of a headless run (--audio-out), in process: the mixer playing a WAV file and
// the decoder device playing an MP3, on a clock the test sets, as the engine's frames do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AudioOut.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/AudioSample.h"
#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"
#include "platform/Mp3Device.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/Mp3Encoder.h"
#include "testing/WavWriter.h"

namespace {

// Times in the tests count from this clock value, so 160 ms means a tick of 1160.
constexpr std::uint32_t kStartMs = 1000;
constexpr std::uint32_t kFrameMs = 16;
// Shared by the sounds and the expected recordings, so that effect samples can be compared one for
// one, without resampling.
constexpr std::int32_t kRate = 22050;

// Lets a SamplePtr own what loadWav returns, so a failed ASSERT that leaves the test early still
// frees it.
struct SampleDeleter {
    void operator()(AudioSample* s) const { delete s; }
};
using SamplePtr = std::unique_ptr<AudioSample, SampleDeleter>;

// One second of a 440 Hz tone at 12000, as the music.
std::vector<unsigned char> toneMp3() {
    std::vector<std::int16_t> pcm(kRate);
    for (std::int32_t i = 0; i < kRate; ++i)
        pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(12000.0 * std::sin(i * 2.0 * 3.14159265 * 440.0 / kRate));
    std::vector<unsigned char> mp3;
    encodeMp3(pcm, 1, kRate, 64, mp3);
    return mp3;
}

// Feeds "MAS1:" one chunk per signal, as the game's music player does.
struct MusicFeeder {
    // tick looks for this value, so a feeder that was never started can be ticked and does
    // nothing.
    Platform::Handle device = Platform::kNoHandle;
    Platform::Handle event = Platform::kNoHandle;
    // The device is given pointers into this vector. It is not resized after construction, so they
    // stay valid while the feeder lives.
    std::vector<unsigned char> data = toneMp3();
    std::size_t position = 0;

    bool request(std::uint32_t code, const void* in, std::uint32_t inSize, void* out = nullptr, std::uint32_t outSize = 0) {
        return Platform::deviceIoControl(device, code, in, inSize, out, outSize, nullptr);
    }
    // Advances position, so callers must note the old position first to know where the chunk
    // begins. 5000 bytes would go out as 2048, 2048, 904 and then 0.
    std::uint32_t chunk() {
        const std::size_t n = std::min<std::size_t>(2048, data.size() - position);
        position += n;
        return static_cast<std::uint32_t>(n);
    }
    // The order matters: the device is prepared and given its volume before the first chunk, and
    // the event has to exist by then because that request carries it.
    bool start(std::uint32_t volumeLevels) {
        device = Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
        event = Platform::createEvent(false, false);
        unsigned char unused = 0;
        // The request takes the event as a 4-byte field, passed through the output buffer
        // argument.
        std::uint32_t eventField = event;
        if (!request(Mp3Device::kPrepare, nullptr, 0, &unused, 1) || !request(Mp3Device::kSetVolume, &volumeLevels, 4))
            return false;
        const std::size_t first = position;
        const std::uint32_t n = chunk();
        return request(Mp3Device::kFirstChunk, data.data() + first, n, &eventField, 4);
    }
    void tick() {
        // A timeout of 0 only polls, so the frame never blocks, and at most one chunk is queued
        // per frame.
        if (device == Platform::kNoHandle || Platform::waitForEvent(event, 0) != Platform::WaitResult::Signalled) return;
        const std::size_t from = position;
        const std::uint32_t n = chunk();
        // Once the data has run out, a signal is answered with a chunk of size 0.
        request(Mp3Device::kQueueChunk, data.data() + from, n);
    }
    // A feeder local to a test goes before the fixture's TearDown, so its handles are closed by
    // then.
    ~MusicFeeder() {
        Platform::closeHandle(event);
        Platform::closeHandle(device);
    }
};

class AudioOutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base has done its own setup, so each test begins at exactly kStartMs.
        EngineCore::setTickMs(kStartMs);
    }
    // Frames of kFrameMs up to ms after the start, each ending as the engine's frames end.
    void runTo(std::uint32_t ms, MusicFeeder* music = nullptr) {
        // ms is measured from the start and not from the current time: runTo(400) after runTo(160)
        // adds 240 ms.
        while (EngineCore::tickMs() - kStartMs < ms) {
            // The last frame is cut short to land on ms exactly: runTo(50) from the start stops at
            // 16, 32, 48 and 50. The sample-exact checks depend on that.
            EngineCore::setTickMs(EngineCore::tickMs() + std::min(kFrameMs, ms - (EngineCore::tickMs() - kStartMs)));
            if (music != nullptr) music->tick();
            AudioOutput::endFrame();
        }
    }
};

// The largest magnitude of the recording between two times, over all its channels.
int peak(const AudioOutput::Recording& r, std::uint32_t fromMs, std::uint32_t toMs) {
    const auto at = [&](std::uint32_t ms) {
        // Dividing before multiplying by the channels keeps the index on a whole frame: 420 ms of
        // 22050 Hz stereo is frame 9261, sample 18522. Times past the end are held to the
        // recording's size.
        return std::min(r.samples.size(), std::size_t{ms} * static_cast<std::size_t>(r.rate) / 1000 * static_cast<std::size_t>(r.channels));
    };
    int most = 0;
    // Widened to int first, so that the magnitude of -32768 fits.
    for (std::size_t i = at(fromMs); i < at(toMs); ++i) most = std::max(most, std::abs(int{r.samples[i]}));
    return most;
}

TEST_F(AudioOutTest, EffectsAndMusicAreHeardAtTheirTimesAfterTheirVolumes) {
    // The limit of 60 seconds is far beyond the two that run, so recordingCut must stay false.
    AudioOutput::startRecording(60);
    ASSERT_TRUE(AudioMixer::setFormat(nullptr, 16, 1));
    // A fifth of a second is 4410 frames. The constant value makes any wrong start, end or volume
    // show in single samples.
    ASSERT_TRUE(m_data.write("beep.wav", wavBytes16(std::vector<std::int16_t>(kRate / 5, 8000), 1, kRate)));
    SamplePtr beep(AudioSample::loadWav("beep.wav"));
    ASSERT_NE(beep, nullptr);
    // About half of the 16-bit range, which brings the 8000 of the beep down to the 4000 checked
    // below.
    Platform::setWaveVolume(0x8000);

    runTo(160);
    ASSERT_GT(AudioMixer::play(beep.get()), 0);   // heard 160 ms to 360 ms
    runTo(400);
    MusicFeeder music;
    // Multiplying by 65537 copies the 16-bit level into both halves, giving 0x80008000, one half
    // per side.
    ASSERT_TRUE(music.start(0x8000u * 65537u));   // half on both sides; heard from 400 ms
    runTo(800, &music);
    // By now 400 ms of the one-second tone have been heard. The pause lasts 300 ms, which moves
    // the end from 1400 ms to 1700 ms.
    ASSERT_TRUE(music.request(Mp3Device::kPause, nullptr, 0));
    runTo(1100, &music);
    ASSERT_TRUE(music.request(Mp3Device::kResume, nullptr, 0));
    runTo(2000, &music);   // the tone's last 0.6 s end at 1700 ms
    // The recording is closed at 2000 ms, so both outputs are two seconds long even though their
    // sounds end earlier.
    AudioOutput::stopRecording(2000);
    EXPECT_FALSE(AudioOutput::recordingCut());

    const AudioOutput::Recording& effects = AudioOutput::recordedMixer();
    ASSERT_EQ(effects.rate, kRate);
    ASSERT_EQ(effects.channels, 1);
    ASSERT_EQ(effects.samples.size(), 2u * kRate);
    // To the frame: the play starts at 160 ms and lasts its 4410 frames, at half the wave volume.
    const std::size_t begin = 160 * kRate / 1000;
    // begin is 160 * 22050 / 1000 = 3528, so frames 3528 to 7937 hold the beep and the others must
    // be exactly zero.
    for (std::size_t i = 0; i < effects.samples.size(); ++i) {
        const bool inBeep = i >= begin && i < begin + kRate / 5;
        ASSERT_EQ(effects.samples[i], inBeep ? 4000 : 0) << "frame " << i;
    }

    const AudioOutput::Recording& tune = AudioOutput::recordedMusic();
    ASSERT_EQ(tune.rate, kRate);
    ASSERT_EQ(tune.channels, 2);
    // Two seconds of two interleaved channels.
    ASSERT_EQ(tune.samples.size(), 2u * 2 * kRate);
    EXPECT_EQ(peak(tune, 0, 400), 0) << "silent before the music starts";
    // From here on the time windows keep 10 to 50 ms away from each change, because MP3 coding
    // pads and smears the edges of a sound.
    EXPECT_EQ(peak(tune, 820, 1090), 0) << "silent while paused";
    EXPECT_EQ(peak(tune, 1750, 2000), 0) << "silent once the tune has ended";
    for (const auto& [from, to] : {std::pair{420u, 790u}, std::pair{1110u, 1650u}}) {
        const int p = peak(tune, from, to);
        // The expected peak is about 6000. The margin on both sides allows for lossy coding, which
        // doesn't return exact samples.
        EXPECT_GT(p, 5000) << from << " to " << to << ": the tone at half its 12000";
        EXPECT_LT(p, 7500) << from << " to " << to;
    }
}

TEST_F(AudioOutTest, ARecordingKeepsItsFirstFormatAndStopsAtItsLimit) {
    // One second is kept while the test runs for two, so the limit is reached.
    AudioOutput::startRecording(1);
    // One full second of sound, so without the format change at 500 ms it would still be heard up
    // to the limit.
    ASSERT_TRUE(m_data.write("hum.wav", wavBytes16(std::vector<std::int16_t>(kRate, 3000), 1, kRate)));
    SamplePtr hum(AudioSample::loadWav("hum.wav"));
    ASSERT_NE(hum, nullptr);
    const std::int32_t play = AudioMixer::play(hum.get());   // opens the mixer in its default format
    ASSERT_GT(play, 0);
    AudioMixer::setLooping(play, true);
    runTo(500);
    const AudioFormat stereo{44100, 2};
    ASSERT_TRUE(AudioMixer::setFormat(&stereo, 16, 1));   // every play ends; the new output is left out
    SamplePtr hum2(AudioSample::loadWav("hum.wav"));
    // Something really plays in the new format, so the silence expected after 500 ms shows that
    // this output was left out and not that nothing sounded.
    ASSERT_GT(AudioMixer::play(hum2.get()), 0);
    runTo(2000);
    AudioOutput::stopRecording(2000);

    EXPECT_TRUE(AudioOutput::recordingCut());
    const AudioOutput::Recording& effects = AudioOutput::recordedMixer();
    EXPECT_EQ(effects.rate, kRate);
    EXPECT_EQ(effects.channels, 1);
    ASSERT_EQ(effects.samples.size(), std::size_t{kRate}) << "one second kept of two";
    // The full 3000 shows that the hum goes in unscaled, as this test sets no volume.
    EXPECT_EQ(peak(effects, 0, 500), 3000);
    EXPECT_EQ(peak(effects, 500, 1000), 0) << "the output in another format is not mixed in";
    // No music played: a second of silence in the decoder's default format.
    const AudioOutput::Recording& tune = AudioOutput::recordedMusic();
    EXPECT_EQ(tune.channels, 2);
    // Measured by the recording's own rate, so the test doesn't fix what the decoder's default
    // rate is.
    EXPECT_EQ(tune.samples.size(), 2u * static_cast<std::size_t>(tune.rate));
    EXPECT_EQ(peak(tune, 0, 1000), 0);
}

TEST_F(AudioOutTest, TheFilesAreTheRecordingAsPcmWav) {
    AudioOutput::startRecording(60);
    // Large and small values of both signs, so a swapped byte or a lost sign would show.
    ASSERT_TRUE(m_data.write("tick.wav", wavBytes16({-20000, 20000, 5, -5}, 1, kRate)));
    SamplePtr tick(AudioSample::loadWav("tick.wav"));
    ASSERT_NE(tick, nullptr);
    ASSERT_GT(AudioMixer::play(tick.get()), 0);
    runTo(50);
    AudioOutput::stopRecording(50);

    std::string error;
    // The path is a prefix: the two files add "-effects.wav" and "-music.wav" to it.
    ASSERT_TRUE(writeAudioOut(m_data.file("run"), error)) << error;
    const AudioOutput::Recording& effects = AudioOutput::recordedMixer();
    const AudioOutput::Recording& tune = AudioOutput::recordedMusic();
    // wavBytes16 builds the expected file from the recording in memory, so header and samples are
    // compared byte for byte.
    EXPECT_EQ(m_data.read("run-effects.wav"), wavBytes16(effects.samples, effects.channels, effects.rate));
    EXPECT_EQ(m_data.read("run-music.wav"), wavBytes16(tune.samples, tune.channels, tune.rate));
    // And the engine's own reader takes the effects back, frame for frame.
    SamplePtr back(AudioSample::loadWav("run-effects.wav"));
    ASSERT_NE(back, nullptr);
    // 50 * 22050 / 1000 is 1102 in whole numbers: the four frames of the tick and then silence up
    // to the stop.
    ASSERT_EQ(back->frameCount(), 50 * kRate / 1000);
    EXPECT_EQ(std::vector<std::int16_t>(back->samples(), back->samples() + 4), (std::vector<std::int16_t>{-20000, 20000, 5, -5}));

    // The folder "missing" was not made, so opening the first file fails. The message has to name
    // that file and stay on one line.
    EXPECT_FALSE(writeAudioOut(m_data.file("missing/run"), error));
    EXPECT_NE(error.find("missing/run-effects.wav"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
