/*
 * Loads a node's particle effect and starts it; release stops the emitter before unloading the
 * definition, because start handed the emitter a pointer to that definition.
 */
#include "framework/scene3d/EmitterNode.h"

#include "framework/scene3d/SceneRead.h"
#include "platform/FileStream.h"

bool EmitterNode::read(FileStream& stream) {
    release();
    if (!TransformNode::read(stream)) return false;
    effectName.read(&stream);
    scale = SceneRead::readFixed(stream);
    if (effectName.text() == nullptr || !definition.load(effectName.text(), scale)) {
        release();
        return false;
    }
    emitter.start(resourceCache, &definition, 0, 0);
    emitter.trigger(Vec3{});
    return true;
}

void EmitterNode::release() {
    scale = Fixed{};
    effectName.clear();
    emitter.stop();
    definition.unload();
}
