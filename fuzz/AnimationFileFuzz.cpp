// An ".nxa" animation read from any bytes, bound to a small scene and applied at many times
// (negative, fractional, past the end) with full and partial blends: nothing may trap, divide
// by zero or read outside a track.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDataFolder.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "testing/NxfWriter.h"

namespace {

// Root with a transform "a", a camera "b" and a mesh "c"; one material "m".
std::string targetScene() {
    NxfData data;
    data.materials.push_back({"m", 0, {}, {}});
    NxfNodeData root;
    root.name = "root";
    root.children = {1, 2, 3};
    data.nodes.push_back(root);
    NxfNodeData a;
    a.name = "a";
    a.position[1] = 2.0f;
    data.nodes.push_back(a);
    NxfNodeData b;
    b.name = "b";
    b.typeId = NxfId::kCamera;
    data.nodes.push_back(b);
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    NxfNodeData c = nxfBoxMesh("c", lo, hi);
    c.material = 0;
    data.nodes.push_back(c);
    return nxfBytes(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string sceneBytes = targetScene();
    const FuzzInputFile input("anim.nxa", data, size);
    const FuzzInputFile sceneFile("scene.nxf", reinterpret_cast<const std::uint8_t*>(sceneBytes.data()),
                                  sceneBytes.size());
    Animation3D animation;
    if (!animation.load("anim.nxa")) return 0;
    Scene3D scene;
    if (!scene.load("scene.nxf", "", nullptr)) return 0;
    animation.bind(&scene);
    const std::int32_t times[] = {0, 0x8000, 0x10000, 0x54321, -0x10000, -0x7FFFFFFF, 0x7FFFFFFF};
    for (std::int32_t t : times) {
        animation.apply(&scene, Fixed::fromRaw(t), kFixedOne);
        animation.apply(&scene, Fixed::fromRaw(t), Fixed::fromRaw(0x8000));
    }
    scene.updateHierarchy(0, nullptr);
    for (std::uint16_t i = 0; i < animation.channelCount(); ++i)
        animation.applyChannel(&scene, i, Fixed::fromRaw(0x30000), kFixedOne);
    scene.unload();
    animation.apply(&scene, kFixedOne, kFixedOne);   // bindings now stale
    return 0;
}
