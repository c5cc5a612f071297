/*
 * Checks two path helpers: one says whether a name can be found, the other copies what follows the
 * last '/' of a path into a caller's buffer. The lookup test must write and mount its archive
 * before the first query. The copy tests fill their buffers with '#' so that a byte left unwritten
 * shows.
 */
#include "framework/core/FileHelpers.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "testing/EngineTest.h"
#include "testing/ZipWriter.h"

namespace {

using FileHelpersTest = EngineTest;

TEST_F(FileHelpersTest, FileExistsLooksInTheDataFolderAndTheArchives) {
    ASSERT_TRUE(m_data.write("loose.txt", "x"));
    ZipWriter zip;
    zip.addMember("tex/inside.xft", "y");
    ASSERT_TRUE(zip.write(m_data.file("pack.cfl")));
    ASSERT_TRUE(FileSystem::mountArchive("pack.cfl"));

    EXPECT_TRUE(fileExists("loose.txt"));
    EXPECT_TRUE(fileExists("tex/inside.xft"));
    EXPECT_TRUE(fileExists("TEX/Inside.XFT"));   // archive lookup ignores case
    EXPECT_FALSE(fileExists("missing.txt"));
    EXPECT_FALSE(fileExists("../loose.txt"));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(nullptr));
}

TEST_F(FileHelpersTest, StripDirectoryKeepsWhatFollowsTheLastSlash) {
    struct Case { const char* path; const char* want; };
    const Case cases[] = {
        {"data/sounds/hit.wav", "hit.wav"},
        {"hit.wav", "hit.wav"},
        {"folder/", ""},
        {"/hit.wav", "hit.wav"},
        {"data\\sounds\\hit.wav", "data\\sounds\\hit.wav"},   // only '/' separates
        {"a\\b/c\\d", "c\\d"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        // Without the fill, a call that wrote nothing for "folder/" could pass by chance on a zero
        // byte already in the buffer.
        std::memset(out, '#', sizeof out);
        EXPECT_TRUE(stripDirectory(out, sizeof out, c.path));
        EXPECT_STREQ(out, c.want) << (c.path ? c.path : "null");
    }
}

TEST_F(FileHelpersTest, StripDirectoryCutsToTheBufferAndWritesNoFurther) {
    char out[16];
    std::memset(out, '#', sizeof out);
    // Size 8 holds seven characters and the terminator, so the 22-character name ends after
    // "Irish01", and the cut still counts as success.
    EXPECT_TRUE(stripDirectory(out, 8, "voices/Irish01a_long_name.wav"));
    EXPECT_STREQ(out, "Irish01");
    for (std::size_t i = 8; i < sizeof out; ++i) EXPECT_EQ(out[i], '#') << i;

    std::memset(out, '#', sizeof out);
    EXPECT_TRUE(stripDirectory(out, 0, "a/b"));   // no room: nothing written
    EXPECT_EQ(out[0], '#');
    EXPECT_TRUE(stripDirectory(nullptr, 8, "a/b"));
}

}  // namespace
