/*
 * Keeps one probe and one on/off flag per module, both indexed by the Module value. The switching
 * functions all go through use, which asks the probe and stores its answer; isEnabled later
 * returns that stored answer without asking again. A probe therefore has to be registered before
 * its module is switched on to have a say.
 */
#include "platform/EngineSetup.h"

namespace {

constexpr int kModules = static_cast<int>(EngineSetup::Module::Count);

bool (*s_probes[kModules])() = {};
bool s_enabled[kModules] = {};
std::int32_t s_fontCacheEntries = 0;
std::int32_t s_fontCacheLimit = 0;

bool use(EngineSetup::Module module) {
    const int i = static_cast<int>(module);
    // A null probe short-circuits to true, so the call is made only through a pointer that is set.
    const bool works = s_probes[i] == nullptr || s_probes[i]();
    s_enabled[i] = works;
    return works;
}

}  // namespace

namespace EngineSetup {

bool useDefaultModules() { return use(Module::DefaultModules); }
bool useGlDevice(std::int32_t /*flags*/) { return use(Module::GlDevice); }
bool useGraphics2D() { return use(Module::Graphics2D); }
bool useVectorGraphics() { return use(Module::VectorGraphics); }
bool useJpgLoader() { return use(Module::JpgLoader); }
bool usePngLoader() { return use(Module::PngLoader); }
bool useXftLoader() { return use(Module::XftLoader); }

bool useFontManager(std::int32_t cacheEntries, std::int32_t limit) {
    s_fontCacheEntries = cacheEntries;
    s_fontCacheLimit = limit;
    return use(Module::FontManager);
}

void setProbe(Module module, bool (*probe)()) {
    // Values outside 0 to Count - 1 are ignored, since they would index past the array.
    if (module >= Module::DefaultModules && module < Module::Count) s_probes[static_cast<int>(module)] = probe;
}

bool isEnabled(Module module) {
    if (module < Module::DefaultModules || module >= Module::Count) return false;
    return s_enabled[static_cast<int>(module)];
}

std::int32_t fontCacheEntries() { return s_fontCacheEntries; }
std::int32_t fontCacheLimit() { return s_fontCacheLimit; }

void reset() {
    for (bool& e : s_enabled) e = false;
    s_fontCacheEntries = 0;
    s_fontCacheLimit = 0;
}

}  // namespace EngineSetup
