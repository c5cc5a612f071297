// A ".nxp" particle definition read from any bytes, and when it loads, an emitter run on it:
// whatever values the file holds, nothing may trap, divide by zero or loop without end.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "framework/core/NamedResource.h"
#include "framework/core/ResourceManager.h"
#include "framework/particles/ParticleArt.h"
#include "framework/particles/ParticleDef.h"
#include "framework/particles/ParticleEmitter.h"
#include "platform/EngineHeap.h"

namespace {

// Pictures that are only names: the simulation needs them to be triggered.
class NameOnlyArt final : public ParticleArt {
public:
    NamedResource* create(const char* fileName, bool) const override {
        NamedResource* picture = heapNew<NamedResource>();
        if (picture != nullptr) picture->setName(fileName);
        return picture;
    }
    DeviceTexture* deviceTexture(NamedResource*) const override { return nullptr; }
    Sprite2D* sprite(NamedResource*) const override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input("fx.nxp", data, size);
    ParticleDef def;
    const Fixed scale = size > 0 ? Fixed::fromRaw(static_cast<std::int32_t>(data[0]) << 10) : kFixedOne;
    if (!def.load("fx.nxp", scale)) {
        // A refused file leaves the definition as it was made.
        if (!(static_cast<const ParticleDefFields&>(def) == ParticleDef{}) || def.textureCount() != 0)
            __builtin_trap();
        return 0;
    }
    for (std::int32_t i = 0; i < def.textureCount(); ++i) (void)def.textureName(i);

    ResourceManager resources;
    if (!resources.init()) return 0;
    static const NameOnlyArt art;
    ParticleEmitter emitter;
    if (!emitter.start(&resources, &def, 0, 0, &art)) return 0;
    emitter.trigger(Vec3{});
    for (int step = 0; step < 24 && emitter.update(Vec3{}); ++step) {
        for (std::int32_t slot = emitter.oldestSlot(); slot != emitter.nextSlot();
             slot = (slot + 1) % emitter.ringSize())
            (void)particleLook(def, *emitter.particle(slot));
    }
    emitter.stop();
    return 0;
}
