#pragma once

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/FileSystem.h"

// The readers take their input from the data folder, so each fuzz input is written to a file
// in a data folder of this process. The folder is made once per process, in memory
// (/dev/shm) where the system has it, and each input only rewrites its file: making and
// removing a folder per input cost more than most readers themselves. libFuzzer may end
// with _Exit, which skips every clean-up, so each process first removes the folders that
// processes no longer running left behind.
namespace FuzzDataFolder {

inline std::string base() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

inline void removeAbandoned(const std::string& parent) {
    static const std::string kPrefix = "rallux-fuzz-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
    }
}

inline std::string makeFolder() {
    const std::string parent = base();
    removeAbandoned(parent);
    const std::string folder = parent + "/rallux-fuzz-" + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) std::abort();
    return folder;
}

// The folder of this process, made on first use. It is removed at a normal exit; the removal
// is registered after the name exists, so it runs before the name is destroyed.
inline const std::string& path() {
    static const std::string s_path = makeFolder();
    static const bool s_removedAtExit = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(s_path, ec);
    }) == 0;
    static_cast<void>(s_removedAtExit);
    return s_path;
}

}  // namespace FuzzDataFolder

// Writes one input as name in the fuzz data folder and points the data folder there.
class FuzzInputFile {
public:
    FuzzInputFile(const char* name, const std::uint8_t* data, std::size_t size) {
        FileSystem::setDataFolder(FuzzDataFolder::path());
        const std::string path = FuzzDataFolder::path() + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
        std::fclose(file);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
};
