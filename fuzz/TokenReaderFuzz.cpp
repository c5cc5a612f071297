// Text lists read through the token reader: every line, every token, with a token buffer
// smaller than some tokens so that the cut path runs too.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "framework/core/TokenReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzDataFolder().write("list.txt", data, size);
    TokenReader reader;
    if (!reader.open("list.txt")) return 0;
    char small[8];
    char large[TokenReader::kLineBytes];
    // Each line takes at least one byte of the file, so this loop ends.
    for (std::size_t lines = 0; reader.readLine() >= 0; ++lines) {
        char* buffer = lines % 2 == 0 ? small : large;
        const std::size_t bytes = lines % 2 == 0 ? sizeof small : sizeof large;
        for (int tokens = 0; tokens <= static_cast<int>(TokenReader::kLineBytes); ++tokens)
            if (reader.nextToken(buffer, bytes) < 0) break;
    }
    reader.close();
    return 0;
}
