#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/FileSystem.h"

// The readers take their input from the data folder, so every fuzz input is written to a
// file in a private temporary data folder first.
class FuzzDataFolder {
public:
    FuzzDataFolder() {
        char pattern[] = "/tmp/rallux-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        m_path = pattern;
        FileSystem::setDataFolder(m_path);
    }

    // Replaces name's content with the input's bytes.
    void write(const char* name, const std::uint8_t* data, std::size_t size) const {
        const std::string path = m_path + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
        std::fclose(file);
    }

private:
    std::string m_path;
};

inline const FuzzDataFolder& fuzzDataFolder() {
    static const FuzzDataFolder folder;
    return folder;
}
