/*
 * Exercises the steps of saving a file without losing the old one: write a stream, close it with
 * closeChecked, move the result over the target with replace, and delete leftovers with remove.
 * WriteFaults makes chosen writes, closes or replaces fail; a setting holds until the next set or
 * clear, so the tests clear it before they go on with normal work. Results are read back through
 * the temporary folder and not through FileStream, so a mistake in its reading cannot hide one in
 * its writing.
 */
#include "platform/FileStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "testing/EngineTest.h"

namespace {

// The fixture's save folder beside its data folder, with a file planted outside both to catch a
// name that escapes.
class FileStreamReplaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_root.write("outside.txt", "secret"));
    }

    // Writes bytes to a save-folder file through a stream and closes it with closeChecked.
    static bool writeWhole(const char* name, const std::string& bytes) {
        FileStream* w = FileStream::open(name, "wb", kSourceNative);
        if (w == nullptr) return false;
        const bool wrote = w->write(bytes.data(), 1, bytes.size()) == bytes.size();
        // closeChecked stands on the left so that it runs even after a short write; with wrote
        // first, && would skip the close and leave the stream open.
        return FileStream::closeChecked(w) && wrote;
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(m_root.file(relative)); }

    // The root holds the data and save folders side by side, which is why the paths checked here
    // begin with save/.
    const TempFolder& m_root = m_data.root();
};

TEST_F(FileStreamReplaceTest, CloseCheckedReportsEveryFailureAndAlwaysCloses) {
    // Null counts as a failure, so the result of a failed open can be passed straight on.
    EXPECT_FALSE(FileStream::closeChecked(nullptr));
    ASSERT_TRUE(FileStream::createFolder("//\\Flash Disk"));

    EXPECT_TRUE(writeWhole("//\\Flash Disk\\good.dat", "good"));
    EXPECT_EQ(m_root.read("save/good.dat"), "good");

    FileStream* r = FileStream::open("//\\Flash Disk\\good.dat", "rb", kSourceNative);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(FileStream::closeChecked(r));

    // A write that failed earlier is reported at the close even when its caller did not look.
    WriteFaults::set({.failingWrite = 2});
    FileStream* w = FileStream::open("//\\Flash Disk\\cut.dat", "wb", kSourceNative);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->putChar('a'));
    // This is the second write and the one that fails. Its result is dropped, so closeChecked
    // alone has to bring the failure to light.
    w->putChar('b');
    EXPECT_FALSE(FileStream::closeChecked(w));
    EXPECT_EQ(m_root.read("save/cut.dat"), "a");

    // A close that fails: the data may be there, the answer is still false.
    WriteFaults::set({.failClose = true});
    // The write itself succeeds here, so the false comes from the close.
    EXPECT_FALSE(writeWhole("//\\Flash Disk\\closed.dat", "xyz"));
    WriteFaults::clear();
    EXPECT_TRUE(FileStream::remove("closed.dat"));   // the stream let go of the file

    // On Linux every write to /dev/full fails with ENOSPC, which gives a real failure with no
    // WriteFaults set. The check is left out where the device cannot be written.
    if (::access("/dev/full", W_OK) == 0) {
        std::filesystem::create_symlink("/dev/full", m_root.file("save/full.dat"));
        EXPECT_FALSE(writeWhole("full.dat", "no room"));
    }
}

TEST_F(FileStreamReplaceTest, WriteFaultsFailTheNthWriteAndEveryLaterOneAsAFullDisk) {
    FileStream* w = FileStream::open("faults.dat", "wb", kSourceAny);
    ASSERT_NE(w, nullptr);
    // Counting begins here, after the open: writeI32 is write 1, the two bytes are write 2,
    // putChar('c') is write 3 and fails, and "d" is write 4. Failed writes count too, hence the 4
    // below.
    WriteFaults::set({.failingWrite = 3});
    EXPECT_TRUE(w->writeI32(1));
    EXPECT_EQ(w->write("ab", 1, 2), 2u);
    // Cleared first, so that the ENOSPC checked next can only come from this putChar.
    errno = 0;
    EXPECT_FALSE(w->putChar('c'));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(w->write("d", 1, 1), 0u);
    EXPECT_EQ(WriteFaults::writesCounted(), 4);

    // Cleared, writes go through again and the count starts over.
    WriteFaults::clear();
    EXPECT_EQ(WriteFaults::writesCounted(), 0);
    EXPECT_TRUE(w->putChar('e'));
    EXPECT_EQ(WriteFaults::writesCounted(), 1);
    // Clearing the faults does not clear what the stream remembers: one failed write makes its
    // close report false, even though the last write went through.
    EXPECT_FALSE(FileStream::closeChecked(w));   // the stream saw failures
    // 1 is stored as 01 00 00 00, followed by ab and e; c and d never arrived. The length 7 is
    // given because the zeros would otherwise end the string.
    EXPECT_EQ(m_root.read("save/faults.dat"), std::string("\x01\0\0\0abe", 7));

    // Faults are off by default: WriteFaults{} changes nothing.
    WriteFaults::set(WriteFaults{});
    EXPECT_TRUE(writeWhole("faults.dat", "fine"));
}

TEST_F(FileStreamReplaceTest, ReplaceMovesAWholeFileOverTheOldOneOrNothing) {
    ASSERT_TRUE(FileStream::createFolder("//\\Flash Disk\\MyGames"));
    const char* tmp = "//\\Flash Disk\\MyGames\\x.tmp";
    const char* dat = "//\\Flash Disk\\MyGames\\x.dat";
    ASSERT_TRUE(writeWhole(dat, "old"));
    ASSERT_TRUE(writeWhole(tmp, "new"));

    WriteFaults::set({.failReplace = true});
    errno = 0;
    EXPECT_FALSE(FileStream::replace(tmp, dat));
    EXPECT_EQ(errno, ENOSPC);
    // After a failed replace both files are still whole, so the old data stay usable and the same
    // replace can be tried again, as it is below.
    EXPECT_EQ(m_root.read("save/MyGames/x.dat"), "old");
    EXPECT_EQ(m_root.read("save/MyGames/x.tmp"), "new");
    WriteFaults::clear();

    EXPECT_TRUE(FileStream::replace(tmp, dat));
    EXPECT_EQ(m_root.read("save/MyGames/x.dat"), "new");
    EXPECT_FALSE(exists("save/MyGames/x.tmp"));

    // Relative names are in the save folder too, and a missing target is simply made.
    ASSERT_TRUE(writeWhole("MyGames/y.tmp", "y"));
    EXPECT_TRUE(FileStream::replace("MyGames/y.tmp", "MyGames\\y.dat"));
    EXPECT_EQ(m_root.read("save/MyGames/y.dat"), "y");

    ASSERT_TRUE(FileStream::createFolder("//\\Flash Disk\\MyGames\\folder"));
    struct Case { const char* what; const char* from; const char* to; };
    // No row may change anything. Where the target is the bad name, x.dat is the source, so a
    // replace that went through would also show as x.dat gone.
    const Case refused[] = {
        {"missing source", "//\\Flash Disk\\MyGames\\none.tmp", dat},
        {"folder as source", "//\\Flash Disk\\MyGames\\folder", dat},
        {"source outside", "../outside.txt", dat},
        {"target outside", dat, "../outside.txt"},
        {"target outside by flash disk", dat, "//\\Flash Disk\\..\\outside.txt"},
        {"another disk", dat, "//\\Other Disk\\x.dat"},
        {"drive letter", dat, "C:\\x.dat"},
        {"null source", nullptr, dat},
        {"null target", dat, nullptr},
        {"empty target", dat, ""},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(FileStream::replace(c.from, c.to)) << c.what;
        EXPECT_EQ(m_root.read("save/MyGames/x.dat"), "new") << c.what;
        EXPECT_EQ(m_root.read("outside.txt"), "secret") << c.what;
    }

    // Without a save folder nothing can be named.
    FileSystem::setSaveFolder("");
    EXPECT_FALSE(FileStream::replace("MyGames/x.dat", "MyGames/z.dat"));
}

TEST_F(FileStreamReplaceTest, RemoveDeletesFilesOfTheSaveFolderOnly) {
    ASSERT_TRUE(FileStream::createFolder("//\\Flash Disk\\MyGames\\folder"));
    ASSERT_TRUE(writeWhole("MyGames/a.tmp", "a"));
    ASSERT_TRUE(m_data.write("data.txt", "data"));

    // The result tells whether the name is now free of a file, so removing what is already gone is
    // a success. False is kept for folders and for names that do not lie in the save folder.
    struct Case { const char* what; const char* name; bool result; };
    const Case cases[] = {
        {"a file", "//\\Flash Disk\\MyGames\\a.tmp", true},
        {"again: already gone", "MyGames/a.tmp", true},
        {"never there", "MyGames/none.tmp", true},
        {"a folder", "MyGames/folder", false},
        {"outside", "../outside.txt", false},
        {"into the data folder", "../data/data.txt", false},
        {"another disk", "//\\Other Disk\\a.tmp", false},
        {"null", nullptr, false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileStream::remove(c.name), c.result) << c.what;
    EXPECT_FALSE(exists("save/MyGames/a.tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(m_root.file("save/MyGames/folder")));
    EXPECT_EQ(m_root.read("outside.txt"), "secret");
    EXPECT_EQ(m_data.read("data.txt"), "data");
}

}  // namespace
