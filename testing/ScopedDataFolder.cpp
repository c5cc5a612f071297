/*
 * Points FileSystem's data folder, and on request its save folder, at a temporary root for as long
 * as the object lives, then puts the earlier values back. The constructor reads those values
 * before it changes anything, so nested objects unwind properly when they go in reverse order.
 */
#include "testing/ScopedDataFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

ScopedDataFolder::ScopedDataFolder(Save save)
    : m_oldData(FileSystem::dataFolder()), m_oldSave(FileSystem::saveFolder()), m_setSave(save == Save::Beside) {
    // A missing root and a "data" folder that could not be made both leave m_path empty, the one
    // failure mark that file, write and read check.
    if (!m_root.path().empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_root.file("data"), ec);
        if (!ec) m_path = m_root.file("data");
    }
    FileSystem::setDataFolder(m_path);
    // Without a root the save folder stays empty, so nothing can be written anywhere.
    if (m_setSave) FileSystem::setSaveFolder(m_path.empty() ? std::string() : m_root.file("save"));
}

ScopedDataFolder::~ScopedDataFolder() {
    FileSystem::setDataFolder(m_oldData);
    // With Save::Unchanged, a save folder set by the test itself stays set afterwards.
    if (m_setSave) FileSystem::setSaveFolder(m_oldSave);
}

std::string ScopedDataFolder::file(const std::string& relative) const {
    return m_path.empty() ? std::string() : m_path + "/" + relative;
}

bool ScopedDataFolder::write(const std::string& relative, const std::string& bytes) const {
    return !m_path.empty() && m_root.write("data/" + relative, bytes);
}

std::string ScopedDataFolder::read(const std::string& relative) const {
    return m_path.empty() ? std::string() : m_root.read("data/" + relative);
}
