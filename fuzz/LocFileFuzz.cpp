// A ".loc" file of the device pages read into its 15 lines: each line read must be shorter
// than the page's line buffer, hold no line end and no invalid UTF-8, and be freed again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzDataFolder.h"
#include "game/screens/PageParts.h"
#include "platform/StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input("page.loc", data, size);
    constexpr std::int32_t kCount = 15;
    char* lines[kCount] = {};
    if (!readLocFile("page.loc", lines, kCount)) __builtin_trap();
    bool ended = false;
    for (char* line : lines) {
        if (line == nullptr) {
            ended = true;   // the file had no more lines
            continue;
        }
        if (ended) __builtin_trap();   // lines fill from the first slot on
        const std::size_t length = std::strlen(line);
        if (length >= static_cast<std::size_t>(kPageLineBytes)) __builtin_trap();
        if (std::memchr(line, '\n', length) != nullptr || std::memchr(line, '\r', length) != nullptr) __builtin_trap();
        // Already clean: nothing more to drop. The leading byte keeps a byte-order mark that
        // the first cleaning left in the middle of the line from counting as a leading one.
        char copy[kPageLineBytes + 1] = {'x'};
        std::memcpy(copy + 1, line, length + 1);
        if (StringUtil::cleanUtf8(copy) != length + 1) __builtin_trap();
    }
    freePageTexts(lines, kCount);
    return 0;
}
