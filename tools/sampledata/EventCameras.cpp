#include "tools/sampledata/EventCameras.h"

#include <cmath>

#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/SceneAssembly.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr V3 kWorldUp{0.0f, 1.0f, 0.0f};

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// a x b, b applied first: the engine combines a node's rest rotation with a sampled one so.
Quat multiply(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Quat conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

Quat looking(V3 eye, V3 target) {
    float q[4];
    lookRotation(target - eye, kWorldUp, q);
    return {q[0], q[1], q[2], q[3]};
}

// Turned by angle radians about the vertical line through pivot.
V3 orbit(V3 p, V3 pivot, float angle) {
    const float dx = p.x - pivot.x, dz = p.z - pivot.z;
    const float c = std::cos(angle), s = std::sin(angle);
    return {pivot.x + c * dx + s * dz, p.y, pivot.z - s * dx + c * dz};
}

// Where the camera is at e (0 at the first frame, 1 at the last, eased) of its event.
struct Shot {
    V3 eye, target;
};
Shot shotAt(int camera, const EventCamera& rest, float e) {
    const V3 view = normalized(rest.target - rest.eye);
    switch (camera) {
        case 0: {   // trucks 0.7 m across, passing its rest place half way, the view kept
            const V3 side{-0.35f + 0.7f * e, 0.0f, 0.0f};
            return {rest.eye + side, rest.target + side};
        }
        case 1:   // pushes in along its view
            return {rest.eye + view * (0.5f * e), rest.target};
        case 2:   // rises 0.9 m, still looking at the pose, so ever more steeply down
            return {rest.eye + V3{0.0f, 0.9f * e, 0.0f}, rest.target};
        default: {   // a quarter turn round the pose, which stays in the middle of the view
            const V3 pivot{rest.target.x, 0.0f, kEventPoseZ};
            const float angle = 0.5f * kPi * e;
            return {orbit(rest.eye, pivot, angle), orbit(rest.target, pivot, angle)};
        }
    }
}

}  // namespace

void addEventCameraAnimations(ZipWriter& zip) {
    for (int c = 0; c < 4; ++c) {
        const EventCamera& rest = kEventCameras[c];
        const Quat restTurn = looking(rest.eye, rest.target);
        NxaChannelData channel;
        channel.name = rest.node;
        channel.typeId = NxfId::kCamera;
        // The file's rest position stays zero, so position keys are plain offsets in metres
        // from the node's own rest place, whatever its distance from the origin.
        channel.scale.values.clear();
        channel.rotation.values.clear();
        channel.position.values.clear();
        for (int f = 0; f < kEventCameraFrames; ++f) {
            const float t = static_cast<float>(f) / static_cast<float>(kEventCameraFrames - 1);
            const Shot shot = shotAt(c, rest, 0.5f - 0.5f * std::cos(kPi * t));
            // The node's rest turn comes first, so the key is what is left to turn after it.
            const Quat turn = multiply(conjugate(restTurn), looking(shot.eye, shot.target));
            const V3 offset = shot.eye - rest.eye;
            channel.scale.values.push_back(1.0f);
            channel.rotation.values.insert(channel.rotation.values.end(), {turn.x, turn.y, turn.z, turn.w});
            channel.position.values.insert(channel.position.values.end(), {offset.x, offset.y, offset.z});
        }
        NxaData data;
        data.kind = 1;
        data.frameCount = kEventCameraFrames;
        data.flags = 1;   // a key every frame: the held last frame is exactly the end of the move
        data.channels.push_back(channel);
        zip.addMember(std::string(rest.node) + ".nxa", nxaBytes(data));
    }
}
