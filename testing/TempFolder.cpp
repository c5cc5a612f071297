/*
 * Makes a uniquely named folder through mkdtemp and keeps its path. An empty m_path means it
 * failed, and both the destructor and write stop on that.
 */
#include "testing/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

TempFolder::TempFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "rallux-XXXXXX").string();
    if (ec) pattern = "/tmp/rallux-XXXXXX";
    // mkdtemp replaces the X letters in place, so it needs a writable copy that ends in a zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) m_path = buffer.data();
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    // The error code form reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool TempFolder::write(const std::string& relative, const std::string& bytes) const {
    if (m_path.empty()) return false;
    const std::filesystem::path target = file(relative);
    std::error_code ec;
    // An error here is not checked, because opening the file then fails and the stream's state
    // gives the result.
    std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TempFolder::read(const std::string& relative) const {
    std::ifstream in(file(relative), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
