#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes. path() is empty when the folder could not be made.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() joined with a relative name.
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes bytes to path() + "/" + relative, making the folders above it. Returns false
    // when the file cannot be written.
    bool write(const std::string& relative, const std::string& bytes) const;
    // The whole content of a file under path(), or "" when it cannot be read.
    std::string read(const std::string& relative) const;

private:
    std::string m_path;
};
