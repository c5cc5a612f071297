// Strings in file form read back to back, as the 3D loaders read their names.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzDataFolder.h"
#include "framework/core/ShortString.h"
#include "platform/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzDataFolder().write("names.bin", data, size);
    FileStream* stream = FileStream::open("names.bin", "rb", kSourceAny);
    if (stream == nullptr) return 0;
    ShortString previous;
    ShortString s;
    // Each successful read takes at least one byte, so this loop ends.
    while (s.read(stream) != 0) {
        if (s.length() != 0 && (s.text() == nullptr || s.text()[s.length() - 1] != '\0')) __builtin_trap();
        s.toLower();
        ShortString joined = previous.concat(s);
        if (joined.text() != nullptr && std::strlen(joined.text()) + 1 > joined.length()) __builtin_trap();
        previous.assignFrom(s);
    }
    FileStream::close(stream);
    return 0;
}
