// A zip archive from any bytes, mounted from the data folder, with every member its central
// directory names (and a few fixed names) opened and read to the end. No input may crash,
// read out of bounds, or give a member more bytes than its directory states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzDataFolder.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"

namespace {

// The names in the central directory records ("PK\1\2", the name's length at 28, the name at
// 46), found by a plain scan so that damaged directories still give names to try.
std::vector<std::string> directoryNames(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 46 <= size && names.size() < 64; ++i) {
        if (data[i] != 'P' || data[i + 1] != 'K' || data[i + 2] != 1 || data[i + 3] != 2) continue;
        const std::size_t length = data[i + 28] | std::size_t{data[i + 29]} << 8;
        if (i + 46 + length > size) continue;
        names.emplace_back(reinterpret_cast<const char*>(data + i + 46), length);
    }
    return names;
}

void readWhole(const char* name) {
    const std::int64_t stated = FileStream::sizeOf(name);
    FileStream* stream = FileStream::open(name, "rb", kSourceArchive);
    if (stream == nullptr) return;
    std::uint8_t block[4096];
    std::int64_t total = 0;
    for (std::size_t got = 1; got > 0; total += static_cast<std::int64_t>(got)) got = stream->read(block, 1, sizeof block);
    if (stated >= 0 && total > stated) std::abort();   // more than the directory promised
    stream->seek(0, 0);
    stream->getChar();
    FileStream::close(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input("fuzz.cfl", data, size);
    if (!FileSystem::mountArchive("fuzz.cfl")) return 0;
    for (const std::string& name : directoryNames(data, size)) readWhole(name.c_str());
    for (const char* name : {"a.txt", "B.TXT", "dir/c.bin", "missing"}) readWhole(name);
    FileSystem::unmountAll();
    return 0;
}
