/*
 * Checks how FileStream finds, reads and writes files: loose files in the data folder, members of
 * mounted zips or folders, and files in the save folder. The tests plant bytes through the
 * fixture, mount archives through FileSystem and compare what the streams return. The list of
 * mounted archives is shared state and is searched in mount order, so the loops that mount an
 * archive in each pass unmount it before the next. The reading tests run once on a loose file and
 * once on a zip member, which must behave alike.
 */
#include "platform/FileStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "testing/EngineTest.h"
#include "testing/ZipWriter.h"

namespace {

using Method = ZipWriter::Method;

// A data folder and a save folder inside one temporary folder, so that a name escaping
// either would land on a file the test planted beside them.
class FileStreamTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_root.write("outside.txt", "secret"));
    }

    bool writeData(const std::string& name, const std::string& bytes) { return m_data.write(name, bytes); }
    bool writeZip(const std::string& name, const ZipWriter& zip) { return zip.write(m_data.file(name)); }

    // The whole content of the file open finds, or "<none>".
    static std::string contentOf(const char* name, std::int32_t source) {
        FileStream* s = FileStream::open(name, "rb", source);
        if (s == nullptr) return "<none>";
        std::string text;
        // getChar gives a byte as 0 to 255 and -1 at the end, so the value stays 32 bits wide
        // until it has been tested. Held in a char, the byte 0xFF could be taken for the end.
        for (std::int32_t c = s->getChar(); c >= 0; c = s->getChar()) text += static_cast<char>(c);
        FileStream::close(s);
        return text;
    }

    const TempFolder& m_root = m_data.root();   // holds data/, save/ and what the tests plant beside them
};

TEST_F(FileStreamTest, NativeFilesComeBeforeArchivesAndArchivesGoInMountOrder) {
    ASSERT_TRUE(writeData("both.txt", "native"));
    ZipWriter first;
    first.addMember("both.txt", "first zip");
    first.addMember("zipped.txt", "first zip");
    ASSERT_TRUE(writeZip("first.cfl", first));
    ZipWriter second;
    second.addMember("zipped.txt", "second zip");
    second.addMember("only2.txt", "second zip", Method::Store);
    ASSERT_TRUE(writeZip("second.cfl", second));
    ASSERT_TRUE(FileSystem::mountArchive("first.cfl"));
    ASSERT_TRUE(FileSystem::mountArchive("second.cfl"));
    ASSERT_TRUE(FileSystem::mountArchive("first.cfl"));   // no second mount, no change of order

    struct Case { const char* name; std::int32_t source; const char* want; };
    // both.txt exists loose and in a zip, zipped.txt in both zips, so each row shows which place
    // wins. The row with source 7 shows that an unknown source finds nothing instead of falling
    // back to a search everywhere.
    const Case cases[] = {
        {"both.txt",   kSourceAny,     "native"},
        {"both.txt",   kSourceNative,  "native"},
        {"both.txt",   kSourceArchive, "first zip"},
        {"zipped.txt", kSourceAny,     "first zip"},
        {"zipped.txt", kSourceNative,  "<none>"},
        {"only2.txt",  kSourceAny,     "second zip"},
        {"missing",    kSourceAny,     "<none>"},
        {"both.txt",   7,              "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(contentOf(c.name, c.source), c.want) << c.name << " from " << c.source;

    // 6 is the length of "native", so sizeOf follows the same order as an open from any source;
    // the zip member would give 9.
    EXPECT_EQ(FileStream::sizeOf("both.txt"), 6);
    EXPECT_EQ(FileStream::sizeOf("only2.txt"), 10);
    EXPECT_EQ(FileStream::sizeOf("missing"), -1);
}

TEST_F(FileStreamTest, ArchiveLookupIgnoresLetterCaseInZipsAndFolders) {
    ZipWriter zip;
    zip.addMember("Sprites/Ball.PNG", "deflated ball");
    zip.addMember("Stored.BIN", "stored", Method::Store);
    ASSERT_TRUE(writeZip("data_320.cfl", zip));
    // The folder bears an archive's name, because mountArchive takes a folder as well as a zip.
    // Its members are then found without regard to letter case, even where the file system itself
    // tells cases apart.
    ASSERT_TRUE(writeData("orloscreens.cfl/Menu/Title.FLS", "folder member"));
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    ASSERT_TRUE(FileSystem::mountArchive("orloscreens.cfl"));

    EXPECT_EQ(contentOf("sprites/ball.png", kSourceAny), "deflated ball");
    EXPECT_EQ(contentOf("SPRITES\\BALL.png", kSourceArchive), "deflated ball");
    EXPECT_EQ(contentOf("stored.bin", kSourceArchive), "stored");
    EXPECT_EQ(contentOf("menu\\title.fls", kSourceAny), "folder member");
    EXPECT_EQ(contentOf("Menu/./Title.FLS", kSourceArchive), "folder member");
    EXPECT_EQ(FileStream::sizeOf("MENU/TITLE.FLS"), 13);
    // Loose files are matched by their exact name.
    EXPECT_EQ(contentOf("orloscreens.cfl/menu/title.fls", kSourceNative), "<none>");
}

TEST_F(FileStreamTest, NamesThatWouldLeaveTheirFolderAreRefused) {
    ASSERT_TRUE(writeData("inside.txt", "inside"));
    ASSERT_TRUE(m_root.write("save/saved.txt", "saved"));
    ZipWriter zip;
    zip.addMember("inside.txt", "zipped");
    ASSERT_TRUE(writeZip("a.cfl", zip));
    ASSERT_TRUE(FileSystem::mountArchive("a.cfl"));
    const std::string absolute = m_root.file("outside.txt");
    // The leading slash is replaced by a backslash, so the same absolute path is also tried with
    // the other separator at its root.
    const std::string backslashed = "\\" + absolute.substr(1);
    const std::string nativeAbsolute = "/" + absolute;   // "//" followed by a real path

    // "Flash Diskette" begins with the letters of "Flash Disk": the disk name has to be matched as
    // a whole part, not as a prefix.
    const char* refused[] = {
        "../outside.txt", "..\\outside.txt", "sub/../../outside.txt", "sub\\..\\..\\outside.txt",
        "inside.txt/../../outside.txt", absolute.c_str(), backslashed.c_str(), nativeAbsolute.c_str(),
        "C:\\outside.txt", "//\\Flash Disk\\..\\outside.txt", "//\\Flash Disk\\..\\data\\inside.txt",
        "//\\Flash Diskette\\saved.txt", "", "..", "./",
    };
    for (const char* name : refused) {
        for (std::int32_t source : {kSourceAny, kSourceNative, kSourceArchive})
            EXPECT_EQ(FileStream::open(name, "rb", source), nullptr) << name << " from " << source;
        EXPECT_EQ(FileStream::sizeOf(name), -1) << name;
        // Writing is tried apart from reading, because it leads to the save folder and could
        // create a file where a read would simply find none.
        FileStream* w = FileStream::open(name, "wb", kSourceNative);
        EXPECT_EQ(w, nullptr) << "write " << name;
        FileStream::close(w);
    }
    EXPECT_EQ(FileStream::open(nullptr, "rb", kSourceAny), nullptr);
    // This path does lead to the a.cfl mounted above, so the refusal rests on the form of the name
    // and not on a missing file.
    EXPECT_FALSE(FileSystem::mountArchive("../data/a.cfl"));
    EXPECT_FALSE(FileSystem::mountArchive(absolute.c_str()));
    EXPECT_FALSE(FileStream::createFolder("../escaped"));
    EXPECT_FALSE(FileStream::createFolder("//\\Flash Disk\\..\\escaped"));
    EXPECT_FALSE(std::filesystem::exists(m_root.file("escaped")));
    EXPECT_EQ(m_root.read("outside.txt"), "secret");

    // The same names without the escape are fine, and "//" names only for native opens.
    EXPECT_EQ(contentOf("sub/../inside.txt", kSourceAny), "<none>");
    // A single dot is skipped as a part that changes nothing, unlike "..", which makes the whole
    // name invalid.
    EXPECT_EQ(contentOf("./inside.txt", kSourceAny), "inside");
    EXPECT_EQ(contentOf("//\\Flash Disk\\saved.txt", kSourceNative), "saved");
    EXPECT_EQ(contentOf("//\\Flash Disk\\saved.txt", kSourceAny), "<none>");
    EXPECT_EQ(contentOf("//\\Flash Disk\\saved.txt", kSourceArchive), "<none>");
}

TEST_F(FileStreamTest, DotDotAfterAnExistingFolderIsRefusedOnBothSides) {
    // The folders exist, so the system itself would resolve "menu/.." and "MyGames/.." and
    // step out of the data or the save folder: the name alone has to be refused.
    ASSERT_TRUE(writeData("menu/title.txt", "title"));
    ASSERT_TRUE(writeData("inside.txt", "inside"));
    ASSERT_TRUE(m_root.write("save/MyGames/saved.txt", "saved"));
    // menu/../inside.txt stays within the data folder and would lead to a real file. Its refusal
    // shows that any ".." part is turned down, not only one that climbs out.
    const char* refused[] = {
        "menu/../../outside.txt", "menu\\..\\..\\outside.txt", "menu/./../../outside.txt",
        "menu/title.txt/../../../outside.txt", "menu/../inside.txt",
        "//\\Flash Disk\\MyGames\\..\\..\\outside.txt", "//\\Flash Disk\\MyGames/../../data/inside.txt",
        "//\\Flash Disk\\MyGames\\..\\saved.txt",
    };
    for (const char* name : refused) {
        for (std::int32_t source : {kSourceAny, kSourceNative, kSourceArchive})
            EXPECT_EQ(FileStream::open(name, "rb", source), nullptr) << name << " from " << source;
        EXPECT_EQ(FileStream::sizeOf(name), -1) << name;
    }
    // Neither target exists beforehand, so a write that got out would leave a new written.txt
    // beside the two folders, which is looked for below.
    const char* written[] = {"menu/../../written.txt", "//\\Flash Disk\\MyGames\\..\\..\\written.txt"};
    for (const char* name : written) {
        FileStream* w = FileStream::open(name, "wb", kSourceNative);
        EXPECT_EQ(w, nullptr) << "write " << name;
        FileStream::close(w);
    }
    EXPECT_FALSE(FileStream::createFolder("//\\Flash Disk\\MyGames\\..\\..\\escaped"));
    EXPECT_FALSE(std::filesystem::exists(m_root.file("written.txt")));
    EXPECT_FALSE(std::filesystem::exists(m_root.file("escaped")));
    EXPECT_EQ(m_root.read("outside.txt"), "secret");
    // The same folders without the escape.
    EXPECT_EQ(contentOf("menu/title.txt", kSourceAny), "title");
    EXPECT_EQ(contentOf("//\\Flash Disk\\MyGames\\saved.txt", kSourceNative), "saved");
}

TEST_F(FileStreamTest, FlashDiskPathsLiveInTheSaveFolder) {
    EXPECT_TRUE(FileStream::createFolder("//\\Flash Disk\\MyGames"));
    EXPECT_TRUE(FileStream::createFolder("//\\Flash Disk\\MyGames\\KTRB700311_Rallux"));
    EXPECT_TRUE(FileStream::createFolder("//\\Flash Disk\\MyGames"));   // already there
    const char* path = "//\\Flash Disk\\MyGames\\KTRB700311_Rallux\\KTRB700311_RLX_save.dat";

    // A Flash Disk name is accepted only with the native source; the search through all sources
    // refuses it, for writing as well as for reading.
    EXPECT_EQ(FileStream::open(path, "wb", kSourceAny), nullptr);
    FileStream* w = FileStream::open(path, "wb", kSourceNative);
    ASSERT_NE(w, nullptr);
    // A stream opened for writing has nothing to read: it is at its end from the start and getChar
    // gives -1.
    EXPECT_TRUE(w->atEnd());
    EXPECT_EQ(w->getChar(), -1);
    for (std::int32_t v : {1, -2, INT32_MIN}) EXPECT_TRUE(w->writeI32(v));
    EXPECT_TRUE(w->putChar(0x1FF));   // the low byte
    // Three values of 4 bytes and one single byte make 13.
    EXPECT_EQ(w->tell(), 13);
    FileStream::close(w);

    const std::string bytes = m_root.read("save/MyGames/KTRB700311_Rallux/KTRB700311_RLX_save.dat");
    // Values are stored low byte first: 1 is 01 00 00 00, -2 is FE FF FF FF and INT32_MIN is 00 00
    // 00 80. The length is passed because the zeros would end the string early.
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\xFE\xFF\xFF\xFF\0\0\0\x80\xFF", 13));

    // The disk name is matched in any letter case and the separators may be mixed. The folder and
    // file names keep their exact case, as loose files need.
    FileStream* r = FileStream::open("//\\flash disk\\MyGames/KTRB700311_Rallux\\KTRB700311_RLX_save.dat", "rb",
                                     kSourceNative);
    ASSERT_NE(r, nullptr);
    std::int32_t v = 7;
    EXPECT_TRUE(r->readI32Into(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(r->readI32Into(v));
    EXPECT_EQ(v, -2);
    EXPECT_TRUE(r->readI32Into(v));
    EXPECT_EQ(v, INT32_MIN);
    // Set to a known value again, so that a failed read that still wrote to v would be noticed.
    v = 7;
    EXPECT_FALSE(r->readI32Into(v));   // one byte left
    EXPECT_EQ(v, 7);
    // The short read has used up the one byte that was left, although it reported failure and left
    // v alone.
    EXPECT_TRUE(r->atEnd());
    EXPECT_FALSE(r->putChar('x'));
    EXPECT_EQ(r->write("x", 1, 1), 0u);
    FileStream::close(r);
}

TEST_F(FileStreamTest, RelativeWritesGoToTheSaveFolderWhichIsMadeWhenMissing) {
    // This remove works on a folder only when it is empty, so it also shows that nothing has been
    // put there yet.
    ASSERT_TRUE(std::filesystem::remove(m_root.file("save")));   // the fixture made it, as the program does
    ASSERT_FALSE(std::filesystem::exists(m_root.file("save")));
    // Archives are only read, so asking for this source in write mode fails.
    EXPECT_EQ(FileStream::open("rank.dat", "wb", kSourceArchive), nullptr);
    FileStream* w = FileStream::open("rank.dat", "wb", kSourceAny);
    ASSERT_NE(w, nullptr);
    // The count is in items, as with fwrite: three items of two bytes return 3, not 6.
    EXPECT_EQ(w->write("abcdef", 2, 3), 3u);
    // Origin 2 counts from the end. The file has 6 bytes, so 1 past the end is refused, while -2
    // leads to position 4, where XY then overwrites ef.
    EXPECT_FALSE(w->seek(1, 2));
    EXPECT_TRUE(w->seek(-2, 2));
    EXPECT_EQ(w->write("XY", 1, 2), 2u);
    FileStream::close(w);
    EXPECT_EQ(m_root.read("save/rank.dat"), "abcdXY");
    EXPECT_FALSE(std::filesystem::exists(m_root.file("data/rank.dat")));

    // A folder inside the save folder must be made first.
    EXPECT_EQ(FileStream::open("sub/x.dat", "wb", kSourceAny), nullptr);
    EXPECT_TRUE(FileStream::createFolder("sub"));
    FileStream* sub = FileStream::open("sub/x.dat", "wb", kSourceAny);
    EXPECT_NE(sub, nullptr);
    FileStream::close(sub);

    // Near misses of the modes that work. The match is exact in length and letter case, and
    // rank.dat exists in the save folder by now, so the name is not what makes these fail.
    const char* badModes[] = {"w", "ab", "r+", "rb+", "", "RB"};
    for (const char* mode : badModes) EXPECT_EQ(FileStream::open("rank.dat", mode, kSourceAny), nullptr) << mode;
    EXPECT_EQ(FileStream::open("rank.dat", nullptr, kSourceAny), nullptr);

    FileSystem::setSaveFolder("");
    EXPECT_EQ(FileStream::open("rank.dat", "wb", kSourceAny), nullptr);
    EXPECT_FALSE(FileStream::createFolder("sub"));
}

TEST_F(FileStreamTest, AWriteThatFailsReportsIt) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to fill";
    ASSERT_TRUE(FileStream::createFolder("//\\Flash Disk"));
    std::filesystem::create_symlink("/dev/full", m_root.file("save/full.dat"));
    FileStream* w = FileStream::open("//\\Flash Disk\\full.dat", "wb", kSourceNative);
    ASSERT_NE(w, nullptr);
    // The failure has to come from the write itself and not only from the close, so a few bytes
    // may not just sit in a buffer and be reported as written.
    EXPECT_FALSE(w->writeI32(1));
    EXPECT_FALSE(w->putChar(1));
    FileStream::close(w);
}

// Every reading test runs on a loose file (FILE*) and on an archive member (memory).
class FileStreamReadTest : public FileStreamTest, public ::testing::WithParamInterface<std::int32_t> {
protected:
    FileStream* openWith(const std::string& bytes) {
        const std::int32_t source = GetParam();
        if (source == kSourceNative) {
            if (!writeData("f.bin", bytes)) return nullptr;
        } else {
            ZipWriter zip;
            // Stored in capitals and opened as f.bin, so each archive run also goes through the
            // lookup that ignores letter case.
            zip.addMember("F.BIN", bytes.data(), bytes.size());
            if (!writeZip("r.cfl", zip) || !FileSystem::mountArchive("r.cfl")) return nullptr;
        }
        // The "rt" mode must not translate anything: the tests below count CR, LF and zero bytes
        // exactly.
        return FileStream::open("f.bin", "rt", source);
    }
};

TEST_P(FileStreamReadTest, AtEndIsKnownBeforeReadingAndGetCharGivesMinusOne) {
    // The two bytes most easily mistaken for an end: 0xFF must come back as 255 and not -1, and a
    // zero is ordinary data. The length is given so that the zero is part of the string.
    FileStream* s = openWith(std::string("\xFF\x00", 2));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->atEnd());
    EXPECT_EQ(s->getChar(), 0xFF);
    EXPECT_FALSE(s->atEnd());
    EXPECT_EQ(s->getChar(), 0);
    // True right after the last byte was read, with no failed read needed first. feof would still
    // say false here, so a loose file needs more than that call.
    EXPECT_TRUE(s->atEnd());
    EXPECT_EQ(s->getChar(), -1);
    EXPECT_EQ(s->getChar(), -1);
    // Going back to the start also lifts the end state, although two reads have already failed.
    EXPECT_TRUE(s->seek(0, 0));
    EXPECT_FALSE(s->atEnd());
    FileStream::close(s);
    FileStream::close(nullptr);
}

TEST_P(FileStreamReadTest, EmptyFileIsAtEndAtOnce) {
    FileStream* s = openWith("");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->atEnd());
    EXPECT_EQ(s->getChar(), -1);
    // Filled beforehand, to show that readLine empties the buffer even when it returns false.
    char line[4] = "xyz";
    EXPECT_FALSE(s->readLine(line, sizeof line));
    EXPECT_STREQ(line, "");
    // At the end of the file the answer is an empty string, not null, which is kept for a full
    // heap. The caller owns the text and frees it with heapDeleteArray.
    char* text = s->readCString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    heapDeleteArray(text);
    FileStream::close(s);
}

TEST_P(FileStreamReadTest, ReadsCountWholeItemsAndValuesAreLittleEndian) {
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x00\x00\xC0\x3F\xAA", 15);
    FileStream* s = openWith(bytes);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->readU8(), 0x01);
    // Reads follow one another without padding: byte 0, then bytes 1 and 2, then 3 to 6, which
    // puts the position at 7. With the low byte first, 02 03 reads as 0x0302.
    EXPECT_EQ(s->readU16(), 0x0302);
    EXPECT_EQ(s->readU32(), 0x07060504u);
    EXPECT_EQ(s->tell(), 7);
    EXPECT_EQ(s->readI32(), 0x0A0908);   // 08 09 0A 00
    // 15 - 5 = 10, the offset where the four bytes of the float begin. Together they are
    // 0x3FC00000, which is 1.5.
    EXPECT_TRUE(s->seek(-5, 2));
    EXPECT_EQ(s->readFloat32(), 1.5f);   // 00 00 C0 3F
    EXPECT_EQ(s->readU32(), 0u);         // one byte left: short
    EXPECT_TRUE(s->atEnd());

    ASSERT_TRUE(s->seek(0, 0));
    unsigned char buffer[16] = {};
    // Three items of 4 bytes take 12 of the 15, so the next call finds 3 bytes and cannot fill a
    // single item.
    EXPECT_EQ(s->read(buffer, 4, 3), 3u);
    EXPECT_EQ(s->read(buffer, 4, 3), 0u);   // 3 bytes left: no whole item
    EXPECT_EQ(std::memcmp(buffer, "\xC0\x3F\xAA", 3), 0);   // but the bytes arrive, as with fread
    EXPECT_TRUE(s->atEnd());
    // An item size of zero gives zero items. Code that gets the count by dividing bytes by the
    // size has to handle this case first.
    EXPECT_EQ(s->read(buffer, 0, 3), 0u);

    // Seeks outside the file fail and leave the position.
    ASSERT_TRUE(s->seek(4, 0));
    // The file has 15 bytes and the position is 4: 4 - 5 lies before the start, 4 + 12 and 15 + 1
    // both give 16, past the end. With INT64_MAX the sum 4 + offset would overflow, so the range
    // has to be checked without forming it. 3 is no valid origin.
    EXPECT_FALSE(s->seek(-5, 1));
    EXPECT_FALSE(s->seek(12, 1));
    EXPECT_FALSE(s->seek(1, 2));
    EXPECT_FALSE(s->seek(INT64_MIN, 2));
    EXPECT_FALSE(s->seek(INT64_MAX, 1));
    EXPECT_FALSE(s->seek(0, 3));
    EXPECT_EQ(s->tell(), 4);
    // 4 + 11 = 15 is exactly the end, which is still a valid position.
    EXPECT_TRUE(s->seek(11, 1));
    EXPECT_TRUE(s->atEnd());
    FileStream::close(s);
}

TEST_P(FileStreamReadTest, ReadLineEndsAtLfCrOrZeroAndPairsCountOnce) {
    // LF CR and CR LF each count as one line end, two equal characters as two. After f come LF,
    // then LF CR, then CR LF: the first ends f, and each pair gives one empty line.
    const char raw[] = "a\r\nb\n\rc\rd\ne\0f\n\n\r\r\nlast";
    // The - 1 leaves out the literal's own closing zero but keeps the one inside, which ends the
    // line e.
    FileStream* s = openWith(std::string(raw, sizeof raw - 1));
    ASSERT_NE(s, nullptr);
    const char* want[] = {"a", "b", "c", "d", "e", "f", "", "", "last"};
    char line[16];
    for (const char* w : want) {
        ASSERT_TRUE(s->readLine(line, sizeof line)) << w;
        EXPECT_STREQ(line, w);
    }
    // "last" has no line end and was still returned as a line; false comes only when nothing at
    // all is left.
    EXPECT_FALSE(s->readLine(line, sizeof line));
    EXPECT_STREQ(line, "");
    FileStream::close(s);
}

TEST_P(FileStreamReadTest, ReadLineCutsLongLinesAndSkipsTheirRest) {
    FileStream* s = openWith("abcdefg\nhi\r\nxyz");
    ASSERT_NE(s, nullptr);
    // Room for three characters and the closing zero. abcdefg becomes abc, and defg is skipped
    // with its line end, so the next call starts at hi and not in the middle of the long line.
    char line[4];
    ASSERT_TRUE(s->readLine(line, sizeof line));
    EXPECT_STREQ(line, "abc");
    ASSERT_TRUE(s->readLine(line, sizeof line));
    EXPECT_STREQ(line, "hi");
    // Without a buffer the line xyz is still consumed, and true tells that there was one.
    ASSERT_TRUE(s->readLine(nullptr, 0));   // skipped
    EXPECT_FALSE(s->readLine(line, sizeof line));
    FileStream::close(s);
}

TEST_P(FileStreamReadTest, ReadCStringTakesTheRestUpToTheFirstZero) {
    FileStream* s = openWith(std::string("skip:hello\0world", 16));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->seek(5, 0));
    char* first = s->readCString();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "hello");
    // 5 + 5 letters + the zero itself: the zero is consumed but not returned, so the next call
    // starts at world.
    EXPECT_EQ(s->tell(), 11);
    char* second = s->readCString();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "world");
    EXPECT_TRUE(s->atEnd());
    heapDeleteArray(first);
    heapDeleteArray(second);

    // No room on the heap: null, and nothing consumed.
    ASSERT_TRUE(s->seek(5, 0));
    const std::size_t oldBudget = EngineHeap::budget();
    // With the budget equal to what is in use, not one more byte can be had. The old budget is put
    // back before anything else is checked, so the later steps have a working heap again.
    EngineHeap::setBudget(EngineHeap::currentBytes());
    EXPECT_EQ(s->readCString(), nullptr);
    EngineHeap::setBudget(oldBudget);
    EXPECT_EQ(s->tell(), 5);
    FileStream::close(s);
}

INSTANTIATE_TEST_SUITE_P(Sources, FileStreamReadTest, ::testing::Values(kSourceNative, kSourceArchive),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == kSourceNative ? std::string("LooseFile") : std::string("ZipMember");
                         });

// A valid zip made by our writer, to be damaged in several ways.
std::string validZip(const TempFolder& folder, Method method) {
    ZipWriter zip;
    zip.addMember("member.txt", std::string(300, 'x') + "the member's text" + std::string(300, 'y'), method);
    // An empty string stands for failure. Both callers check the size before they cut or patch the
    // bytes, as their offsets would otherwise lie outside the string.
    if (!zip.write(folder.file("valid.zip"))) return {};
    return folder.read("valid.zip");
}

TEST_F(FileStreamTest, DamagedZipsAreRefusedOrTheirMembersFailToOpen) {
    const std::string valid = validZip(m_root, Method::Deflate);
    ASSERT_GT(valid.size(), 100u);
    std::string badDirectory = valid;
    // PK 01 02 marks an entry of the central directory, which comes after the members' data.
    // Searching from the back avoids a chance match in the compressed bytes; changing the third
    // byte then breaks the mark.
    const std::size_t directory = badDirectory.rfind("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    badDirectory[directory + 2] = '\x7F';
    std::string badEnd = valid;
    // The end record is 22 bytes long when no comment follows, and the total number of entries is
    // at its offset 10. 0x7F makes it claim 127 members where there is one.
    badEnd[badEnd.size() - 22 + 10] = '\x7F';   // entry count of the end record

    struct Case { const char* what; std::string bytes; };
    const Case refused[] = {
        {"empty file", ""},
        {"not a zip", "this is not a zip archive at all, only text"},
        {"cut in half", valid.substr(0, valid.size() / 2)},
        {"end record cut", valid.substr(0, valid.size() - 5)},
        {"directory signature broken", badDirectory},
        {"entry count wrong", badEnd},
    };
    int n = 0;
    for (const Case& c : refused) {
        const std::string name = "bad" + std::to_string(n++) + ".cfl";
        ASSERT_TRUE(writeData(name, c.bytes));
        EXPECT_FALSE(FileSystem::mountArchive(name.c_str())) << c.what;
    }
    EXPECT_FALSE(FileSystem::mountArchive("missing.cfl"));
    // An archive that was refused must leave nothing behind in the lookup, not even the members
    // read before the damage was met.
    EXPECT_EQ(contentOf("member.txt", kSourceAny), "<none>");
}

TEST_F(FileStreamTest, MembersWithDamagedDataDoNotOpen) {
    for (Method method : {Method::Store, Method::Deflate}) {
        std::string bytes = validZip(m_root, method);
        ASSERT_GT(bytes.size(), 100u);
        // The member's data begin after the 30-byte local header, its name and its extra field.
        const auto u16At = [&](std::size_t at) {
            // Each byte goes through unsigned char, because a plain char of 0x80 or more may be
            // negative and would spoil the sum.
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
        };
        // Offsets 26 and 28 of the local header hold the lengths of the name and the extra field.
        // member.txt has 10 letters, so without an extra field the data start at 30 + 10 = 40.
        const std::size_t dataStart = 30 + u16At(26) + u16At(28);
        // Flipping bits with a value other than zero is sure to change the byte. The headers stay
        // intact, so mounting succeeds and opening has to find the damage; for the stored member,
        // whose length still fits, only the checksum can tell.
        bytes[dataStart + 5] = static_cast<char>(bytes[dataStart + 5] ^ 0x55);
        const std::string name = method == Method::Store ? "stored.cfl" : "deflated.cfl";
        ASSERT_TRUE(writeData(name, bytes));
        ASSERT_TRUE(FileSystem::mountArchive(name.c_str())) << "only the data are damaged";
        EXPECT_EQ(FileStream::open("member.txt", "rb", kSourceArchive), nullptr) << name;
        // Otherwise the second pass would search the first archive too, and its broken member
        // could be the one that makes the open fail.
        FileSystem::unmountAll();
    }
}

TEST_F(FileStreamTest, AFolderIsNoFile) {
    // On Linux fopen can open a folder for reading, so a stream has to check what kind of entry
    // the name leads to. The same folder is still valid as an archive.
    std::filesystem::create_directories(m_root.file("data/folder"));
    EXPECT_EQ(FileStream::open("folder", "rb", kSourceAny), nullptr);
    EXPECT_EQ(FileStream::sizeOf("folder"), -1);
    EXPECT_TRUE(FileSystem::mountArchive("folder"));   // an empty folder archive
}

}  // namespace

namespace {

// Every single-byte damage of a small two-member zip: mounting may fail, opening may fail,
// but nothing reads out of bounds (the sanitizer build watches) and a member that does open
// gives at most its stated size.
TEST_F(FileStreamTest, EveryByteOfAZipCanBeDamagedSafely) {
    ZipWriter zip;
    // 40 + 3 = 43 bytes, the larger of the two members; the stored one has 13.
    zip.addMember("a.txt", std::string(40, 'a') + "end", Method::Deflate);
    zip.addMember("B.txt", "stored member", Method::Store);
    ASSERT_TRUE(zip.write(m_root.file("small.zip")));
    const std::string valid = m_root.read("small.zip");
    ASSERT_FALSE(valid.empty());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        std::string bytes = valid;
        // The value is not zero, so every pass really differs from the valid zip in one byte.
        bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
        ASSERT_TRUE(writeData("damaged.cfl", bytes));
        // Both outcomes are accepted, since damage in a field that is not checked may leave the
        // zip usable.
        if (FileSystem::mountArchive("damaged.cfl")) {
            for (const char* name : {"a.txt", "b.txt"}) {
                FileStream* s = FileStream::open(name, "rb", kSourceArchive);
                if (s == nullptr) continue;
                char buffer[64];
                // 43 is the size of the larger member, and the buffer of 64 has room for more, so
                // a member that grew through a damaged size field would be noticed.
                EXPECT_LE(s->read(buffer, 1, sizeof buffer), 43u) << "byte " << i;
                FileStream::close(s);
            }
        }
        // The same file name is used in every pass, and mounting a name that is already mounted
        // changes nothing. Without this the later damaged versions would never be looked at.
        FileSystem::unmountAll();
    }
}

}  // namespace
