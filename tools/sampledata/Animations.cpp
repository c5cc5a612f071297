#include "tools/sampledata/Animations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/NxaWriter.h"
#include "testing/ZipWriter.h"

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
        // The figures' forearm stands at the hand and moves with it.
        if (node == "swing") data.channels.push_back(channel("arm", m.frames, keys));
    }
    zip.addMember(m.file, nxaBytes(data));
}

Pose at(float x, float y, float z, float yaw = 0.0f, float pitch = 0.0f, float roll = 0.0f) {
    return {x, y, z, yaw, pitch, roll, 1.0f};
}

// ---------------------------------------------------------------------------------------------
// The characters. The figure faces -z with its racket hand at +x; "swing" is that hand.

// A stroke: the hand draws back to backswing, meets the ball at contact, follows through,
// and comes home; the body turns with it and dips.
Motion stroke(const std::string& file, std::uint16_t frames, Pose backswing, Pose contact, Pose follow, float turn,
              float lunge) {
    Motion m{file, frames, {}};
    m.channels.push_back({"body",
                          {{0.0f, {}},
                           {0.3f, at(lunge * 0.5f, -0.05f, 0.0f, turn)},
                           {0.55f, at(lunge, -0.08f, -0.03f, -turn * 0.4f, 0.08f)},
                           {0.8f, at(lunge * 0.8f, -0.04f, 0.0f, -turn * 0.8f)},
                           {1.0f, {}}}});
    m.channels.push_back({"swing", {{0.0f, {}}, {0.3f, backswing}, {0.55f, contact}, {0.8f, follow}, {1.0f, {}}}});
    return m;
}

std::vector<Motion> characterMotions() {
    std::vector<Motion> list;
    // Ready stances: knees bent, racket up in front.
    for (const char* file : {"m_ani00_m.nxa", "m_ani00_w.nxa"}) {
        const float lean = std::string(file) == "m_ani00_m.nxa" ? 0.1f : 0.06f;   // the men lean in further
        list.push_back({file, 20, {{"body", {{0.0f, at(0, -0.04f, 0, 0, lean)}, {1.0f, at(0, -0.04f, 0, 0, lean)}}},
                                   {"swing", {{0.0f, at(-0.05f, 0.08f, -0.08f, -0.3f)}, {1.0f, at(-0.05f, 0.08f, -0.08f, -0.3f)}}}}});
    }
    // Idle: a bounce on the toes, the racket sways a little.
    list.push_back({"m_ani01.nxa", 30,
                    {{"body", {{0.0f, at(0, 0, 0)}, {0.5f, at(0, -0.035f, 0, 0, 0.06f)}, {1.0f, at(0, 0, 0)}}},
                     {"swing", {{0.0f, at(0, 0, 0)}, {0.5f, at(-0.03f, 0.03f, -0.03f, -0.15f)}, {1.0f, at(0, 0, 0)}}}}});
    // The serve: the hand settles low (the ball is thrown at frame 20), swings back, strikes
    // at frame 28 and follows through, home by frame 39.
    list.push_back({"m_ani04.nxa", 40,
                    {{"body",
                      {{0.0f, {}},
                       {0.45f, at(0, -0.06f, 0.02f, 0.35f, 0.1f)},
                       {0.7f, at(0, -0.1f, -0.04f, -0.25f, 0.15f)},
                       {0.85f, at(0, -0.05f, 0, -0.4f, 0.05f)},
                       {1.0f, {}}}},
                     {"swing",
                      {{0.0f, {}},
                       {0.3f, at(-0.05f, -0.1f, 0.05f, 0.3f)},
                       {0.55f, at(0.12f, -0.05f, 0.25f, 0.9f, 0, -0.3f)},
                       {0.7f, at(-0.1f, 0.0f, -0.2f, -0.3f)},
                       {0.85f, at(-0.35f, 0.2f, -0.12f, -1.1f, 0, 0.3f)},
                       {1.0f, {}}}}}});
    // Near swings: forehand and backhand.
    list.push_back(stroke("m_ani05.nxa", 20, at(0.15f, -0.1f, 0.28f, 0.8f), at(0.0f, 0.05f, -0.2f, -0.2f),
                          at(-0.32f, 0.28f, -0.1f, -1.1f, 0, 0.4f), 0.4f, 0.0f));
    list.push_back(stroke("m_ani06.nxa", 20, at(-0.5f, -0.05f, 0.1f, -1.6f, 0, 0.6f), at(-0.35f, 0.05f, -0.2f, -1.2f),
                          at(0.05f, 0.25f, -0.2f, 0.2f, 0, -0.3f), -0.45f, 0.0f));
    // The high swing: up over the shoulder and down through the ball.
    list.push_back(stroke("m_ani16.nxa", 20, at(0.05f, 0.55f, 0.2f, 0.4f, -0.9f), at(-0.05f, 0.35f, -0.25f, 0, 0.6f),
                          at(-0.3f, -0.15f, -0.1f, -0.8f, 0.8f), 0.3f, 0.0f));
    // The rally partner's forehand and backhand: shorter, gentler strokes.
    list.push_back(stroke("m_ani12.nxa", 20, at(0.1f, -0.05f, 0.18f, 0.5f), at(0.0f, 0.05f, -0.15f, -0.1f),
                          at(-0.2f, 0.18f, -0.1f, -0.7f), 0.25f, 0.0f));
    list.push_back(stroke("m_ani14.nxa", 20, at(-0.4f, -0.03f, 0.08f, -1.3f, 0, 0.5f), at(-0.3f, 0.04f, -0.15f, -1.0f),
                          at(0.0f, 0.18f, -0.15f, 0.1f), -0.3f, 0.0f));
    // Far swings: a lunge to the right (forehand) and to the left (backhand).
    list.push_back(stroke("m_ani13.nxa", 20, at(0.25f, -0.2f, 0.25f, 0.8f, 0, -0.3f), at(0.2f, -0.1f, -0.2f, -0.2f),
                          at(-0.1f, 0.2f, -0.1f, -1.0f), 0.3f, 0.3f));
    list.push_back(stroke("m_ani15.nxa", 20, at(-0.6f, -0.15f, 0.1f, -1.6f, 0, 0.6f), at(-0.55f, -0.05f, -0.2f, -1.2f),
                          at(-0.1f, 0.2f, -0.2f, 0.2f), -0.35f, -0.3f));
    // Side steps to the left and the right: two bobs, leaning into the step.
    for (const auto& [file, side] : {std::pair{"m_ani17.nxa", -1.0f}, std::pair{"m_ani18.nxa", 1.0f}})
        list.push_back({file, 20,
                        {{"body",
                          {{0.0f, {}},
                           {0.25f, at(0, 0.03f, 0, 0, 0.05f, -side * 0.08f)},
                           {0.5f, at(0, -0.02f, 0, 0, 0.05f)},
                           {0.75f, at(0, 0.03f, 0, 0, 0.05f, -side * 0.08f)},
                           {1.0f, {}}}},
                         {"swing", {{0.0f, {}}, {0.5f, at(0, 0.04f, -0.03f, -0.15f)}, {1.0f, {}}}}}});
    return list;
}

// The event motions, six variants each, played whichever character it is.
std::vector<Motion> eventMotions() {
    std::vector<Motion> list;
    for (int v = 0; v < 6; ++v) {
        const std::string n = std::to_string(v);
        const float s = v % 2 ? -1.0f : 1.0f;
        // Won the game: jumps with the racket held high; some spin round in the air.
        const float spin = v >= 3 ? 2.0f * kPi * s : 0.0f;
        list.push_back({"m_ani_wg_" + n + ".nxa", 50,
                        {{"body",
                          {{0.0f, {}},
                           {0.15f, at(0, -0.12f, 0, 0, 0.15f)},
                           {0.3f, at(0, 0.28f + 0.04f * v, 0, spin * 0.5f)},
                           {0.45f, at(0, -0.08f, 0, spin)},
                           {0.6f, at(0, 0.22f, 0, spin)},
                           {0.75f, at(0, 0.0f, 0, spin)},
                           {1.0f, at(0, 0, 0, spin)}}},
                         {"swing",
                          {{0.0f, {}},
                           {0.25f, at(-0.2f, 0.75f, 0.05f, 0, 0, 0.3f * s)},
                           {0.5f, at(-0.15f, 0.85f, 0.0f, 0, 0, -0.3f * s)},
                           {0.75f, at(-0.2f, 0.75f, 0.05f, 0, 0, 0.3f * s)},
                           {1.0f, at(-0.2f, 0.8f, 0.0f)}}}}});
        // Lost the game: the shoulders drop, the head hangs, some sink to their knees.
        const float sink = v >= 3 ? -0.35f : -0.08f;
        list.push_back({"m_ani_lg_" + n + ".nxa", 50,
                        {{"body",
                          {{0.0f, {}},
                           {0.3f, at(0, sink * 0.5f, 0, 0.1f * s, 0.25f)},
                           {0.6f, at(0, sink, 0, -0.1f * s, 0.4f)},
                           {1.0f, at(0, sink, 0, 0, 0.45f)}}},
                         {"swing", {{0.0f, {}}, {0.4f, at(0.0f, -0.3f, 0.05f, 0.3f)}, {1.0f, at(0.0f, -0.35f, 0.1f, 0.4f, 0.4f)}}}}});
        // Scored a point: a fist pump or two.
        list.push_back({"m_ani_gp_" + n + ".nxa", 40,
                        {{"body",
                          {{0.0f, {}}, {0.3f, at(0, -0.06f, 0, 0.2f * s, 0.1f)}, {0.5f, at(0, 0.06f, 0, 0)}, {1.0f, {}}}},
                         {"swing",
                          {{0.0f, {}},
                           {0.25f, at(-0.15f, 0.3f, -0.1f, 0, -0.6f)},
                           {0.4f, at(-0.1f, 0.0f, -0.15f, 0, 0.4f)},
                           {0.55f, at(-0.15f, 0.35f, -0.1f, 0, -0.6f)},
                           {1.0f, {}}}}}});
        // Conceded a point: a shake of the head, the racket hangs.
        list.push_back({"m_ani_lp_" + n + ".nxa", 40,
                        {{"body",
                          {{0.0f, {}},
                           {0.2f, at(0, -0.03f, 0, 0.25f, 0.15f)},
                           {0.4f, at(0, -0.04f, 0, -0.25f, 0.2f)},
                           {0.6f, at(0, -0.04f, 0, 0.2f, 0.2f)},
                           {1.0f, {}}}},
                         {"swing", {{0.0f, {}}, {0.3f, at(0.02f, -0.25f, 0.08f, 0.5f)}, {1.0f, {}}}}}});
    }
    return list;
}

std::vector<Motion> selectionMotions() {
    std::vector<Motion> list;
    // While choosing: a slow sway and a twirl of the racket.
    list.push_back({"m_ani_sel_loop.nxa", 60,
                    {{"body", {{0.0f, {}}, {0.25f, at(0, -0.02f, 0, 0.2f)}, {0.75f, at(0, -0.02f, 0, -0.2f)}, {1.0f, {}}}},
                     {"swing", {{0.0f, {}}, {0.5f, at(-0.05f, 0.1f, -0.05f, -0.5f, 0, 0.4f)}, {1.0f, {}}}}}});
    // Chosen: each character's own gesture, held at its end.
    const std::vector<Key> cheer = {{0.0f, {}}, {0.4f, at(-0.2f, 0.8f, 0.0f, 0, 0, 0.3f)}, {1.0f, at(-0.2f, 0.75f, 0.0f)}};
    const std::vector<Key> jump = {{0.0f, {}}, {0.2f, at(0, -0.1f, 0, 0, 0.1f)}, {0.45f, at(0, 0.3f, 0)}, {0.7f, {}}, {1.0f, {}}};
    const std::vector<Key> spin = {{0.0f, {}}, {0.7f, at(0, 0.05f, 0, 2.0f * kPi)}, {1.0f, at(0, 0, 0, 2.0f * kPi)}};
    const std::vector<Key> hops = {{0.0f, {}}, {0.2f, at(0, 0.15f, 0)}, {0.35f, {}}, {0.55f, at(0, 0.15f, 0)}, {0.7f, {}}, {1.0f, {}}};
    const std::vector<Key> dance = {{0.0f, {}}, {0.25f, at(0.08f, -0.05f, 0, 0.3f, 0, 0.1f)}, {0.5f, at(-0.08f, -0.05f, 0, -0.3f, 0, -0.1f)},
                                    {0.75f, at(0.08f, -0.05f, 0, 0.3f, 0, 0.1f)}, {1.0f, {}}};
    const std::vector<Key> bow = {{0.0f, {}}, {0.4f, at(0, -0.05f, 0.05f, 0, 0.55f)}, {0.7f, at(0, -0.05f, 0.05f, 0, 0.55f)}, {1.0f, {}}};
    const std::vector<Key> still = {{0.0f, {}}, {1.0f, {}}};
    const std::vector<Key> hatTip = {{0.0f, {}}, {0.4f, at(-0.3f, 0.65f, 0.1f, 0, -0.5f)}, {0.7f, at(-0.3f, 0.6f, 0.05f, 0, -0.3f)}, {1.0f, at(-0.2f, 0.7f, 0.0f)}};
    const std::vector<Key> bodies[6] = {jump, dance, spin, hops, dance, bow};
    const std::vector<Key>* hands[6] = {&cheer, &hatTip, &cheer, &cheer, &cheer, &still};
    for (int c = 0; c < 6; ++c)
        list.push_back({"m_ani_sel_sel_" + std::to_string(c) + ".nxa", 40, {{"body", bodies[c]}, {"swing", *hands[c]}}});
    return list;
}

std::vector<Motion> cameraAndTrainingMotions() {
    std::vector<Motion> list;
    // Loaded but never played: a still camera.
    list.push_back({"ca00.nxa", 60, {}});
    // Each event camera drifts slowly while it holds: in, across, up and back.
    const Pose drift[4] = {at(0.0f, -0.05f, 0.35f), at(-0.3f, 0.0f, 0.1f), at(0.1f, 0.15f, 0.05f), at(0.0f, 0.05f, -0.25f)};
    for (int c = 0; c < 4; ++c) {
        const std::string name = "ca" + std::to_string(24 + c);
        list.push_back({name + ".nxa", 60, {{name, {{0.0f, {}}, {1.0f, drift[c]}}}}});
    }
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
    for (const auto& group : {characterMotions(), eventMotions(), selectionMotions(), cameraAndTrainingMotions()})
        for (const Motion& m : group) addMotion(zip, m);
}
