#include "platform/SafeFile.h"

#include "platform/FileStream.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes the temporary and keeps the errno of the step that failed.
bool abandon(const std::string& temp) {
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

}  // namespace

namespace SafeFile {

bool writeWhole(const std::string& path, const void* data, std::size_t sizeBytes) {
    if (path.empty() || (data == nullptr && sizeBytes > 0)) {
        errno = EINVAL;
        return false;
    }
    // A unique name in the same folder: the rename must not cross file systems, and two
    // writers of one file must not share a temporary.
    std::vector<char> temp(path.begin(), path.end());
    for (const char c : std::string(".XXXXXX")) temp.push_back(c);
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const std::string tempPath(temp.data());
    // mkstemp makes the file private to the user; what we write is ordinary user data.
    ::fchmod(fd, 0644);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        return abandon(tempPath);
    }

    const bool written = !WriteFaults::countWrite() && (sizeBytes == 0 || std::fwrite(data, 1, sizeBytes, file) == sizeBytes);
    if (!finishWriting(file, written) || !moveOver(tempPath, path)) return abandon(tempPath);
    return true;
}

bool finishWriting(std::FILE* file, bool written) {
    bool ok = written;
    // Data still in the stream's buffer has not met the disk yet: a full disk shows here.
    if (ok && (WriteFaults::flushFails() || std::fflush(file) != 0)) ok = false;
    // Without this the rename can reach the disk before the data, and a power cut would
    // leave an empty file under the old name.
    if (ok && (WriteFaults::syncFails() || ::fsync(::fileno(file)) != 0)) ok = false;
    const int writeError = errno;
    // Closed in any case; a failed close can still lose data on some file systems.
    const bool closed = std::fclose(file) == 0;
    if (!ok) {
        errno = writeError;
        return false;
    }
    return closed && !WriteFaults::closeFails();
}

bool moveOver(const std::string& fromPath, const std::string& toPath) {
    if (WriteFaults::replaceFails()) return false;
    // rename(2) swaps the entry in one step: whoever opens toPath sees the old file or the new.
    if (std::rename(fromPath.c_str(), toPath.c_str()) != 0) return false;
    // Some file systems cannot sync a folder; the rename itself has happened by then.
    const int fd = ::open(std::filesystem::path(toPath).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

}  // namespace SafeFile
