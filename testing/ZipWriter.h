#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Builds a zip file from members given as bytes: the archives of the sample data and the
// fixtures of the tests. Members keep the order they were added in.
class ZipWriter {
public:
    enum class Method { Store, Deflate };

    // Copies the bytes; a name may hold '/' for folders inside the archive.
    void addMember(const std::string& name, const void* bytes, std::size_t sizeBytes, Method method = Method::Deflate);
    void addMember(const std::string& name, const std::string& text, Method method = Method::Deflate);

    // Writes every member to path, replacing the file. Returns false when the file cannot
    // be written or a member is refused (two members of one name, for instance).
    bool write(const std::string& path) const;

    std::size_t memberCount() const { return m_members.size(); }

private:
    struct Member {
        std::string name;
        std::vector<unsigned char> bytes;
        Method method = Method::Deflate;
    };
    std::vector<Member> m_members;
};
