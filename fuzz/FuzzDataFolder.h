#pragma once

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
// in a data folder of this process, which is removed again when the input is done (libFuzzer
// ends with _Exit, so nothing would clean up at exit).
class FuzzInputFile {
public:
    FuzzInputFile(const char* name, const std::uint8_t* data, std::size_t size)
        : m_folder("/tmp/rallux-fuzz-" + std::to_string(::getpid())) {
        std::error_code ec;
        std::filesystem::create_directories(m_folder, ec);
        if (ec) std::abort();
        FileSystem::setDataFolder(m_folder);
        const std::string path = m_folder + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
        std::fclose(file);
    }
    ~FuzzInputFile() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

private:
    std::string m_folder;
};
