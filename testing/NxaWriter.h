#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One key track as a ".nxa" file holds it. values holds the components of every key in order:
// 1 per key for scale tracks, 4 (x, y, z, w) for rotation tracks, 3 for position tracks.
struct NxaTrackData {
    bool uniform = true;
    std::vector<std::uint16_t> frames;          // listed tracks: the frame of each key
    std::vector<float> values;
    std::optional<std::uint16_t> keyCount;      // unset: values / components
};

struct NxaMaterialEntry {
    std::uint8_t layer = 0;
    float rate = 0.0f;
    std::uint32_t startFrame = 0;
};

struct NxaMaterialTrackData {
    std::string name;                           // without the "%Material%" prefix
    std::vector<NxaMaterialEntry> entries;
};

// A node channel. The rest fields are written only for relative animations (kind 1); the body
// only for the ids 0x1c00000 and 0x1c00200.
struct NxaChannelData {
    std::string name;
    std::uint32_t typeId = 0x1c00000;
    float restScale = 1.0f;
    float restRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float restPosition[3] = {};
    NxaTrackData scale{true, {}, {1.0f}, {}};
    NxaTrackData rotation{true, {}, {0.0f, 0.0f, 0.0f, 1.0f}, {}};
    NxaTrackData position{true, {}, {0.0f, 0.0f, 0.0f}, {}};
};

struct NxaData {
    std::uint32_t kind = 0;                     // 0 absolute, 1 relative to the rest pose
    std::uint16_t frameCount = 30;
    std::uint16_t flags = 0;                    // low byte: key step
    std::vector<NxaMaterialTrackData> materials;
    std::vector<NxaChannelData> channels;
};

// The bytes of one track (components per key: 1, 3 or 4).
std::string nxaTrackBytes(const NxaTrackData& track, int components);
// The bytes of the file.
std::string nxaBytes(const NxaData& data);
