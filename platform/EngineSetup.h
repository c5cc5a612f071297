#pragma once

#include <cstdint>

// The engine's optional modules, switched on by the game at start-up. Each call returns whether
// its module can work on this machine. A backend (the window, the audio device) registers a
// probe for the modules it provides; a module without a probe needs nothing from the machine
// and always works (a headless run draws nowhere and plays nothing).
namespace EngineSetup {

enum class Module : std::int32_t {
    DefaultModules,   // archive decompression, PCX and TGA loaders, the audio mixer
    GlDevice,
    Graphics2D,
    VectorGraphics,
    JpgLoader,
    PngLoader,
    XftLoader,
    FontManager,
    Count,
};

bool useDefaultModules();
bool useGlDevice(std::int32_t flags);
bool useGraphics2D();
bool useVectorGraphics();
bool useJpgLoader();
bool usePngLoader();
bool useXftLoader();
// cacheEntries glyphs are cached, at most limit of them per font.
bool useFontManager(std::int32_t cacheEntries, std::int32_t limit);

// Registers the probe a backend answers for module with (null removes it).
void setProbe(Module module, bool (*probe)());
// Returns whether the game switched module on (and its probe, if any, agreed).
bool isEnabled(Module module);
std::int32_t fontCacheEntries();
std::int32_t fontCacheLimit();
// Forgets what was switched on; probes stay (tests).
void reset();

}  // namespace EngineSetup
