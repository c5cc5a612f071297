#pragma once

#include <string>

#include "testing/TempFolder.h"

// A temporary data folder for one test: while the object lives FileSystem reads loose files
// from it, and the folders set before come back when it goes. The data folder is "data"
// inside a temporary root, so a test can plant files beside it (root()) to catch a name that
// escapes; the save folder, when asked for, is "save" beside it and is not made. path() is
// empty when the temporary folder could not be made.
//
//     ScopedDataFolder data;
//     ASSERT_FALSE(data.path().empty());
//     ASSERT_TRUE(data.write("sfx/hit.wav", bytes));   // opened as "sfx/hit.wav"
class ScopedDataFolder {
public:
    enum class Save { Unchanged, Beside };

    explicit ScopedDataFolder(Save save = Save::Unchanged);
    ~ScopedDataFolder();
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() joined with a relative name; empty when path() is.
    std::string file(const std::string& relative) const;
    // Writes bytes to file(relative), making the folders above it. Returns false when the
    // file cannot be written.
    bool write(const std::string& relative, const std::string& bytes) const;
    // The whole content of a file under path(), or "" when it cannot be read.
    std::string read(const std::string& relative) const;

    // The folder holding "data" (and "save").
    const TempFolder& root() const { return m_root; }

private:
    TempFolder m_root;
    std::string m_path;
    std::string m_oldData;
    std::string m_oldSave;
    bool m_setSave = false;
};
