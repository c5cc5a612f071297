// The decoder device "MAS1:" and the device files and events it is reached through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"
#include "platform/Mp3Device.h"
#include "testing/EngineTest.h"
#include "testing/Mp3Encoder.h"

namespace {

using Platform::Handle;

constexpr std::int32_t kRate = 22050;
constexpr std::int32_t kFrames = 33075;   // 1.5 s
constexpr std::int64_t kMp3FrameSamples = 576;   // one MPEG-2 layer III frame at 22050 Hz

// Encodes the test tone on the first call and hands out the same bytes afterwards, so the tests
// share one encoding. Callers get a const reference and copy it into their feeder.
const std::vector<unsigned char>& fixture() {
    static const std::vector<unsigned char> s_mp3 = [] {
        std::vector<std::int16_t> pcm(kFrames);
        // The sine is computed in double, since i * 2.0 comes first, and peaks at 12000. That fits
        // a 16-bit sample and stays above the 8000 that the volume test demands as proof of sound.
        for (std::int32_t i = 0; i < kFrames; ++i)
            pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(12000.0 * std::sin(i * 2.0 * 3.14159265 * 440.0 / kRate));
        std::vector<unsigned char> mp3;
        encodeMp3(pcm, 1, kRate, 64, mp3);
        return mp3;
    }();
    return s_mp3;
}

// Drives the device the way the game's music player does, one chunk per signal, and keeps
// the log of what it sent.
struct Feeder {
    Handle device = Platform::kNoHandle;
    Handle event = Platform::kNoHandle;
    std::vector<unsigned char> data;
    std::size_t position = 0;
    std::size_t chunkBytes = 2048;
    std::vector<std::uint32_t> log;        // codes, in order
    std::vector<std::uint32_t> chunkSizes; // of every chunk sent
    // Holds the last polled state. It is -1 before the first poll and after a failed one, which
    // tick() reads as still running because only values above 6 stop it.
    std::int32_t state = -1;

    // Logs the code before the call, so a refused request appears in the log too. The count of
    // returned bytes is not asked for.
    bool request(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize) {
        log.push_back(code);
        return Platform::deviceIoControl(device, code, in, inSize, out, outSize, nullptr);
    }
    // Opens the device, prepares it and creates the event that paces tick(). The prepare request
    // is sent only if the open gave a handle. The event is auto-reset and starts unsignalled, so
    // the first tick waits for a real signal from the device.
    bool open() {
        device = Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
        unsigned char unused = 0;
        if (device == Platform::kNoHandle || !request(Mp3Device::kPrepare, nullptr, 0, &unused, 1)) return false;
        event = Platform::createEvent(false, false);
        return event != Platform::kNoHandle;
    }
    // Advances position and records the size, but sends nothing; callers must save the old
    // position first. Because position never passes data.size(), the subtraction cannot wrap. With
    // 5000 bytes and chunks of 2048 the sizes are 2048, 2048, 904 and then 0 on every later call.
    std::uint32_t nextChunk() {
        const std::size_t n = std::min(chunkBytes, data.size() - position);
        chunkSizes.push_back(static_cast<std::uint32_t>(n));
        position += n;
        return static_cast<std::uint32_t>(n);
    }
    // Rewinds and sends two chunks, so one is queued behind the first before any signal is
    // awaited. It needs only an open device and event, which is why a loop restart can call it
    // again without open().
    bool start() {
        position = 0;
        const std::size_t first = position;
        std::uint32_t n = nextChunk();
        // The event handle travels in the output buffer of the request, as four bytes that the
        // device reads. A local copy keeps the feeder's own handle out of that buffer.
        std::uint32_t eventField = event;
        if (!request(Mp3Device::kFirstChunk, data.data() + first, n, &eventField, 4)) return false;
        const std::size_t second = position;
        n = nextChunk();
        return request(Mp3Device::kQueueChunk, data.data() + second, n, nullptr, 0);
    }
    // One logic step: true while playing.
    bool tick() {
        // Any result but Signalled counts as still playing, including a failed wait. A feeder that
        // gets no signals therefore ends only through the limit in play().
        if (Platform::waitForEvent(event, 2) != Platform::WaitResult::Signalled) return true;
        if (!request(Mp3Device::kQueryState, nullptr, 0, &state, 4)) state = -1;
        // The end is checked before another chunk is taken, so nothing is sent to a finished
        // stream.
        if (state > 6) return false;
        const std::size_t from = position;
        // Once the data is used up this is 0 and the request still goes out, with a pointer to the
        // end of the data. A refused chunk makes tick() return false, just as the end does, so
        // tests check state as well.
        const std::uint32_t n = nextChunk();
        return request(Mp3Device::kQueueChunk, data.data() + from, n, nullptr, 0);
    }
    void close() {
        Platform::closeHandle(event);
        Platform::closeHandle(device);
    }
};

class Mp3DeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed starting time makes the playing time depend only on the steps taken in play().
        EngineCore::setTickMs(1000);
        AudioOutput::setCapture(true);
        // An encoder that produced next to nothing would otherwise show up as confusing failures
        // in the tests themselves.
        ASSERT_GT(fixture().size(), 1000u);
    }
    // Runs logic steps of stepMs until the feeder stops or limitMs pass; returns the ms run.
    static std::uint32_t play(Feeder& f, std::uint32_t stepMs, std::uint32_t limitMs) {
        std::uint32_t ms = 0;
        while (ms < limitMs) {
            // The clock moves before the tick, so the returned time includes the step in which the
            // feeder stopped. Without a stop the run can pass the limit by less than one step:
            // steps of 33 with a limit of 10000 end at 10032.
            EngineCore::setTickMs(EngineCore::tickMs() + stepMs);
            ms += stepMs;
            if (!f.tick()) break;
        }
        return ms;
    }
    // Needs an open device, as inspect() fails without one. It uses EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    static Mp3Device::Info info() {
        Mp3Device::Info i;
        EXPECT_TRUE(Mp3Device::inspect(i));
        return i;
    }
};

TEST_F(Mp3DeviceTest, AWholeFileIsFedOneChunkPerSignalAndEndsWithItsLengthDecoded) {
    Feeder f;
    f.data = fixture();
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.start());
    EXPECT_EQ(info().state, Mp3Device::kStatePlaying);
    const std::uint32_t ranMs = play(f, 40, 10000);

    EXPECT_GT(f.state, 6) << "the end is reported as a state above 6";
    const Mp3Device::Info end = info();
    EXPECT_EQ(end.state, Mp3Device::kStateFinished);
    EXPECT_EQ(end.sampleRate, kRate);
    // Frames are counted per channel, so the allowed range is 32499 to 33651. The cast makes the
    // count signed before it is compared.
    EXPECT_NEAR(static_cast<std::int64_t>(end.framesDecoded), kFrames, kMp3FrameSamples)
        << "the decoded length matches the encoded one within one MP3 frame";
    EXPECT_EQ(end.framesOutput, end.framesDecoded) << "everything decoded was played";
    // The signal for the end must not come while decoded music is still waiting to be heard. With
    // steps of 40 the accepted range is 1500 to 1620 ms.
    EXPECT_GE(ranMs, 1500u);
    EXPECT_LE(ranMs, 1500u + 3 * 40u) << "the end is reported soon after the music has played";
    EXPECT_EQ(AudioOutput::capturedMusic().size(), 2 * end.framesDecoded) << "stereo, heard on the music output";

    ASSERT_EQ(f.log.front(), Mp3Device::kPrepare);
    EXPECT_EQ(f.log[1], Mp3Device::kFirstChunk);
    EXPECT_EQ(f.log[2], Mp3Device::kQueueChunk);
    std::size_t sent = 0;
    for (std::uint32_t n : f.chunkSizes) sent += n;
    EXPECT_EQ(sent, f.data.size());
    EXPECT_EQ(f.chunkSizes.back(), 0u) << "empty chunks are sent near the end";
    // The division counts the full chunks. A remainder adds one short chunk and at least one empty
    // one; an exact multiple needs at least two empty ones. For 12000 bytes that is 5 + 2 = 7.
    EXPECT_GE(f.chunkSizes.size(), f.data.size() / f.chunkBytes + 2);

    // After the end the event was signalled once; it is not signalled again.
    EngineCore::setTickMs(EngineCore::tickMs() + 500);
    EXPECT_EQ(Platform::waitForEvent(f.event, 2), Platform::WaitResult::TimedOut);

    // A loop restart: the first chunk again starts a fresh stream.
    f.log.clear();
    // The device and event stay open across the restart; start() alone rewinds the data and sends
    // the first two chunks.
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.log.front(), Mp3Device::kFirstChunk);
    play(f, 40, 10000);
    // The count has begun again from zero. If the restart had continued the old stream, it would
    // be near 66150.
    EXPECT_NEAR(static_cast<std::int64_t>(info().framesDecoded), kFrames, kMp3FrameSamples);
    f.close();
}

TEST_F(Mp3DeviceTest, AFileShorterThanOneChunkPlaysAndEnds) {
    Feeder f;
    f.data = fixture();
    // The whole fixture fits in 65536 bytes, so start() sends all of it at once and its second
    // chunk is already empty.
    f.chunkBytes = 64 * 1024;
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.chunkSizes[1], 0u);
    play(f, 33, 10000);
    EXPECT_GT(f.state, 6);
    EXPECT_NEAR(static_cast<std::int64_t>(info().framesDecoded), kFrames, kMp3FrameSamples);
}

TEST_F(Mp3DeviceTest, PauseHoldsTheMusicAndResumeGoesOnWhereItWas) {
    Feeder f;
    f.data = fixture();
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.start());
    // Ten steps of 40 ms, well short of the end, so there is music left to hold back.
    play(f, 40, 400);
    ASSERT_TRUE(f.request(Mp3Device::kPause, nullptr, 0, nullptr, 0));
    // Read after the pause was accepted, so any later growth means that output went on while
    // paused.
    const std::uint64_t held = info().framesOutput;
    EXPECT_EQ(info().state, Mp3Device::kStatePaused);
    EXPECT_LE(info().state, 6) << "paused is still running, not finished";
    // Twice the length of the music passes here, enough to reach the end if the pause did not
    // hold.
    play(f, 40, 3000);
    EXPECT_EQ(info().framesOutput, held);
    ASSERT_TRUE(f.request(Mp3Device::kResume, nullptr, 0, nullptr, 0));
    const std::uint32_t rest = play(f, 40, 10000);
    EXPECT_GT(f.state, 6);
    // 400 ms were played before the pause, so at least 1060 ms must remain, with one step of
    // slack. A smaller value would mean that the paused time was counted as played.
    EXPECT_GE(rest, 1500u - 400u - 40u) << "the rest of the music after the pause";
}

TEST_F(Mp3DeviceTest, VolumeScalesEachSideByItsHalfOfTheLevel) {
    // Plays the fixture once at the given levels and returns what was heard. The results are
    // compared sample by sample, so each run needs a capture that begins with its own first
    // sample. The volume is set before start() so that it applies from that sample on.
    auto run = [](std::uint32_t levels) {
        AudioOutput::setCapture(true);
        Feeder f;
        f.data = fixture();
        EXPECT_TRUE(f.open());
        EXPECT_TRUE(f.request(Mp3Device::kSetVolume, &levels, 4, nullptr, 0));
        EXPECT_TRUE(f.start());
        play(f, 40, 10000);
        f.close();
        return AudioOutput::capturedMusic();
    };
    // Multiplying by 65537, which is 0x10001, puts the same 16-bit level in both halves: 0xFFFF
    // becomes 0xFFFFFFFF and 0x8000 becomes 0x80008000. The low half is the left side, as the
    // left-only run shows.
    const std::vector<std::int16_t> full = run(0xFFFFu * 65537u);
    const std::vector<std::int16_t> half = run(0x8000u * 65537u);
    const std::vector<std::int16_t> leftOnly = run(0x0000FFFFu);
    ASSERT_EQ(full.size(), half.size());
    ASSERT_EQ(full.size(), leftOnly.size());
    std::int32_t peak = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        // A sample of 12000 becomes 12000 * 32768 / 65535 = 6000. The tolerance of 1 allows for a
        // different rounding in the device, and the product fits in 32 bits for any 16-bit sample.
        EXPECT_NEAR(half[i], full[i] * 0x8000 / 0xFFFF, 1) << i;
        // Samples alternate left and right, so even indexes are the left side.
        EXPECT_EQ(leftOnly[i], i % 2 == 0 ? full[i] : 0) << i;
        // Stops at the first mismatch instead of reporting tens of thousands of them.
        if (HasFailure()) break;
        peak = std::max<std::int32_t>(peak, full[i]);
    }
    // Silence would satisfy the comparisons above, so this makes sure there was something to
    // scale.
    EXPECT_GT(peak, 8000) << "the fixture is audible";
}

TEST_F(Mp3DeviceTest, OnlyMas1OpensAndNeverTwiceAtOnce) {
    const std::uint32_t rw = Platform::kAccessRead | Platform::kAccessWrite;
    for (const char* name : {"MAS2:", "MAS1", "", "COM1:", "MAS1:x"})
        EXPECT_EQ(Platform::openDeviceFile(name, rw, 0), Platform::kNoHandle) << name;
    EXPECT_EQ(Platform::openDeviceFile(nullptr, rw, 0), Platform::kNoHandle);
    EXPECT_EQ(Platform::openDeviceFile("MAS1:", 0, 0), Platform::kNoHandle) << "no access asked";
    const Handle a = Platform::openDeviceFile("MAS1:", rw, Platform::kShareNone);
    ASSERT_NE(a, Platform::kNoHandle);
    EXPECT_EQ(Platform::openDeviceFile("MAS1:", rw, Platform::kShareNone), Platform::kNoHandle);
    EXPECT_TRUE(Platform::closeHandle(a));
    EXPECT_FALSE(Platform::closeHandle(a));
    // The name matches without regard to case, and closing the first handle has freed the device
    // for a new open.
    const Handle b = Platform::openDeviceFile("mas1:", rw, Platform::kShareNone);
    EXPECT_NE(b, Platform::kNoHandle);
    // A stale handle therefore cannot reach a device that was opened later.
    EXPECT_NE(b, a) << "a closed handle's number is not given again";
    Mp3Device::Info i;
    EXPECT_TRUE(Mp3Device::inspect(i));
    Platform::closeHandle(b);
    EXPECT_FALSE(Mp3Device::inspect(i));
}

TEST_F(Mp3DeviceTest, RefusedRequestsChangeNothing) {
    Feeder f;
    f.data = fixture();
    ASSERT_TRUE(f.open());
    const Handle d = f.device;
    std::int32_t state = 0;
    std::uint32_t field = f.event;
    const unsigned char chunk[16] = {};
    EXPECT_FALSE(Platform::deviceIoControl(d, 0x1D0000, nullptr, 0, nullptr, 0, nullptr)) << "unknown code";
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kQueueChunk, chunk, 16, nullptr, 0, nullptr))
        << "a chunk before the first";
    // The state takes four bytes; a buffer of three is refused rather than partly filled.
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kQueryState, nullptr, 0, &state, 3, nullptr)) << "short out";
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kSetVolume, chunk, 2, nullptr, 0, nullptr)) << "short in";
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kFirstChunk, chunk, 16, &field, 2, nullptr));
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kFirstChunk, nullptr, 16, &field, 4, nullptr));
    // An open handle of the wrong kind: the device's own, given where an event is expected.
    std::uint32_t notAnEvent = d;
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kFirstChunk, chunk, 16, &notAnEvent, 4, nullptr));
    std::uint32_t closed = 0x7777;
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kFirstChunk, chunk, 16, &closed, 4, nullptr));
    // Checked after the whole series, so neither the early queue request nor a bad first chunk
    // left a trace.
    EXPECT_EQ(info().state, Mp3Device::kStateIdle);
    EXPECT_EQ(info().chunksReceived, 0u);

    EXPECT_FALSE(Platform::deviceIoControl(f.event, Mp3Device::kPause, nullptr, 0, nullptr, 0, nullptr))
        << "an event is not a device";
    EXPECT_FALSE(Platform::deviceIoControl(0, Mp3Device::kPause, nullptr, 0, nullptr, 0, nullptr));

    ASSERT_TRUE(f.start());
    // Counting starts at 2 for the chunks sent by start(). Results are ignored here because only
    // the refusal after the loop matters, and the clock stands still so that playing does not make
    // room.
    for (std::uint32_t i = 2; i < Mp3Device::kMaxWaitingChunks + 2; ++i)
        Platform::deviceIoControl(d, Mp3Device::kQueueChunk, chunk, 16, nullptr, 0, nullptr);
    EXPECT_FALSE(Platform::deviceIoControl(d, Mp3Device::kQueueChunk, chunk, 16, nullptr, 0, nullptr))
        << "a full queue refuses more";
    // Preset to a value other than 4, so the check below proves that the call wrote the size.
    std::uint32_t returned = 9;
    EXPECT_TRUE(Platform::deviceIoControl(d, Mp3Device::kQueryState, nullptr, 0, &state, 4, &returned));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(state, Mp3Device::kStatePlaying);
}

TEST_F(Mp3DeviceTest, GarbageAndTruncatedDataNeverCrashAndStillEnd) {
    std::vector<unsigned char> noise(20000);
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the top byte is used because the low bits of such a
    // generator repeat quickly.
    std::uint32_t x = 12345;
    for (unsigned char& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 24);
    }
    std::vector<unsigned char> cut(fixture().begin(), fixture().begin() + static_cast<std::ptrdiff_t>(fixture().size() / 2));
    std::vector<unsigned char> spliced = cut;
    // A stream broken off halfway, then noise, then a complete stream: the decoder meets damage in
    // the middle with valid frames after it.
    spliced.insert(spliced.end(), noise.begin(), noise.begin() + 3000);
    spliced.insert(spliced.end(), fixture().begin(), fixture().end());
    const std::vector<unsigned char>* inputs[] = {&noise, &cut, &spliced};
    for (const auto* input : inputs) {
        Feeder f;
        f.data = *input;
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.start());
        play(f, 40, 20000);
        // A state above 6 shows that the device reported an end, rather than play() running into
        // its limit. The size in the message tells which input failed.
        EXPECT_GT(f.state, 6) << input->size();
        f.close();
    }
}

TEST_F(Mp3DeviceTest, AutoResetEventsWakeOneWaitAndBadHandlesFail) {
    // The first argument selects manual reset and the second the initial state, as the waits below
    // show.
    const Handle e = Platform::createEvent(false, true);
    const Handle m = Platform::createEvent(true, false);
    ASSERT_NE(e, Platform::kNoHandle);
    ASSERT_NE(m, Platform::kNoHandle);
    EXPECT_NE(e, m);
    EXPECT_EQ(Platform::waitForEvent(e, 2), Platform::WaitResult::Signalled) << "created signalled";
    EXPECT_EQ(Platform::waitForEvent(e, 2), Platform::WaitResult::TimedOut) << "cleared by the wait";
    EXPECT_TRUE(Platform::setEvent(e));
    EXPECT_TRUE(Platform::setEvent(e));
    EXPECT_EQ(Platform::waitForEvent(e, 0), Platform::WaitResult::Signalled);
    EXPECT_EQ(Platform::waitForEvent(e, 0), Platform::WaitResult::TimedOut) << "two sets, one wake";
    EXPECT_TRUE(Platform::setEvent(m));
    EXPECT_EQ(Platform::waitForEvent(m, 0), Platform::WaitResult::Signalled);
    EXPECT_EQ(Platform::waitForEvent(m, 0), Platform::WaitResult::Signalled) << "manual reset stays set";
    EXPECT_TRUE(Platform::closeHandle(e));
    // A closed handle gives Failed, not TimedOut, so a caller can tell it from an event that is
    // merely unset.
    EXPECT_EQ(Platform::waitForEvent(e, 2), Platform::WaitResult::Failed);
    EXPECT_FALSE(Platform::setEvent(e));
    EXPECT_FALSE(Platform::setEvent(0));
    EXPECT_EQ(Platform::waitForEvent(0, 0), Platform::WaitResult::Failed);
}

}  // namespace
