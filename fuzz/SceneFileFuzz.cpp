// A ".nxf" scene read from any bytes and then used as the game uses one: the hierarchy walks,
// drawing (with skinning) through a recording device, ray picks, lookups and a reset. No input
// may crash, read out of bounds, recurse without end or loop for ever.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "framework/core/RenderStateCache.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "framework/math/FixedMath.h"
#include "testing/RecordingDevice3D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input("scene.nxf", data, size);
    Scene3D scene;
    if (!scene.load("scene.nxf", "", nullptr)) return 0;

    for (std::uint16_t i = 0; i < scene.nodeCount(); ++i)
        if (auto* node = dynamic_cast<TransformNode*>(scene.nodeAt(i))) node->animated.position.x = Fixed::fromInt(i);
    const Matrix4 place = FixedMath::matrixTranslation(Vec3{kFixedOne, Fixed{}, Fixed{}});
    scene.updateHierarchy(0, &place);
    scene.updateHierarchy(static_cast<std::uint16_t>(size), nullptr);
    scene.updateEmitters();

    RecordingDevice3D device;
    RenderStateCache cache;
    scene.draw(&device, nullptr, &cache, nullptr);
    scene.draw(&device, nullptr, nullptr, nullptr);

    Vec3 point, normal;
    Fixed distance;
    scene.rayPick(Vec3{Fixed{}, Fixed::fromInt(10), Fixed{}}, Vec3{Fixed{}, Fixed::fromInt(-10), Fixed{}}, point,
                  distance, Scene3D::kPickLimit, false, &normal);
    scene.rayPick(Vec3{Fixed{}, Fixed{}, Fixed::fromInt(-50)}, Vec3{Fixed{}, Fixed{}, Fixed::fromInt(50)}, point,
                  distance, Scene3D::kPickLimit, true, nullptr);
    std::uint16_t index = 0;
    scene.nodeIndex("root", index);
    scene.node("%Material%a");
    scene.material(0);
    scene.resetPose();
    scene.computeBounds();
    scene.unload();
    return 0;
}
