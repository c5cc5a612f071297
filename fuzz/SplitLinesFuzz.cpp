// A text file held by a text bundle and cut into lines: the first byte picks the line count
// (also outside 1..127, which must do nothing); every line must come out shorter than 128
// bytes, without a line feed, and be freed again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzDataFolder.h"
#include "game/screens/TextBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto count = static_cast<std::int32_t>(static_cast<std::int8_t>(data[0]));
    const FuzzInputFile input("text.txt", data + 1, size - 1);
    TextBundle bundle;
    if (!bundle.loadFile("text.txt")) __builtin_trap();
    char* lines[TextBundle::kMaxLines + 1] = {};
    bundle.splitLines(lines, count);
    const bool inRange = count >= 1 && count <= TextBundle::kMaxLines;
    for (std::int32_t i = 0; i <= TextBundle::kMaxLines; ++i) {
        const bool filled = inRange && i < count;
        if ((lines[i] != nullptr) != filled) __builtin_trap();
        if (!filled) continue;
        const std::size_t length = std::strlen(lines[i]);
        if (length >= TextBundle::kLineBytes || std::memchr(lines[i], '\n', length) != nullptr) __builtin_trap();
    }
    TextBundle::freeLines(lines, count);
    for (char* line : lines)
        if (line != nullptr) __builtin_trap();
    return 0;
}
