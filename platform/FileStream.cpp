/*
 * Opens, reads and writes the game's files behind one stream type. open turns a name into a place,
 * fills an Impl with either a FILE* or a memory block, and hands it to a new FileStream. Reads
 * then go through Impl::readBytes and writes through write, which keep position and size in step.
 * A file is replaced whole by writing a temporary one, passing it to closeChecked and then calling
 * replace. WriteFaults holds one process-wide setting and counter, which write consults before it
 * touches the disk.
 */
#include "platform/FileStream.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "platform/EngineHeap.h"
#include "platform/FileLookup.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"

// A stream reads either from a block in memory (archive members) or from a FILE* (native
// files, and every write). The position and the size are kept here rather than asked of
// stdio, so that atEnd can answer before a read and seek can refuse a place past the end.
struct FileStream::Impl {
    // An open stream has exactly one of file and memory set, and the read paths choose by testing
    // memory.
    std::FILE* file = nullptr;
    unsigned char* memory = nullptr;   // an archive member, from heapNewArray
    std::int64_t sizeBytes = 0;        // for writes: the furthest byte written
    std::int64_t position = 0;
    bool writable = false;
    bool writeFailed = false;          // some write came back short; closeChecked reports it

    ~Impl() {
        if (file != nullptr) std::fclose(file);
        heapDeleteArray(memory);
    }

    // Clamps the request to what is left, so neither source is read past the known size. With a
    // size of 10 and position 8, a request for 4 is cut to 2 and position becomes 10.
    std::size_t readBytes(void* buffer, std::size_t count) {
        if (writable || count == 0) return 0;
        // position never passes sizeBytes, so the difference is not negative and the cast keeps
        // its value.
        const auto left = static_cast<std::uint64_t>(sizeBytes - position);
        if (count > left) count = static_cast<std::size_t>(left);
        std::size_t got = count;
        if (memory != nullptr)
            std::memcpy(buffer, memory + position, count);
        else
            got = std::fread(buffer, 1, count, file);
        position += static_cast<std::int64_t>(got);
        return got;
    }

    std::int32_t peek() {
        if (writable || position >= sizeBytes) return -1;
        if (memory != nullptr) return memory[position];
        const int c = std::fgetc(file);
        if (c == EOF) return -1;
        std::ungetc(c, file);
        return c;
    }

    bool seekTo(std::int64_t target) {
        if (target < 0 || target > sizeBytes) return false;
        // The FILE* is moved first, so a failed fseeko leaves position as it was. A memory block
        // needs no move, as reads index it by position.
        if (file != nullptr && fseeko(file, static_cast<off_t>(target), SEEK_SET) != 0) return false;
        position = target;
        return true;
    }
};

namespace {

enum class Mode { Invalid, Read, Write };

// Compares whole strings, so only the four spellings listed pass; "w", "a" or "rb+" come out as
// Invalid and open returns null.
Mode modeOf(const char* mode) {
    if (mode == nullptr) return Mode::Invalid;
    if (std::strcmp(mode, "rb") == 0 || std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rt") == 0)
        return Mode::Read;
    if (std::strcmp(mode, "wb") == 0) return Mode::Write;
    return Mode::Invalid;
}

// A "//" name: only the save-folder form is honoured, and only by native opens. Any other
// absolute native path is refused, so nothing outside the data and save folders is ever
// reached by name.
bool savePathOf(const char* name, std::string& path) {
    const char* rest = nullptr;
    std::string relative;
    if (!FileLookup::splitFlashDisk(name, rest)) return false;
    // The part after the disk name is normalized like a relative name, so "//\Flash Disk\..\x" is
    // refused. The bare "//\Flash Disk" fails too, since no file name is left.
    if (!FileLookup::normalizeRelative(rest, false, relative)) return false;
    return FileLookup::inSaveFolder(relative, path);
}

std::FILE* openNativeForReading(const std::string& path, std::int64_t& sizeBytes) {
    // A folder is no file: fopen would open it and fail only on the first read.
    if (!FileLookup::regularFile(path, sizeBytes)) return nullptr;
    return std::fopen(path.c_str(), "rb");
}

}  // namespace

FileStream::~FileStream() { heapDelete(m_impl); }

FileStream* FileStream::open(const char* name, const char* mode, std::int32_t source) {
    const Mode m = modeOf(mode);
    if (m == Mode::Invalid || name == nullptr) return nullptr;
    if (source != kSourceAny && source != kSourceNative && source != kSourceArchive) return nullptr;

    const bool doubleSlash = name[0] == '/' && name[1] == '/';
    std::string relative;
    if (doubleSlash) {
        if (source != kSourceNative) return nullptr;
    } else if (!FileLookup::normalizeRelative(name, false, relative)) {
        return nullptr;
    }

    Impl* impl = heapNew<Impl>();
    if (impl == nullptr) return nullptr;

    if (m == Mode::Write) {
        // Archives are read-only; everything written lands in the save folder.
        std::string path;
        bool placed = false;
        // A relative name is written to the save folder but read from the data folder, so reading
        // back what was written takes the "//\Flash Disk" form unless both folders are the same.
        if (source != kSourceArchive)
            placed = doubleSlash ? savePathOf(name, path) : FileLookup::inSaveFolder(relative, path);
        if (placed) {
            std::error_code ec;
            // The error code is not looked at: if the folder could not be made, the fopen below
            // fails and open returns null.
            std::filesystem::create_directories(FileSystem::saveFolder(), ec);
            impl->file = std::fopen(path.c_str(), "wb");
        }
        if (impl->file == nullptr) {
            heapDelete(impl);
            return nullptr;
        }
        // Unbuffered, so that a full or missing disk shows in the result of the write that
        // met it instead of going unnoticed in a flush at close.
        std::setvbuf(impl->file, nullptr, _IONBF, 0);
        impl->writable = true;
    } else if (doubleSlash) {
        std::string path;
        if (savePathOf(name, path)) impl->file = openNativeForReading(path, impl->sizeBytes);
    } else {
        if (source != kSourceArchive)
            impl->file = openNativeForReading(FileLookup::inDataFolder(relative), impl->sizeBytes);
        // The archives are tried only when the data folder gave no file, so with kSourceAny a
        // loose file hides an archive member of the same name.
        if (impl->file == nullptr && source != kSourceNative) {
            std::size_t size = 0;
            if (FileLookup::readArchiveMember(relative, impl->memory, size))
                impl->sizeBytes = static_cast<std::int64_t>(size);
        }
    }
    if (impl->file == nullptr && impl->memory == nullptr) {
        heapDelete(impl);
        return nullptr;
    }

    FileStream* stream = new (std::nothrow) FileStream;
    // The stream does not own impl until m_impl is set, so impl has to be deleted separately here.
    if (stream == nullptr) {
        heapDelete(impl);
        return nullptr;
    }
    stream->m_impl = impl;
    return stream;
}

void FileStream::close(FileStream* stream) { delete stream; }

std::int64_t FileStream::sizeOf(const char* name) {
    std::string relative;
    if (!FileLookup::normalizeRelative(name, false, relative)) return -1;
    std::int64_t size = 0;
    if (FileLookup::regularFile(FileLookup::inDataFolder(relative), size)) return size;
    return FileLookup::archiveMemberSize(relative);
}

bool FileStream::createFolder(const char* name) {
    std::string relative;
    if (name != nullptr && name[0] == '/' && name[1] == '/') {
        const char* rest = nullptr;
        if (!FileLookup::splitFlashDisk(name, rest)) return false;
        // An empty rest is allowed here, so "//\Flash Disk" alone creates the save folder itself.
        if (!FileLookup::normalizeRelative(rest, true, relative)) return false;
    } else if (!FileLookup::normalizeRelative(name, false, relative)) {
        return false;
    }
    std::string path;
    if (!FileLookup::inSaveFolder(relative, path)) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that was already there, so the result comes
    // from a fresh look at the path.
    return std::filesystem::is_directory(path, ec);
}

bool FileStream::atEnd() const { return m_impl->writable || m_impl->position >= m_impl->sizeBytes; }

std::int32_t FileStream::getChar() {
    unsigned char byte = 0;
    // byte is unsigned, so 0xFF comes back as 255 and stays distinct from the -1 for the end.
    return m_impl->readBytes(&byte, 1) == 1 ? byte : -1;
}

bool FileStream::putChar(std::int32_t byte) {
    const auto b = static_cast<unsigned char>(byte);
    return write(&b, 1, 1) == 1;
}

std::size_t FileStream::read(void* buffer, std::size_t size, std::size_t count) {
    if (buffer == nullptr || size == 0 || count == 0) return 0;
    // Past SIZE_MAX bytes no file can satisfy the request anyway; ask for what fits.
    const std::size_t bytes = count > SIZE_MAX / size ? SIZE_MAX - SIZE_MAX % size : size * count;
    // A partial item is consumed but not counted: with 10 bytes left, asking for 3 items of 4
    // reads 10 bytes, returns 2 and leaves the stream at its end.
    return m_impl->readBytes(buffer, bytes) / size;
}

std::size_t FileStream::write(const void* buffer, std::size_t size, std::size_t count) {
    if (!m_impl->writable || buffer == nullptr || size == 0 || count == 0) return 0;
    // Beyond this point size * count would wrap around, so the request is refused before the
    // product is formed.
    if (count > SIZE_MAX / size) return 0;
    if (WriteFaults::countWrite()) {
        m_impl->writeFailed = true;
        return 0;
    }
    const std::size_t written = std::fwrite(buffer, 1, size * count, m_impl->file);
    // The flag stays set for the life of the stream, so closeChecked can still report a short
    // write whose result the caller ignored.
    if (written != size * count) m_impl->writeFailed = true;
    m_impl->position += static_cast<std::int64_t>(written);
    // The size only grows: after 10 bytes, a seek to 2 and a write of 4, position is 6 and the
    // size stays 10.
    if (m_impl->position > m_impl->sizeBytes) m_impl->sizeBytes = m_impl->position;
    return written / size;
}

std::uint8_t FileStream::readU8() {
    std::uint8_t b = 0;
    return m_impl->readBytes(&b, 1) == 1 ? b : 0;
}

std::uint16_t FileStream::readU16() {
    unsigned char b[2];
    if (m_impl->readBytes(b, 2) != 2) return 0;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t FileStream::readU32() {
    unsigned char b[4];
    if (m_impl->readBytes(b, 4) != 4) return 0;
    // Each byte is widened to 32 unsigned bits first; as an int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

std::int32_t FileStream::readI32() { return static_cast<std::int32_t>(readU32()); }

// Keeps the bits and does not convert the number: 0x3F800000 becomes 1.0f, and the 0 of a short
// read becomes 0.0f.
float FileStream::readFloat32() { return std::bit_cast<float>(readU32()); }

// Tells a stored 0 from a short read, which readI32 cannot.
bool FileStream::readI32Into(std::int32_t& out) {
    unsigned char b[4];
    if (m_impl->readBytes(b, 4) != 4) return false;
    out = static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                                    (std::uint32_t{b[3]} << 24));
    return true;
}

bool FileStream::writeI32(std::int32_t value) {
    // Shifting the unsigned form yields the two's complement bytes: -2 is written as FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return write(b, 4, 1) == 1;
}

bool FileStream::readLine(char* buffer, std::size_t size) {
    // A size of 0 switches off every store below, so a null buffer still moves past the line.
    if (buffer == nullptr) size = 0;
    if (size > 0) buffer[0] = '\0';
    if (atEnd()) return false;
    std::size_t n = 0;
    for (;;) {
        const std::int32_t c = getChar();
        if (c < 0 || c == 0) break;
        if (c == '\n' || c == '\r') {
            const std::int32_t pair = c == '\n' ? '\r' : '\n';
            // Only the opposite character is joined, so two LFs stay two line ends. For a, CR, LF,
            // LF, b the lines are "a", an empty one and "b".
            if (m_impl->peek() == pair) getChar();
            break;
        }
        // One byte is kept for the terminator: with size 4, "hello" is stored as "hel" while the
        // loop goes on to the end of the line.
        if (n + 1 < size) buffer[n++] = static_cast<char>(c);
    }
    if (size > 0) buffer[n] = '\0';
    return true;
}

// Looks for the zero in a block holding all remaining bytes: the archive member itself, or a
// staging copy of a native file. Filling the staging copy moves the stream to its end, so the
// position is set afterwards from the string's length. For "ab", a zero and "cd" read from
// position 0, length is 2, consumed is 3 and the next read starts at the c.
char* FileStream::readCString() {
    const std::int64_t start = m_impl->position;
    const auto left = static_cast<std::size_t>(m_impl->writable ? 0 : m_impl->sizeBytes - start);
    const unsigned char* bytes = m_impl->memory != nullptr ? m_impl->memory + start : nullptr;
    unsigned char* staging = nullptr;   // native files are read whole, then cut at the zero
    if (bytes == nullptr && left > 0) {
        staging = heapNewArray<unsigned char>(left);
        if (staging == nullptr) return nullptr;
        const std::size_t got = m_impl->readBytes(staging, left);
        if (got != left) {
            heapDeleteArray(staging);
            m_impl->seekTo(start);
            return nullptr;
        }
        bytes = staging;
    }
    const void* zero = left > 0 ? std::memchr(bytes, 0, left) : nullptr;
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) : left;
    char* text = heapNewArray<char>(length + 1);
    if (text != nullptr) {
        if (length > 0) std::memcpy(text, bytes, length);
        text[length] = '\0';
    }
    // bytes may point into staging, so it can be freed only after the copy above.
    heapDeleteArray(staging);
    // The zero byte that ends the string is consumed with it.
    const std::size_t consumed = text == nullptr ? 0 : (zero != nullptr ? length + 1 : length);
    m_impl->seekTo(start + static_cast<std::int64_t>(consumed));
    return text;
}

// Turns the origin into a base and checks the offset against both ends of the file. For size 10,
// origin 2 and offset -3, base is 10, the allowed offsets run from -10 to 0 and the target is 7.
bool FileStream::seek(std::int64_t offset, std::int32_t origin) {
    std::int64_t base = 0;
    if (origin == 0) base = 0;
    else if (origin == 1) base = m_impl->position;
    else if (origin == 2) base = m_impl->sizeBytes;
    else return false;
    // Compared without forming base + offset, which could overflow.
    if (offset < -base || offset > m_impl->sizeBytes - base) return false;
    return m_impl->seekTo(base + offset);
}

std::int64_t FileStream::tell() const { return m_impl->position; }

namespace {

WriteFaults s_writeFaults;
std::int32_t s_writesCounted = 0;

// A name for replace and remove: a relative name or the "//\Flash Disk\" form, in the save folder.
bool saveFileOf(const char* name, std::string& path) {
    if (name == nullptr) return false;
    if (name[0] == '/' && name[1] == '/') return savePathOf(name, path);
    std::string relative;
    return FileLookup::normalizeRelative(name, false, relative) && FileLookup::inSaveFolder(relative, path);
}

}  // namespace

bool FileStream::closeChecked(FileStream* stream) {
    if (stream == nullptr) return false;
    Impl* impl = stream->m_impl;
    bool ok = true;
    if (impl->writable) {
        ok = SafeFile::finishWriting(impl->file, !impl->writeFailed);
        // The handle has been given up to finishWriting; clearing it keeps ~Impl from closing it a
        // second time.
        impl->file = nullptr;
    }
    close(stream);
    return ok;
}

bool FileStream::replace(const char* from, const char* to) {
    std::string fromPath;
    std::string toPath;
    // Both names are resolved before the disk is changed, so one refused name leaves both files
    // alone.
    if (!saveFileOf(from, fromPath) || !saveFileOf(to, toPath)) return false;
    std::int64_t sizeBytes = 0;
    if (!FileLookup::regularFile(fromPath, sizeBytes)) return false;
    return SafeFile::moveOver(fromPath, toPath);
}

bool FileStream::remove(const char* name) {
    std::string path;
    if (!saveFileOf(name, path)) return false;
    std::error_code ec;
    // symlink_status looks at a link itself and not at its target, so a dangling link counts as
    // present, and a link to a folder is deleted rather than refused as a folder.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    // A missing file may come with ec set as well, so this test has to stand before the one on ec.
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (ec || status.type() == std::filesystem::file_type::directory) return false;
    return std::filesystem::remove(path, ec) && !ec;
}

void WriteFaults::set(const WriteFaults& faults) {
    s_writeFaults = faults;
    s_writesCounted = 0;
}

void WriteFaults::clear() { set(WriteFaults{}); }

bool WriteFaults::countWrite() {
    if (s_writesCounted < INT32_MAX) ++s_writesCounted;
    // The count goes up even while no fault is set. With failingWrite 3, the counts 1 and 2 pass,
    // and 3 and above fail.
    if (s_writeFaults.failingWrite <= 0 || s_writesCounted < s_writeFaults.failingWrite) return false;
    errno = ENOSPC;
    return true;
}

// Keeps no count, unlike countWrite: the flag makes every call fail until set or clear changes it.
// syncFails, closeFails and replaceFails work the same way.
bool WriteFaults::flushFails() {
    if (!s_writeFaults.failFlush) return false;
    errno = ENOSPC;
    return true;
}

bool WriteFaults::syncFails() {
    if (!s_writeFaults.failSync) return false;
    errno = ENOSPC;
    return true;
}

bool WriteFaults::closeFails() {
    if (!s_writeFaults.failClose) return false;
    errno = ENOSPC;
    return true;
}

bool WriteFaults::replaceFails() {
    if (!s_writeFaults.failReplace) return false;
    errno = ENOSPC;
    return true;
}

std::int32_t WriteFaults::writesCounted() { return s_writesCounted; }
