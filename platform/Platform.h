#pragma once

#include <cstdint>

// The operating system's services the game uses: the device's wave-out volume, the backlight
// level, a small registry and named events. The registry lives in "registry.txt" in the save
// folder so that values survive a restart, as on the device.
namespace Platform {

// The device's wave-out volume, 0..0xffff (full at start). The mixer scales its output by it.
std::uint32_t waveVolume();
void setWaveVolume(std::uint32_t volume);   // values above 0xffff are taken as 0xffff

// The backlight level: the registry's "OnLevel" under "ControlPanel\Backlight", or 3 (the
// brightest of the device's four levels) when it was never written.
std::uint32_t backlightLevel();

// Keep-awake signals: they set the named events "PowerManager/ActivityTimer/UserActivity"
// and "PowerManager/ActivityTimer/SystemActivity".
void signalUserActivity();
void signalSystemActivity();

// Named events: setting one counts it. Returns the number of times name was set.
void setNamedEvent(const char* name);
std::uint32_t namedEventCount(const char* name);

// Registry keys under the current user, by path with backslashes ("ControlPanel\Backlight").
// openKey creates a missing key. Returns a handle (never 0), or 0 for a null or empty path.
std::uint32_t openKey(const char* path);
// Writes the registry file through; the value is kept for this run either way. Returns false
// for an unknown handle or a null name, or when the registry file could not be written (a full
// disk, for instance: the file then keeps its old content).
bool writeValue(std::uint32_t key, const char* name, std::uint32_t value);
// Returns false for an unknown handle or a value never written; out is unchanged then.
bool readValue(std::uint32_t key, const char* name, std::uint32_t& out);
void closeKey(std::uint32_t key);

// Forgets the registry, the events and the volume, then reads the registry file of the
// current save folder again (tests, and the program once its save folder is known).
void reset();

}  // namespace Platform
