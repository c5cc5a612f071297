// The music player over the decoder device "MAS1:", seen through the log of the requests it
// sends: a whole file, a short file, looping, volume, pause, and every failure closing it.
#include "game/audio/Mp3Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"
#include "platform/Mp3Device.h"
#include "testing/EngineTest.h"
#include "testing/Mp3Encoder.h"
#include "testing/RecordingDeviceTap.h"

namespace {

using Request = RecordingDeviceTap::Request;

constexpr std::int32_t kRate = 22050;
// The time limits below are set against this length: 400 ms stops in mid-music, 3000 ms is twice
// the whole piece, and 10000 ms is long enough that a player which ends by itself has closed
// before the limit runs out.
constexpr std::int32_t kFrames = 33075;            // 1.5 s
constexpr std::int64_t kMp3FrameSamples = 576;     // one MPEG-2 layer III frame at 22050 Hz
constexpr std::uint32_t kStepMs = 40;

// Encoded at the first call and kept for the rest of the run, so all tests read the same bytes and
// pay for the encoding once. The encoder's result is not looked at here; a failed encoding that
// leaves no bytes is caught by the size check in SetUp().
const std::string& music() {
    static const std::string s_bytes = [] {
        std::vector<std::int16_t> pcm(kFrames);
        for (std::int32_t i = 0; i < kFrames; ++i)
            pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(12000.0 * std::sin(i * 2.0 * 3.14159265 * 440.0 / kRate));
        std::vector<unsigned char> mp3;
        encodeMp3(pcm, 1, kRate, 64, mp3);
        return std::string(mp3.begin(), mp3.end());
    }();
    return s_bytes;
}


class Mp3PlayerTest : public EngineTest {
protected:
    // The two size limits hold up the tests' arithmetic. Over 4096 bytes, the first two chunks of
    // 2048 are both full; under 32768, a single buffer of that size takes the whole file with room
    // to spare.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_GT(music().size(), 4096u);
        ASSERT_LT(music().size(), 32768u) << "the fixture is shorter than the game's buffer";
        EngineCore::setTickMs(1000);
        ASSERT_TRUE(m_data.write("music.mp3", music()));
    }
    // Runs even when an ASSERT has left a test halfway, so a player still holding the decoder
    // device does not spoil the next test: the device cannot be opened while another handle holds
    // it unshared.
    void TearDown() override { m_player.close(); }

    // Logic steps until the player closes or limitMs pass. Returns false when a tick failed.
    bool play(std::uint32_t limitMs) {
        // The clock moves before each tick, so every tick sees 40 ms of new playing time;
        // play(400) is ten ticks at most. True covers both a player that closed at its end and a
        // limit that ran out, so callers look at isOpen() afterwards to tell the two apart.
        for (std::uint32_t ms = 0; ms < limitMs && m_player.isOpen(); ms += kStepMs) {
            EngineCore::setTickMs(EngineCore::tickMs() + kStepMs);
            if (!m_player.tick()) return false;
        }
        return true;
    }
    // Logic steps until the decoder has reported the end once more than before.
    void playToEnd(std::uint32_t limitMs) {
        // Counts relative to the ends already in the log, so it can be called again for each round
        // of a loop. It stops right after the tick that reported the end, which leaves whatever
        // that tick sent as the last entries of the log.
        const std::size_t ends = endsReported();
        for (std::uint32_t ms = 0; ms < limitMs && m_player.isOpen() && endsReported() == ends; ms += kStepMs) {
            EngineCore::setTickMs(EngineCore::tickMs() + kStepMs);
            m_player.tick();
        }
    }
    // An end is a state query answered with a value over 6. The answer is compared as signed: a
    // field of 0xFFFFFFFF reads as -1 and is not counted, where an unsigned comparison would take
    // it for an end.
    std::size_t endsReported() const {
        std::size_t n = 0;
        for (const Request& r : m_tap.log())
            if (r.code == Mp3Device::kQueryState && static_cast<std::int32_t>(r.out32) > 6) ++n;
        return n;
    }

    // Declared before the player and so destroyed after it: members go in reverse order, and the
    // tap is still there for anything the player's destructor does.
    RecordingDeviceTap m_tap;
    Mp3Player m_player;
};

// The log has a fixed shape that the indices below rely on: entry 0 prepares, 1 and 2 are the two
// chunks of start(), then come pairs of query and chunk, and a lone query closes it.
TEST_F(Mp3PlayerTest, AWholeFileGoesOneChunkPerSignalThenEmptyChunksUntilTheEnd) {
    const std::string& file = music();
    ASSERT_TRUE(m_player.open("music.mp3", 2048));
    ASSERT_EQ(m_tap.codes(), std::vector<std::uint32_t>{Mp3Device::kPrepare});
    EXPECT_EQ(m_tap.log()[0].outSize, 1u);
    // No query has been answered yet, and -1 stands for an unknown state, the same value a refused
    // query gives.
    EXPECT_EQ(m_player.decoderState(), -1);

    ASSERT_TRUE(m_player.start());
    ASSERT_EQ(m_tap.log().size(), 3u);
    const Request& first = m_tap.log()[1];
    EXPECT_EQ(first.code, Mp3Device::kFirstChunk);
    EXPECT_EQ(requestBytes(first), file.substr(0, 2048));
    EXPECT_EQ(first.outSize, 4u);
    // The handle's value is copied out now because it is needed once more at the very end, after
    // play() has added to the log and the player has closed its event.
    const Platform::Handle event = first.out32;
    EXPECT_TRUE(Platform::isEvent(event)) << "the output field names the player's event";
    EXPECT_EQ(m_tap.log()[2].code, Mp3Device::kQueueChunk);
    EXPECT_EQ(requestBytes(m_tap.log()[2]), file.substr(2048, 2048));

    ASSERT_TRUE(play(10000));
    EXPECT_FALSE(m_player.isOpen()) << "a file that does not loop closes at its end";
    EXPECT_GT(m_player.decoderState(), 6);

    // After the start: a state query on each signal, each followed by one chunk, until the
    // query that reports the end.
    const std::vector<Request>& log = m_tap.log();
    std::string sent = requestBytes(log[1]) + requestBytes(log[2]);
    std::size_t emptyChunks = 0;
    // Walks the pairs and stops short of the last query. With ten entries the pairs start at 3, 5
    // and 7, and entry 9 is the query that reports the end. That is also why the log's size must
    // come out even.
    for (std::size_t i = 3; i + 1 < log.size(); i += 2) {
        ASSERT_EQ(log[i].code, Mp3Device::kQueryState) << i;
        EXPECT_LE(static_cast<std::int32_t>(log[i].out32), 6) << i;
        ASSERT_EQ(log[i + 1].code, Mp3Device::kQueueChunk) << i;
        EXPECT_TRUE(log[i + 1].result);
        // The player keeps answering signals with empty chunks once the file is used up, as the
        // decoder still has queued music to play. Data after an empty chunk would mean that a read
        // came up short in the middle of the file.
        if (log[i + 1].in.empty())
            ++emptyChunks;
        else
            EXPECT_EQ(emptyChunks, 0u) << "nothing follows the first empty chunk but empty chunks";
        sent += requestBytes(log[i + 1]);
    }
    EXPECT_EQ(sent, file) << "the chunks are the file, once, in order";
    EXPECT_GE(emptyChunks, 1u);
    EXPECT_EQ(log.size() % 2, 0u);
    const Request& end = log.back();
    ASSERT_EQ(end.code, Mp3Device::kQueryState);
    EXPECT_GT(static_cast<std::int32_t>(end.out32), 6);
    ASSERT_TRUE(end.hasDeviceInfo);
    EXPECT_EQ(end.deviceInfo.sampleRate, kRate);
    // 33075 samples are about 57.4 MP3 frames. A decoder that counts whole frames passes with 57
    // (32832, which is 243 short) or 58 (33408, which is 333 over), but not with 56 or 59.
    EXPECT_NEAR(static_cast<std::int64_t>(end.deviceInfo.framesDecoded), kFrames, kMp3FrameSamples)
        << "the decoded length matches the music's within one MP3 frame";
    // The end is reported only when everything decoded has also been played, so closing on it cuts
    // nothing off.
    EXPECT_EQ(end.deviceInfo.framesOutput, end.deviceInfo.framesDecoded);

    EXPECT_FALSE(Platform::isEvent(event)) << "the event is closed";
    EXPECT_TRUE(decoderDeviceIsFree());
    // play() stops at a closed player without calling tick(), so this is the one place in the test
    // where a tick after the close is tried.
    EXPECT_FALSE(m_player.tick());
}

// The first read reaches the end of the file, so the first chunk must carry the number of bytes
// read and not the buffer's size. The second chunk is still sent, empty, because start() sends two
// whatever the file's length.
TEST_F(Mp3PlayerTest, AFileShorterThanOneBufferSendsOnlyItsOwnBytes) {
    ASSERT_TRUE(m_player.open("music.mp3", 32768));
    ASSERT_TRUE(m_player.start());
    ASSERT_EQ(m_tap.log().size(), 3u);
    EXPECT_EQ(requestBytes(m_tap.log()[1]), music()) << "no bytes past the end of the file reach the decoder";
    EXPECT_TRUE(m_tap.log()[2].in.empty());
    ASSERT_TRUE(play(10000));
    EXPECT_FALSE(m_player.isOpen());
    ASSERT_TRUE(m_tap.log().back().hasDeviceInfo);
    EXPECT_NEAR(static_cast<std::int64_t>(m_tap.log().back().deviceInfo.framesDecoded), kFrames, kMp3FrameSamples);
}

// The tick that sees the end also sends both chunks of the new round, with no second prepare and
// no new open. That makes them the last two entries of the log when playToEnd() returns.
TEST_F(Mp3PlayerTest, ALoopingFileStartsAgainFromTheTopWithTheEventSentAgain) {
    const std::string& file = music();
    m_player.setLoop(true);
    ASSERT_TRUE(m_player.open("music.mp3", 8192));
    ASSERT_TRUE(m_player.start());
    for (int round = 1; round <= 2; ++round) {
        playToEnd(10000);
        ASSERT_EQ(endsReported(), static_cast<std::size_t>(round));
        ASSERT_TRUE(m_player.isOpen()) << "looping keeps it open";
        const std::vector<Request>& log = m_tap.log();
        ASSERT_GE(log.size(), 3u);
        const Request& restart = log[log.size() - 2];
        EXPECT_EQ(restart.code, Mp3Device::kFirstChunk) << round;
        EXPECT_EQ(requestBytes(restart), file.substr(0, 8192)) << round;
        EXPECT_TRUE(Platform::isEvent(restart.out32)) << round;
        EXPECT_EQ(log.back().code, Mp3Device::kQueueChunk) << round;
        // substr() stops at the end of the file, so this holds whether the second chunk is full or
        // only the remainder.
        EXPECT_EQ(requestBytes(log.back()), file.substr(8192, 8192)) << round;
    }
    EXPECT_TRUE(m_player.stop());
    EXPECT_FALSE(m_player.isOpen());
    EXPECT_TRUE(decoderDeviceIsFree());
}

TEST_F(Mp3PlayerTest, VolumeGoesToBothHalvesHeldAtFull) {
    EXPECT_FALSE(m_player.setVolume(0x1111)) << "closed";
    EXPECT_TRUE(m_tap.log().empty()) << "a closed player sends nothing";

    ASSERT_TRUE(m_player.open("music.mp3", 4096));
    struct Case {
        std::int32_t level;
        std::uint32_t sent;
    };
    // The level is one 16-bit value copied into both halves of the word, so 0x1111 becomes
    // 0x11111111. Levels past 0xFFFF are held there before the copy, as a carry from 0x10000 would
    // otherwise reach the other half. A negative level counts as past the top and gives full
    // volume, not silence.
    const Case cases[] = {
        {0x1111, 0x11111111u}, {0xFFFF, 0xFFFFFFFFu}, {0x10000, 0xFFFFFFFFu},
        {0x7FFFFFFF, 0xFFFFFFFFu}, {-1, 0xFFFFFFFFu}, {0, 0u},
    };
    for (const Case& c : cases) {
        m_tap.clear();
        EXPECT_TRUE(m_player.setVolume(c.level)) << c.level;
        ASSERT_EQ(m_tap.log().size(), 1u);
        const Request& r = m_tap.log()[0];
        EXPECT_EQ(r.code, Mp3Device::kSetVolume);
        ASSERT_EQ(r.in.size(), 4u);
        // Puts the four bytes together lowest first. The low half is the left channel and the high
        // half the right one, as the device's own values confirm.
        const std::uint32_t sent = std::uint32_t{r.in[0]} | std::uint32_t{r.in[1]} << 8 | std::uint32_t{r.in[2]} << 16 |
                                   std::uint32_t{r.in[3]} << 24;
        EXPECT_EQ(sent, c.sent) << std::hex << c.level;
        EXPECT_EQ(r.deviceInfo.volumeLeft, c.sent & 0xFFFF);
        EXPECT_EQ(r.deviceInfo.volumeRight, c.sent >> 16);
    }
}

TEST_F(Mp3PlayerTest, PauseAndResumeHoldTheDecoderWhileThePlayerStaysOpen) {
    EXPECT_FALSE(m_player.pause());
    EXPECT_FALSE(m_player.resume());
    EXPECT_TRUE(m_tap.log().empty());

    ASSERT_TRUE(m_player.open("music.mp3", 2048));
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(play(400));
    ASSERT_TRUE(m_player.pause());
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kPause);
    EXPECT_EQ(m_tap.log().back().deviceInfo.state, Mp3Device::kStatePaused);
    // The count of frames heard at the moment of the pause. The 3000 ms that follow would be
    // enough to finish the music twice over, so an equal count at the resume shows that the device
    // stood still while the clock and the ticks went on.
    const std::uint64_t held = m_tap.log().back().deviceInfo.framesOutput;
    ASSERT_TRUE(play(3000));
    EXPECT_TRUE(m_player.isOpen());
    ASSERT_TRUE(m_player.resume());
    EXPECT_EQ(m_tap.log().back().code, Mp3Device::kResume);
    EXPECT_EQ(m_tap.log().back().deviceInfo.framesOutput, held) << "nothing was heard while paused";
    ASSERT_TRUE(play(10000));
    EXPECT_FALSE(m_player.isOpen()) << "and the music plays to its end";
}

TEST_F(Mp3PlayerTest, OpeningAnOpenPlayerChangesNothing) {
    ASSERT_TRUE(m_player.open("music.mp3", 2048));
    const std::size_t requests = m_tap.log().size();
    // The refusal differs from the other ways open() can return false: those close the player,
    // this one must leave the stream in use untouched.
    EXPECT_FALSE(m_player.open("music.mp3", 4096));
    EXPECT_EQ(m_tap.log().size(), requests);
    EXPECT_TRUE(m_player.isOpen());
    ASSERT_TRUE(m_player.start());
    // The saved count is the index of the next request, which is start()'s first chunk. Its 2048
    // bytes show that the refused call's 4096 did not replace the buffer size.
    EXPECT_EQ(m_tap.log()[requests].in.size(), 2048u) << "still the first open's buffers";
}

TEST_F(Mp3PlayerTest, ARefusedStateQueryReadsAsMinusOneAndTheMusicGoesOn) {
    ASSERT_TRUE(m_player.open("music.mp3", 2048));
    ASSERT_TRUE(m_player.start());
    m_tap.refuse(Mp3Device::kQueryState);
    const std::size_t before = m_tap.log().size();
    // Steps until a signal makes the player send something; ticks before that succeed without a
    // request. Query and chunk leave in the same tick, so the log grows by exactly two. As -1 is
    // not over 6, the refused query does not count as the end.
    for (int i = 0; i < 10 && m_tap.log().size() == before; ++i) {
        EngineCore::setTickMs(EngineCore::tickMs() + kStepMs);
        EXPECT_TRUE(m_player.tick());
    }
    ASSERT_EQ(m_tap.log().size(), before + 2);
    EXPECT_TRUE(m_tap.log()[before].refused);
    EXPECT_EQ(m_player.decoderState(), -1);
    EXPECT_EQ(m_tap.log()[before + 1].code, Mp3Device::kQueueChunk);
    EXPECT_TRUE(m_player.isOpen());
}

TEST_F(Mp3PlayerTest, EmptyGarbageAndCutFilesStillEndAndClose) {
    std::string noise(20000, '\0');
    std::uint32_t x = 99;
    // A fixed start value gives the same noise on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the top byte is used because the low bits of such a
    // generator repeat after a short period.
    for (char& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    ASSERT_TRUE(m_data.write("empty.mp3", ""));
    ASSERT_TRUE(m_data.write("noise.mp3", noise));
    ASSERT_TRUE(m_data.write("cut.mp3", music().substr(0, music().size() / 2 + 7)));
    for (const char* name : {"empty.mp3", "noise.mp3", "cut.mp3"}) {
        // The second half of the previous pass left looping on, which would keep this player from
        // closing.
        m_player.setLoop(false);
        ASSERT_TRUE(m_player.open(name, 4096)) << name;
        ASSERT_TRUE(m_player.start()) << name;
        EXPECT_TRUE(play(20000)) << name;
        EXPECT_FALSE(m_player.isOpen()) << name;

        // Looping such a file restarts it at each end, one restart a step, never in a spin.
        m_player.setLoop(true);
        ASSERT_TRUE(m_player.open(name, 4096)) << name;
        ASSERT_TRUE(m_player.start()) << name;
        EXPECT_TRUE(play(3000)) << name;
        EXPECT_TRUE(m_player.isOpen()) << name;
        // A looping player does not close by itself, and the next file's open() would be refused
        // while it is still open.
        m_player.stop();
    }
}

TEST_F(Mp3PlayerTest, EveryFailureClosesThePlayer) {
    struct Case {
        const char* what;
        // The steps are joined with &&, so the first one that fails ends the case and later ones
        // are not tried on a closed player.
        std::function<bool(Mp3Player&, RecordingDeviceTap&)> run;   // false: the failure came
    };
    const Case cases[] = {
        {"no device",
         [](Mp3Player& p, RecordingDeviceTap&) {
             // Holding the device unshared makes the player's own open fail. The holder is closed
             // before returning, or the check below that the device is free would find this handle
             // instead of one the player left behind.
             const Platform::Handle holder = Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
             const bool opened = p.open("music.mp3", 2048);
             Platform::closeHandle(holder);
             return opened;
         }},
        {"prepare refused",
         [](Mp3Player& p, RecordingDeviceTap& tap) {
             tap.refuse(Mp3Device::kPrepare);
             return p.open("music.mp3", 2048);
         }},
        {"missing file", [](Mp3Player& p, RecordingDeviceTap&) { return p.open("none.mp3", 2048); }},
        {"no buffer size", [](Mp3Player& p, RecordingDeviceTap&) { return p.open("music.mp3", 0); }},
        {"first chunk refused",
         [](Mp3Player& p, RecordingDeviceTap& tap) {
             tap.refuse(Mp3Device::kFirstChunk);
             return p.open("music.mp3", 2048) && p.start();
         }},
        {"second chunk refused",
         [](Mp3Player& p, RecordingDeviceTap& tap) {
             tap.refuse(Mp3Device::kQueueChunk);
             return p.open("music.mp3", 2048) && p.start();
         }},
        {"a chunk refused while playing",
         [this](Mp3Player& p, RecordingDeviceTap& tap) {
             // start() queues one chunk itself, so a refusal meant for the playing phase has to
             // come after that one; otherwise this would repeat the case before it.
             tap.refuse(Mp3Device::kQueueChunk, 2);
             return p.open("music.mp3", 2048) && p.start() && play(10000);
         }},
        {"the loop's restart refused",
         [this](Mp3Player& p, RecordingDeviceTap& tap) {
             // The first chunk request is start()'s own, and only looping produces another, so
             // both the later refusal and setLoop(true) are needed to reach the restart.
             tap.refuse(Mp3Device::kFirstChunk, 1);
             p.setLoop(true);
             return p.open("music.mp3", 2048) && p.start() && play(10000);
         }},
    };
    for (const Case& c : cases) {
        // Refusals, log entries and the loop flag outlast a case, so all three are reset before
        // the next one runs.
        m_tap.allowAll();
        m_tap.clear();
        m_player.setLoop(false);
        EXPECT_FALSE(c.run(m_player, m_tap)) << c.what;
        EXPECT_FALSE(m_player.isOpen()) << c.what;
        EXPECT_TRUE(decoderDeviceIsFree()) << c.what << ": the device is closed";
        // Cases that fail before start() have no such entry and pass here without a check; the
        // others must have closed the event whose handle they gave to the decoder.
        for (const Request& r : m_tap.log()) {
            if (r.code == Mp3Device::kFirstChunk) {
                EXPECT_FALSE(Platform::isEvent(r.out32)) << c.what << ": the event is closed";
            }
        }
        m_tap.clear();
        EXPECT_FALSE(m_player.tick()) << c.what;
        EXPECT_FALSE(m_player.start()) << c.what;
        EXPECT_FALSE(m_player.setVolume(0x8000)) << c.what;
        EXPECT_TRUE(m_tap.log().empty()) << c.what << ": a closed player sends nothing";
        // The case's refusal is still in force here and would fail the open that proves the player
        // can be used again.
        m_tap.allowAll();
        EXPECT_TRUE(m_player.open("music.mp3", 2048)) << c.what << ": the next open works";
        m_player.close();
    }
}

}  // namespace
