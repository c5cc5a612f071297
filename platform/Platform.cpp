/*
 * Keeps the volume, event counts and registry in one process-wide State and mirrors the registry
 * values to a text file. The file is read on the first registry access, and each accepted write
 * rewrites it whole. A handle from openKey stands only for a path; reads and writes join that path
 * and a value name into one map key.
 */
#include "platform/Platform.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/FileSystem.h"
#include "platform/SafeFile.h"

namespace {

constexpr std::uint32_t kFullVolume = 0xffff;
constexpr std::uint32_t kDefaultBacklightLevel = 3;
constexpr const char* kRegistryFile = "registry.txt";

struct State {
    std::uint32_t waveVolume = kFullVolume;
    std::map<std::string, std::uint32_t> events;
    // "path\name" -> value; paths compare exactly as the game writes them.
    std::map<std::string, std::uint32_t> values;
    // Values are not tied to open handles, so closing a key loses nothing, and opening one path
    // twice gives two handles to the same values.
    std::map<std::uint32_t, std::string> openKeys;
    std::uint32_t nextHandle = 1;
    bool loaded = false;
};

State& state() {
    static State s_state;
    return s_state;
}

std::string registryPath() {
    const std::string& folder = FileSystem::saveFolder();
    if (folder.empty()) return {};
    return folder + "/" + kRegistryFile;
}

// One value a line: "<path>\<name>=<decimal value>". Unreadable lines are skipped.
void loadRegistry() {
    State& s = state();
    // Set before reading, so a missing file or save folder is not tried again on each access;
    // reset clears it.
    s.loaded = true;
    const std::string path = registryPath();
    if (path.empty()) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The last '=' splits the line, so a name may itself contain one: "a=b=5" gives "a=b" the
        // value 5.
        const auto eq = line.rfind('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string number = line.substr(eq + 1);
        char* end = nullptr;
        const unsigned long long v = std::strtoull(number.c_str(), &end, 10);
        // The number must run to the end of the line and fit 32 bits: "12x", an empty value and
        // 4294967296 are all skipped.
        if (end == number.c_str() || *end != 0 || v > 0xffffffffull) continue;
        s.values[line.substr(0, eq)] = static_cast<std::uint32_t>(v);
    }
}

// Returns false when the registry file could not be replaced; the old file is then kept.
bool saveRegistry() {
    const std::string path = registryPath();
    if (path.empty()) return true;   // no save folder: the values live for this run only
    std::string text;
    for (const auto& [name, value] : state().values) text += name + '=' + std::to_string(value) + '\n';
    return SafeFile::writeWhole(path, text.data(), text.size());
}

State& loadedState() {
    State& s = state();
    if (!s.loaded) loadRegistry();
    return s;
}

}  // namespace

namespace Platform {

std::uint32_t waveVolume() { return state().waveVolume; }
void setWaveVolume(std::uint32_t volume) { state().waveVolume = volume > kFullVolume ? kFullVolume : volume; }

std::uint32_t backlightLevel() {
    const std::uint32_t key = openKey("ControlPanel\\Backlight");
    std::uint32_t level = kDefaultBacklightLevel;
    // A failed read leaves level at the default set above, so the result needs no check. Opening
    // the key adds only a handle, no registry value, and closing it keeps openKeys from growing
    // with each call.
    readValue(key, "OnLevel", level);
    closeKey(key);
    return level;
}

void signalUserActivity() { setNamedEvent("PowerManager/ActivityTimer/UserActivity"); }
void signalSystemActivity() { setNamedEvent("PowerManager/ActivityTimer/SystemActivity"); }

void setNamedEvent(const char* name) {
    if (name != nullptr) ++state().events[name];
}

std::uint32_t namedEventCount(const char* name) {
    if (name == nullptr) return 0;
    // Uses find rather than operator[], so asking about an event that was never set adds no entry.
    const auto it = state().events.find(name);
    return it == state().events.end() ? 0 : it->second;
}

std::uint32_t openKey(const char* path) {
    if (path == nullptr || *path == 0) return 0;
    State& s = loadedState();
    const std::uint32_t handle = s.nextHandle++;
    if (s.nextHandle == 0) s.nextHandle = 1;   // 0 is never a handle
    s.openKeys[handle] = path;
    return handle;
}

bool writeValue(std::uint32_t key, const char* name, std::uint32_t value) {
    State& s = loadedState();
    const auto it = s.openKeys.find(key);
    if (it == s.openKeys.end() || name == nullptr) return false;
    // Stored before saving, so after a failed save the value still reads back, and the next
    // successful write of any value puts it in the file too.
    s.values[it->second + "\\" + name] = value;
    return saveRegistry();
}

bool readValue(std::uint32_t key, const char* name, std::uint32_t& out) {
    State& s = loadedState();
    const auto it = s.openKeys.find(key);
    if (it == s.openKeys.end() || name == nullptr) return false;
    const auto v = s.values.find(it->second + "\\" + name);
    if (v == s.values.end()) return false;
    out = v->second;
    return true;
}

void closeKey(std::uint32_t key) { state().openKeys.erase(key); }

// Clears loaded as well, so the file is read at the next registry access, not here. Handle numbers
// restart at 1, so a handle kept across a reset is unknown or may name a different key.
void reset() { state() = State{}; }

}  // namespace Platform
