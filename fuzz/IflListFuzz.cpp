// ".ifl" texture lists as a material layer reads them: every line, nested lists (the list may
// name itself, which must end), the frame limit and giving every frame back.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "framework/core/ResourceManager.h"
#include "framework/texture/TextureList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input("list.ifl", data, size);
    ResourceManager cache;
    if (!cache.init()) return 0;
    TextureList list;
    list.init(&cache);
    list.add("list.ifl", nullptr);
    if (list.frameCount() > TextureList::kMaxFrames) __builtin_trap();
    list.setFrame(static_cast<std::uint8_t>(size));
    list.texture(TextureList::kCurrentFrame);
    list.detach();
    return 0;
}
