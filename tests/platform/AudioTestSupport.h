/*
 * Ties a temporary directory to the lifetime of one object: tests write named files into it and
 * pass path() to whatever loads them.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A data folder of its own for each audio test, removed afterwards.
class AudioDataFolder {
public:
    AudioDataFolder() {
        // The process id separates test programs running side by side, the serial separates
        // folders within one.
        static int s_serial = 0;
        m_path = (std::filesystem::temp_directory_path() /
                  ("rallux-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++s_serial)))
                     .string();
        std::filesystem::create_directories(m_path);
    }
    ~AudioDataFolder() {
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    AudioDataFolder(const AudioDataFolder&) = delete;
    AudioDataFolder& operator=(const AudioDataFolder&) = delete;

    const std::string& path() const { return m_path; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path + "/" + name, std::ios::binary) << bytes;
    }

private:
    std::string m_path;
};
