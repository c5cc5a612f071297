// "game_consts.txt" read into its tree and index, then looked up by the names it holds.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "framework/core/GameConstants.h"

namespace {

// Every leaf must be found under its own name (or an earlier leaf of an equal name).
void checkLeaves(const ConstantsIndex& index, const ConstantsNode& node) {
    if (node.childCount == 0) {
        if (node.name != nullptr && index.lookupNode(node.name) == nullptr) __builtin_trap();
        return;
    }
    for (std::uint32_t i = 0; i < node.childCount; ++i) checkLeaves(index, *node.children[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzDataFolder().write(ConstantsFile::kFileName, data, size);
    GameConstants constants;
    constants.load();
    checkLeaves(constants.index(), constants.root());
    bool found = false;
    constants.index().lookupValue("game_frame_per_sec", &found);
    constants.index().lookupNode(nullptr, &found);
    constants.load();   // a second load starts from scratch
    constants.unload();
    return 0;
}
