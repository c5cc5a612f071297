// Headless scripts from any text: every line is parsed or refused with a message. No input
// may crash, read out of bounds, or give actions out of frame order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptAction> actions;
    std::string error;
    if (!parseScript(text, actions, error)) {
        if (error.empty()) std::abort();   // a refusal always says why
        return 0;
    }
    for (std::size_t i = 1; i < actions.size(); ++i)
        if (actions[i].frame < actions[i - 1].frame) std::abort();
    return 0;
}
