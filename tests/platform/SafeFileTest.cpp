// Whole-file writes on a full disk: the registry and any other file keep their old bytes.
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/TempFolder.h"

namespace {

const WriteFaults kSteps[] = {{.failingWrite = 1}, {.failFlush = true}, {.failSync = true},
                              {.failClose = true}, {.failReplace = true}};
const char* const kStepNames[] = {"write", "flush", "sync", "close", "rename"};

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// The files are written into a folder of their own, where a leftover temporary shows.
class SafeFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_FALSE(folder.path().empty());
    }
    TempFolder folder;
};

TEST_F(SafeFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string path = folder.file("save.dat");
    const std::string old = "the old content, 32 bytes long.\n";
    const std::string next(100000, 'n');   // more than a stream buffer: some of it reaches the file early
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        ASSERT_TRUE(SafeFile::writeWhole(path, old.data(), old.size())) << kStepNames[i];
        WriteFaults::set(kSteps[i]);
        errno = 0;
        EXPECT_FALSE(SafeFile::writeWhole(path, next.data(), next.size())) << kStepNames[i];
        EXPECT_EQ(errno, ENOSPC) << kStepNames[i];
        EXPECT_EQ(folder.read("save.dat"), old) << kStepNames[i];
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"save.dat"}) << kStepNames[i];

        // A file that did not exist before is not made either.
        EXPECT_FALSE(SafeFile::writeWhole(folder.file("new.dat"), old.data(), old.size())) << kStepNames[i];
        EXPECT_FALSE(std::filesystem::exists(folder.file("new.dat"))) << kStepNames[i];
        WriteFaults::clear();
    }
    ASSERT_TRUE(SafeFile::writeWhole(path, next.data(), next.size()));
    EXPECT_EQ(folder.read("save.dat"), next);
    ASSERT_TRUE(SafeFile::writeWhole(path, nullptr, 0));
    EXPECT_EQ(folder.read("save.dat"), "");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"save.dat"});
}

TEST_F(SafeFileTest, AFolderThatCannotHoldTheFileIsRefused) {
    const std::string text = "x";
    EXPECT_FALSE(SafeFile::writeWhole(folder.file("missing/save.dat"), text.data(), text.size()));
    EXPECT_FALSE(SafeFile::writeWhole("", text.data(), text.size()));
    EXPECT_FALSE(SafeFile::writeWhole(folder.file("a"), nullptr, 1));
    // A folder where the file should be: the rename fails and the folder stays.
    std::filesystem::create_directory(folder.file("taken"));
    EXPECT_FALSE(SafeFile::writeWhole(folder.file("taken"), text.data(), text.size()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken")));
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"taken"});
}

TEST_F(SafeFileTest, ARegistryWriteOnAFullDiskReportsFailureAndKeepsTheOldFile) {
    FileSystem::setSaveFolder(folder.path());
    Platform::reset();
    std::uint32_t key = Platform::openKey("ControlPanel\\Backlight");
    ASSERT_TRUE(Platform::writeValue(key, "OnLevel", 1));
    ASSERT_TRUE(Platform::writeValue(key, "DimLevel", 0));
    const std::string old = folder.read("registry.txt");
    ASSERT_FALSE(old.empty());

    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        WriteFaults::set(kSteps[i]);
        EXPECT_FALSE(Platform::writeValue(key, "OnLevel", 2)) << kStepNames[i];
        EXPECT_EQ(folder.read("registry.txt"), old) << kStepNames[i];
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"registry.txt"}) << kStepNames[i];
        WriteFaults::clear();
    }
    // The value still holds for this run, and the next write that succeeds saves it.
    std::uint32_t level = 0;
    EXPECT_TRUE(Platform::readValue(key, "OnLevel", level));
    EXPECT_EQ(level, 2u);
    EXPECT_TRUE(Platform::writeValue(key, "DimLevel", 1));
    Platform::closeKey(key);
    Platform::reset();   // as after a restart
    EXPECT_EQ(Platform::backlightLevel(), 2u);
}

}  // namespace
