/*
 * Maps names to real paths and serves the contents of mounted archives. mountArchive indexes a zip
 * or a folder into a Mount, whose table is keyed by lower-cased normalized names; lookups walk the
 * mounts in order, and readArchiveMember reads the member found. Names stored in archives pass
 * through the same normalizeRelative as the names streams ask for, so both sides build equal keys.
 * The data folder has to be set before mounting, because an archive's name is resolved against it
 * at that moment.
 */
#include "platform/FileSystem.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "platform/EngineHeap.h"
#include "platform/FileLookup.h"

namespace {

namespace fs = std::filesystem;

// Folds only A to Z, whatever the locale, so all other bytes must match exactly.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}

// Adds a '/' only where folder does not end in one: "data" and "data/" with "a.pcx" both give
// "data/a.pcx". An empty part adds no separator.
std::string joined(const std::string& folder, const std::string& relative) {
    if (folder.empty()) return relative;
    if (relative.empty()) return folder;
    if (folder.back() == '/') return folder + relative;
    return folder + '/' + relative;
}

// One mounted archive. A zip keeps its libzip handle open and reads members on demand; a
// folder is indexed once when it is mounted (files added later are not seen).
struct Mount {
    struct Member {
        zip_uint64_t index = 0;   // zip entry
        std::string path;         // file of a folder archive
        std::int64_t sizeBytes = 0;
    };

    std::string name;
    // Null for a folder archive, which is how readArchiveMember tells the two kinds apart.
    zip_t* zip = nullptr;
    std::unordered_map<std::string, Member> members;   // by lower-cased normalized name

    Mount() = default;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        if (zip != nullptr) zip_discard(zip);
    }
};

std::string s_dataFolder;
std::string s_saveFolder;
std::vector<std::unique_ptr<Mount>> s_mounts;

// Returns a pointer into the mount's own table, which stays valid until unmountAll destroys the
// mount. An earlier mount hides the same name in later ones. owner is set only when a member is
// found.
const Mount::Member* findMember(const std::string& relative, const Mount** owner) {
    const std::string key = lowered(relative);
    for (const auto& mount : s_mounts) {
        const auto it = mount->members.find(key);
        if (it != mount->members.end()) {
            *owner = mount.get();
            return &it->second;
        }
    }
    return nullptr;
}

// The first of several names that differ only in letter case wins, as in a search in order.
void addMember(Mount& mount, const std::string& relative, Mount::Member member) {
    // emplace leaves an existing entry alone, which keeps the first; assigning through operator[]
    // would keep the last.
    mount.members.emplace(lowered(relative), std::move(member));
}

bool indexZip(Mount& mount, const std::string& path) {
    int error = 0;
    // Consistency checks make libzip compare the central directory with the local headers,
    // which turns away more damaged files at mount time.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) return false;
    // The mount takes the handle before anything else can fail, so its destructor closes it if
    // indexing is given up.
    mount.zip = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0) return false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // Raw names: lookups compare bytes, not whatever code page the name claims.
        const char* name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        if (name == nullptr) continue;
        std::string relative;
        // Names that no lookup can ask for, such as absolute ones or ones with a ".." part, are
        // left out of the table.
        if (!FileLookup::normalizeRelative(name, false, relative)) continue;
        // normalizeRelative found at least one part, so the name is not empty and the index of its
        // last character is valid.
        const std::size_t nameLength = std::char_traits<char>::length(name);
        if (name[nameLength - 1] == '/' || name[nameLength - 1] == '\\') continue;   // folder entry
        zip_stat_t st;
        zip_stat_init(&st);
        // The stated size is what archiveMemberSize reports and what readZipMember allocates, so
        // an entry without one is skipped.
        if (zip_stat_index(zip, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) continue;
        if (st.size > FileLookup::kMaxMemberBytes) continue;
        Mount::Member member;
        member.index = index;
        member.sizeBytes = static_cast<std::int64_t>(st.size);
        addMember(mount, relative, std::move(member));
    }
    return true;
}

bool indexFolder(Mount& mount, const std::string& path) {
    std::error_code ec;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        // The path below the mounted folder becomes the key, so a folder answers to the same names
        // as a zip of its contents would.
        const fs::path relativePath = it->path().lexically_relative(path);
        std::string relative;
        if (!FileLookup::normalizeRelative(relativePath.generic_string().c_str(), false, relative)) continue;
        Mount::Member member;
        member.path = it->path().string();
        const std::uintmax_t size = it->file_size(fileEc);
        member.sizeBytes = fileEc ? 0 : static_cast<std::int64_t>(size);
        addMember(mount, relative, std::move(member));
    }
    return true;
}

bool readWholeFile(const std::string& path, unsigned char*& data, std::size_t& sizeBytes) {
    std::int64_t size = 0;
    if (!FileLookup::regularFile(path, size)) return false;
    // The file may have changed since it was indexed, so the limit is applied to the size found
    // now.
    if (static_cast<std::uint64_t>(size) > FileLookup::kMaxMemberBytes) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const auto wanted = static_cast<std::size_t>(size);
    auto* block = heapNewArray<unsigned char>(wanted);
    const std::size_t got = block != nullptr ? std::fread(block, 1, wanted, file) : 0;
    std::fclose(file);
    // Both failures are handled after fclose, so the file is closed either way; data and sizeBytes
    // are set only on success.
    if (block == nullptr || got != wanted) {
        heapDeleteArray(block);
        return false;
    }
    data = block;
    sizeBytes = wanted;
    return true;
}

bool readZipMember(zip_t* zip, zip_uint64_t index, std::int64_t size, unsigned char*& data, std::size_t& sizeBytes) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (file == nullptr) return false;
    const auto wanted = static_cast<std::size_t>(size);
    auto* block = heapNewArray<unsigned char>(wanted);
    bool ok = block != nullptr;
    std::size_t got = 0;
    // zip_fread may return fewer bytes than asked for, so it is called until wanted is reached. A
    // 0 before that means the data ended early and counts as a failure.
    while (ok && got < wanted) {
        const zip_int64_t n = zip_fread(file, block + got, wanted - got);
        if (n <= 0) ok = false;
        else got += static_cast<std::size_t>(n);
    }
    // One more read reaches the end of the member, where libzip checks the CRC; it must
    // find nothing more than the directory promised.
    if (ok) {
        unsigned char extra = 0;
        // 0 is the expected end; 1 means the member is longer than stated, and -1 is an error such
        // as a CRC mismatch.
        if (zip_fread(file, &extra, 1) != 0) ok = false;
    }
    zip_fclose(file);
    if (!ok) {
        heapDeleteArray(block);
        return false;
    }
    data = block;
    sizeBytes = wanted;
    return true;
}

}  // namespace

namespace FileSystem {

void setDataFolder(const std::string& path) { s_dataFolder = path; }
void setSaveFolder(const std::string& path) { s_saveFolder = path; }
const std::string& dataFolder() { return s_dataFolder; }
const std::string& saveFolder() { return s_saveFolder; }

bool mountArchive(const char* name) {
    std::string relative;
    if (!FileLookup::normalizeRelative(name, false, relative)) return false;
    // Names are compared after normalizing, so "a\b.zip" and "a/./b.zip" are one archive, and the
    // second mount succeeds without adding anything.
    for (const auto& mount : s_mounts)
        if (mount->name == relative) return true;

    std::unique_ptr<Mount> mount(new (std::nothrow) Mount);
    if (mount == nullptr) return false;
    mount->name = relative;
    const std::string path = FileLookup::inDataFolder(relative);
    std::int64_t size = 0;
    bool indexed = false;
    if (FileLookup::regularFile(path, size)) {
        indexed = indexZip(*mount, path);
    } else {
        std::error_code ec;
        if (fs::is_directory(path, ec)) indexed = indexFolder(*mount, path);
    }
    // A mount that failed part way is destroyed here and does not reach s_mounts.
    if (!indexed) return false;
    s_mounts.push_back(std::move(mount));
    return true;
}

// Streams already open are not affected, since they hold their members in blocks of their own.
void unmountAll() { s_mounts.clear(); }

}  // namespace FileSystem

namespace FileLookup {

// Splits at either separator and joins the kept parts with '/': "gfx\.\a//b.pcx" gives
// "gfx/a/b.pcx". When a later part is refused, out may still hold the earlier ones, so it is
// meaningful only after true.
bool normalizeRelative(const char* name, bool allowEmpty, std::string& out) {
    out.clear();
    if (name == nullptr) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    const char* p = name;
    while (*p != '\0') {
        const char* start = p;
        while (*p != '\0' && *p != '/' && *p != '\\') {
            if (*p == ':') return false;
            ++p;
        }
        const std::string_view part(start, static_cast<std::size_t>(p - start));
        // A ".." is refused rather than resolved, so even "a/../b" fails; a part such as "..a" is
        // an ordinary name.
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        if (*p != '\0') ++p;
    }
    return allowEmpty || !out.empty();
}

bool splitFlashDisk(const char* name, const char*& rest) {
    if (name == nullptr || name[0] != '/' || name[1] != '/') return false;
    const char* p = name + 2;
    if (*p != '\\' && *p != '/') return false;
    ++p;
    static constexpr char kDisk[] = "flash disk";
    // A name that ends early differs at its terminator, so the loop does not read beyond it.
    for (std::size_t i = 0; kDisk[i] != '\0'; ++i, ++p)
        if (lowerAscii(*p) != kDisk[i]) return false;
    if (*p != '\0' && *p != '\\' && *p != '/') return false;
    rest = *p != '\0' ? p + 1 : p;
    return true;
}

std::string inDataFolder(const std::string& relative) {
    // An unset data folder stands for the current directory; the "." also keeps the path from
    // being empty when relative is.
    return joined(s_dataFolder.empty() ? std::string(".") : s_dataFolder, relative);
}

bool inSaveFolder(const std::string& relative, std::string& path) {
    if (s_saveFolder.empty()) return false;
    path = joined(s_saveFolder, relative);
    return true;
}

bool regularFile(const std::string& path, std::int64_t& sizeBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    sizeBytes = static_cast<std::int64_t>(st.st_size);
    return true;
}

std::int64_t archiveMemberSize(const std::string& relative) {
    const Mount* owner = nullptr;
    const Mount::Member* member = findMember(relative, &owner);
    return member != nullptr ? member->sizeBytes : -1;
}

bool readArchiveMember(const std::string& relative, unsigned char*& data, std::size_t& sizeBytes) {
    const Mount* owner = nullptr;
    const Mount::Member* member = findMember(relative, &owner);
    if (member == nullptr) return false;
    if (owner->zip != nullptr) return readZipMember(owner->zip, member->index, member->sizeBytes, data, sizeBytes);
    return readWholeFile(member->path, data, sizeBytes);
}

}  // namespace FileLookup
