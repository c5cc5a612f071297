// Archive members larger than anything the game can load are refused before they are read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "testing/EngineTest.h"
#include "testing/ZipWriter.h"

namespace {

class ArchiveLimitTest : public EngineTest {
protected:
    // The number of bytes read from what open gives for name, or -1 when it opens nothing.
    static std::int64_t openedSize(const char* name) {
        FileStream* s = FileStream::open(name, "rb", kSourceArchive);
        if (s == nullptr) return -1;
        static char block[65536];
        std::int64_t size = 0;
        for (std::size_t got = 1; got > 0; size += static_cast<std::int64_t>(got))
            got = s->read(block, 1, sizeof block);
        FileStream::close(s);
        return size;
    }
};

TEST_F(ArchiveLimitTest, AMemberAboveSixteenMegabytesIsRefusedAndOneAtTheLimitReads) {
    const std::size_t limit = 16u * 1024u * 1024u;
    // Zeros deflate to a few kilobytes: a small archive whose member would fill memory.
    const std::string atLimit(limit, '\0');
    const std::string overLimit(limit + 1, '\0');
    ZipWriter zip;
    zip.addMember("at_limit.bin", atLimit);
    zip.addMember("bomb.bin", overLimit);
    zip.addMember("small.txt", "small");
    ASSERT_TRUE(zip.write(m_data.file("data.cfl")));
    // The same sizes as loose files of a folder archive.
    ASSERT_TRUE(m_data.write("folder/at_limit.bin", atLimit));
    ASSERT_TRUE(m_data.write("folder/bomb.bin", overLimit));

    for (const char* archive : {"data.cfl", "folder"}) {
        ASSERT_TRUE(FileSystem::mountArchive(archive)) << archive;
        EXPECT_EQ(openedSize("at_limit.bin"), static_cast<std::int64_t>(limit)) << archive;
        EXPECT_EQ(openedSize("bomb.bin"), -1) << archive;
        FileSystem::unmountAll();
    }
    ASSERT_TRUE(FileSystem::mountArchive("data.cfl"));
    EXPECT_EQ(openedSize("small.txt"), 5);
}

// A directory that understates a member's size: reading stops at the declared size and the
// member is refused, instead of decompressing whatever the data hold.
TEST_F(ArchiveLimitTest, AMemberLongerThanItsDeclaredSizeIsRefused) {
    ZipWriter zip;
    zip.addMember("member.bin", std::string(100000, 'z'));
    ASSERT_TRUE(zip.write(m_data.file("liar.cfl")));
    std::string bytes = m_data.read("liar.cfl");
    ASSERT_GT(bytes.size(), 100u);
    const auto setU32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    const std::size_t central = bytes.rfind("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    setU32(22, 1000);             // local header: uncompressed size
    setU32(central + 24, 1000);   // central directory: the same
    ASSERT_TRUE(m_data.write("liar.cfl", bytes));
    ASSERT_TRUE(FileSystem::mountArchive("liar.cfl")) << "the directories agree with each other";
    EXPECT_EQ(openedSize("member.bin"), -1);
}

}  // namespace
