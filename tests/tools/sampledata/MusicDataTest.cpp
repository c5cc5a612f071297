// The built music: every track the screens ask for is in the archive, long enough for the
// player's first buffer, made of whole MPEG frames at one rate, 30 to 60 s long, and each
// track is a tune of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/FileStream.h"
#include "platform/FileSystem.h"

namespace {

std::vector<std::uint8_t> readAll(const char* name) {
    std::vector<std::uint8_t> bytes;
    FileStream* stream = FileStream::open(name, "rb", kSourceAny);
    if (stream == nullptr) return bytes;
    for (int c = stream->getChar(); c >= 0; c = stream->getChar()) bytes.push_back(static_cast<std::uint8_t>(c));
    FileStream::close(stream);
    return bytes;
}

struct Frames {
    int count = 0;
    int sampleRate = 0;
    bool whole = false;   // the frames cover the file exactly
};

// Walks the MPEG-1/2 layer III frame headers from the start of the file.
Frames walkFrames(const std::vector<std::uint8_t>& d) {
    static const int kbpsV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kbpsV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int ratesV1[3] = {44100, 48000, 32000};
    Frames f;
    std::size_t at = 0;
    while (at + 4 <= d.size()) {
        if (d[at] != 0xFF || (d[at + 1] & 0xE0) != 0xE0 || ((d[at + 1] >> 1) & 3) != 1) return f;   // not layer III
        const bool mpeg1 = (d[at + 1] & 0x08) != 0;
        // Chosen as a pointer: GCC 12 with the sanitizers misreads "(c ? array : array)[i]".
        const int* kbpsTable = mpeg1 ? kbpsV1 : kbpsV2;
        const int kbps = kbpsTable[d[at + 2] >> 4];
        const int rateIndex = (d[at + 2] >> 2) & 3;
        if (kbps == 0 || rateIndex == 3) return f;
        const int rate = ratesV1[rateIndex] / (mpeg1 ? 1 : 2);
        if (f.sampleRate != 0 && rate != f.sampleRate) return f;
        f.sampleRate = rate;
        at += static_cast<std::size_t>((mpeg1 ? 144000 : 72000) * kbps / rate + ((d[at + 2] >> 1) & 1));
        ++f.count;
    }
    f.whole = at == d.size();
    return f;
}

TEST(SampleMusic, EveryTrackIsAWholeStreamOfThirtyToSixtySeconds) {
    const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
    ASSERT_NE(folder, nullptr);
    const std::string oldFolder = FileSystem::dataFolder();
    FileSystem::setDataFolder(folder);
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    std::set<std::vector<std::uint8_t>> tunes;
    // "0.mp3" for the menus, "1".."4" drawn at random for the title and the matches.
    for (const char* name : {"0.mp3", "1.mp3", "2.mp3", "3.mp3", "4.mp3"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> mp3 = readAll(name);
        // The player queues a whole first buffer of 32 KB before it looks at the length.
        EXPECT_GE(mp3.size(), 32768u);
        const Frames f = walkFrames(mp3);
        EXPECT_TRUE(f.whole);
        ASSERT_GT(f.sampleRate, 0);
        const int samplesPerFrame = f.sampleRate >= 32000 ? 1152 : 576;
        const double seconds = static_cast<double>(f.count - 1) * samplesPerFrame / f.sampleRate;   // less the info frame
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
        tunes.insert(std::vector<std::uint8_t>(mp3.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 2),
                                               mp3.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 2 + 4096)));
    }
    EXPECT_EQ(tunes.size(), 5u) << "two tracks share their music";
    FileSystem::unmountAll();
    FileSystem::setDataFolder(oldFolder);
}

}  // namespace
