#include "tools/sampledata/Animations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/NxaWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/CharacterMotions.h"
#include "tools/sampledata/EventCameras.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr std::uint16_t kKeyStep = 1;   // a key every frame, so the last frame is exactly the end pose

// A pose relative to the node's rest: an offset, turns about y (yaw), x (pitch) and z (roll)
// in radians, and a uniform scale.
struct Pose {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    float scale = 1.0f;
};

// A pose at a time from 0 (first frame) to 1 (last frame).
struct Key {
    float at;
    Pose pose;
};

Pose blend(const Pose& a, const Pose& b, float t) {
    auto l = [t](float p, float q) { return p + (q - p) * t; };
    return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.yaw, b.yaw), l(a.pitch, b.pitch), l(a.roll, b.roll),
            l(a.scale, b.scale)};
}

// Eased from key to key, so every motion starts and stops softly.
Pose sample(const std::vector<Key>& keys, float at) {
    if (at <= keys.front().at) return keys.front().pose;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (at <= keys[i].at) {
            const float span = keys[i].at - keys[i - 1].at;
            const float t = span > 0.0f ? (at - keys[i - 1].at) / span : 1.0f;
            return blend(keys[i - 1].pose, keys[i].pose, 0.5f - 0.5f * std::cos(kPi * t));
        }
    return keys.back().pose;
}

void quaternion(const Pose& p, float out[4]) {
    // yaw (y) x pitch (x) x roll (z)
    const float cy = std::cos(p.yaw * 0.5f), sy = std::sin(p.yaw * 0.5f);
    const float cx = std::cos(p.pitch * 0.5f), sx = std::sin(p.pitch * 0.5f);
    const float cz = std::cos(p.roll * 0.5f), sz = std::sin(p.roll * 0.5f);
    // q = qy * qx, then * qz
    const float a[4] = {cy * sx, sy * cx, -sy * sx, cy * cx};
    out[0] = a[0] * cz + a[1] * sz;
    out[1] = a[1] * cz - a[0] * sz;
    out[2] = a[3] * sz + a[2] * cz;
    out[3] = a[3] * cz - a[2] * sz;
}

NxaChannelData channel(const std::string& node, std::uint16_t frameCount, const std::vector<Key>& keys) {
    NxaChannelData c;
    c.name = node;
    c.scale.values.clear();
    c.rotation.values.clear();
    c.position.values.clear();
    const int last = frameCount - 1;
    const int keyCount = last <= 0 ? 1 : (last + kKeyStep - 1) / kKeyStep + 1;
    for (int k = 0; k < keyCount; ++k) {
        const float at = last <= 0 ? 0.0f : std::min(1.0f, static_cast<float>(k * kKeyStep) / static_cast<float>(last));
        const Pose p = sample(keys, at);
        float q[4];
        quaternion(p, q);
        c.scale.values.push_back(p.scale);
        c.rotation.values.insert(c.rotation.values.end(), q, q + 4);
        c.position.values.insert(c.position.values.end(), {p.x, p.y, p.z});
    }
    return c;
}

struct Motion {
    std::string file;
    std::uint16_t frames;
    std::vector<std::pair<std::string, std::vector<Key>>> channels;
};

void addMotion(ZipWriter& zip, const Motion& m) {
    NxaData data;
    data.kind = 1;   // relative: the file's rest pose is the identity, so keys are offsets
    data.frameCount = m.frames;
    data.flags = kKeyStep;
    for (const auto& [node, keys] : m.channels) {
        data.channels.push_back(channel(node, m.frames, keys));
    }
    zip.addMember(m.file, nxaBytes(data));
}

Pose at(float x, float y, float z, float yaw = 0.0f, float pitch = 0.0f, float roll = 0.0f) {
    return {x, y, z, yaw, pitch, roll, 1.0f};
}

std::vector<Motion> cameraAndTrainingMotions() {
    std::vector<Motion> list;
    // Loaded but never played: a still camera.
    list.push_back({"ca00.nxa", 60, {}});
    // A hit block flies off backward, tumbling and shrinking away.
    list.push_back({"block_ani_hit.nxa", 20,
                    {{"block",
                      {{0.0f, {}},
                       {0.3f, {0.0f, 0.15f, 0.2f, 0.3f, -0.8f, 0.0f, 0.9f}},
                       {1.0f, {0.05f, 0.05f, 0.7f, 0.8f, -2.6f, 0.4f, 0.05f}}}}}});
    // A block whose support went drops by its own height.
    list.push_back({"block_ani_down.nxa", 10, {{"block", {{0.0f, {}}, {1.0f, at(0.0f, -0.15f, 0.0f)}}}}});
    // The cannon's barrel kicks back as the ball leaves (frames 0-4) and then holds still.
    list.push_back({"mg_canon.nxa", 30,
                    {{"barrel", {{0.0f, {}}, {1.0f / 29.0f, at(0.0f, 0.02f, 0.3f, 0, -0.06f)}, {4.0f / 29.0f, {}}, {1.0f, {}}}}}});
    return list;
}

}  // namespace

void addAnimations(ZipWriter& zip) {
    addCharacterMotions(zip);
    for (const Motion& m : cameraAndTrainingMotions()) addMotion(zip, m);
    addEventCameraAnimations(zip);
}
