#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How FileStream turns names into places: the checks that keep names from data inside their
// folder, and the searches of the data folder, the save folder and the mounted archives.
// Internal to the platform's file layer.
namespace FileLookup {

// Turns a relative name into a path with '/' between its parts ('\' counts as '/' as well;
// empty and "." parts are dropped). Returns false for null, an absolute name (leading '/' or
// '\'), a ':' anywhere (drive letters and devices), a ".." part, or, unless allowEmpty,
// a name with no part left.
bool normalizeRelative(const char* name, bool allowEmpty, std::string& out);

// True when name has the form "//\Flash Disk" followed by the end or a separator ('\' or '/'
// after the "//", letter case of "Flash Disk" ignored); rest is then what follows its
// separator.
bool splitFlashDisk(const char* name, const char*& rest);

// The data folder or the save folder joined with a normalized relative path. The save form
// returns false while no save folder is set.
std::string inDataFolder(const std::string& relative);
bool inSaveFolder(const std::string& relative, std::string& path);

// True when path names a regular file (after symbolic links); its size goes to sizeBytes.
bool regularFile(const std::string& path, std::int64_t& sizeBytes);

// Searches the mounted archives in mount order for a member, ignoring letter case.
// Returns the member's size, or -1 when no archive has it.
std::int64_t archiveMemberSize(const std::string& relative);
// Reads a whole member into a block from heapNewArray that the caller frees. Returns false
// when no archive has it or the member cannot be read in full (damaged data, bad checksum,
// an unsupported method, a size beyond kMaxMemberBytes, no memory).
bool readArchiveMember(const std::string& relative, unsigned char*& data, std::size_t& sizeBytes);

// Nothing the game loads can outgrow its 0xA00000-byte engine heap, so a larger member or
// file is taken as damage (or a zip bomb) rather than read: by its declared size, and again
// when its data turn out longer than declared.
inline constexpr std::uint64_t kMaxMemberBytes = 16u * 1024u * 1024u;

}  // namespace FileLookup
