#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/EngineHeap.h"

// Where FileStream::open looks.
enum FileSource : std::int32_t {
    kSourceAny = 0,       // native files of the data folder first, then the mounted archives
    kSourceNative = 1,    // native files only
    kSourceArchive = 2,   // mounted archives only
};

// A file being read or written. Every mode is binary ("rt" reads the same bytes as "rb").
// Reads come from the data folder or a mounted archive; writes go to the save folder.
//
// Names from data can never leave their folder: absolute paths, ".." components and any ':'
// (drive letters, devices) are refused; '\' and '/' both separate folders. A name beginning
// with "//" is an absolute native path, honoured only for native opens; "//\Flash Disk\..."
// maps into the save folder with backslashes as separators, and every other "//" path is
// refused, so no name reaches outside the data and save folders.
// Member lookup inside archives ignores letter case; loose files of the data folder are
// found by their exact name. Archive members are read into memory when opened.
class FileStream : public HeapObject {
public:
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens name with a stdio mode ("rb", "r", "rt", "wb") from source.
    // Returns a new stream, or null when no source has the file, the mode is not one of
    // those, or the name is refused. Close it with close().
    // "wb" creates or truncates a file in the save folder (relative names and, for native
    // opens, the "//\Flash Disk\" form); the save folder itself is made when missing, a
    // folder inside it must exist (createFolder). Writing with source archive is refused, and
    // so is every write while no save folder is set. Writes are unbuffered, so a full disk
    // shows in the result of the write that met it.
    static FileStream* open(const char* name, const char* mode, std::int32_t source);
    // Closes and deletes the stream. Null is ignored.
    static void close(FileStream* stream);

    // Returns the size in bytes of the file open would find for reading from source 0,
    // or -1 when there is none (also for every "//" name, which source 0 refuses). For an
    // archive member it is the size its archive's directory states.
    static std::int64_t sizeOf(const char* name);
    // Creates a folder in the save folder ("//\Flash Disk\..." form or a relative name),
    // with any missing folders above it. Returns true when the folder exists afterwards.
    static bool createFolder(const char* name);

    // True when no byte is left to read (also for write streams).
    bool atEnd() const;
    // Returns the next byte 0..255, or -1 at the end.
    std::int32_t getChar();
    // Writes one byte. Returns false on failure or on a read stream.
    bool putChar(std::int32_t byte);

    // Reads up to count items of size bytes; returns the number of whole items read (fread).
    std::size_t read(void* buffer, std::size_t size, std::size_t count);
    // Writes count items of size bytes; returns the number of whole items written (fwrite).
    std::size_t write(const void* buffer, std::size_t size, std::size_t count);

    // Little-endian reads. A short read returns 0 and consumes the bytes there were
    // (check atEnd() first where it matters).
    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readI32();
    float readFloat32();
    // Returns false on a short read; out is unchanged then.
    bool readI32Into(std::int32_t& out);
    // Writes a little-endian 32-bit value. Returns false on failure.
    bool writeI32(std::int32_t value);

    // Reads one line into buffer (always terminated when size > 0; null or size 0 just skips
    // the line), without its end. A line
    // ends at LF, CR or a zero byte; CR LF and LF CR count as one end. Longer lines are cut
    // at size - 1 bytes and the rest of the line is skipped. Returns false when nothing was
    // left to read.
    bool readLine(char* buffer, std::size_t size);

    // Reads the rest of the file as one zero-terminated string on the engine heap, ending at
    // the first zero byte or the end; that zero byte is consumed with it. At the end the
    // string is "". Returns null when the heap has no room (nothing is consumed then). Free
    // the string with heapDeleteArray.
    char* readCString();

    // origin: 0 from the start, 1 from the current position, 2 from the end. Returns false
    // when the position would be outside the file, 0 to its size (it is unchanged then), or
    // origin is none of those. A write stream's size is what has been written so far.
    bool seek(std::int64_t offset, std::int32_t origin);
    std::int64_t tell() const;

    // Whole-file writes in the save folder: write a temporary file, closeChecked it, then
    // replace the real one with it, so that a failure at any point leaves the old file whole.
    // Names follow the rules of writes: relative names and the "//\Flash Disk\..." form, both
    // in the save folder.

    // Flushes a write stream to the disk and closes it; the stream is deleted in every case.
    // Returns false when stream is null, or when any write to it, the flush or the close
    // failed. Closing a read stream returns true.
    static bool closeChecked(FileStream* stream);
    // Renames from to to in one step, replacing to, so that to is always either the old file or
    // the new one whole. Returns false when a name is refused, from is not a regular file or the
    // rename fails; nothing has moved then.
    static bool replace(const char* from, const char* to);
    // Deletes the file name. Returns true when no file of that name is there afterwards (also
    // when there was none); false for a refused name, a folder, or a delete that failed.
    static bool remove(const char* name);

private:
    FileStream() = default;
    ~FileStream();
    struct Impl;
    Impl* m_impl = nullptr;
};

// A test hook for the code that writes files: it makes writes, checked closes or replaces fail
// as on a full disk (errno ENOSPC), so that a test can show what a failure at each place leaves
// behind. Process-wide and off until set; a test clears it when it is done.
//
//     WriteFaults::set({.failingWrite = 3});   // the third write from now on fails, and the rest
//     EXPECT_FALSE(state.save());
//     WriteFaults::clear();
//
// Every FileStream::write counts as one write (putChar and writeI32 are one write each). Other
// code that writes files (SafeFile) calls countWrite before each write it makes, and the other
// checks at those steps, so that one hook serves every writer.
struct WriteFaults {
    std::int32_t failingWrite = 0;   // n > 0: the n-th write after set fails, and every later one
    bool failFlush = false;          // the flush of buffered data to the file fails
    bool failSync = false;           // the sync of the file to the disk fails
    bool failClose = false;          // closeChecked of a write stream fails (it is still closed)
    bool failReplace = false;        // every replace fails and moves nothing

    // Installs faults and starts counting writes from zero.
    static void set(const WriteFaults& faults);
    // No faults, count back at zero.
    static void clear();

    // Counts one write. Returns true when it is to fail; errno is ENOSPC then.
    static bool countWrite();
    // Return true (errno ENOSPC) when a flush, sync, close or replace is to fail now.
    static bool flushFails();
    static bool syncFails();
    static bool closeFails();
    static bool replaceFails();
    // Writes counted since the last set or clear, failed ones included.
    static std::int32_t writesCounted();
};
