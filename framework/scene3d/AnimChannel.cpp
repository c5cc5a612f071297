/*
 * Reads the stored bodies of material tracks and node channels. Each read first resets what an
 * earlier one left, then takes its fields in file order, because the next record starts where this
 * one ends. The name, index and binding belong to the caller and are not touched.
 */
#include "framework/scene3d/AnimChannel.h"

#include "framework/scene3d/SceneRead.h"
#include "framework/scene3d/TransformNode.h"
#include "platform/FileStream.h"

bool MaterialTrack::read(FileStream& stream, std::uint8_t) {
    reset();
    const std::uint8_t count = stream.readU8();
    for (std::uint8_t k = 0; k < count; ++k) {
        Entry e;
        e.layer = stream.readU8();
        e.rate = SceneRead::readFixed(stream);
        e.startFrame = stream.readU32();
        // With a count of 1, entry 1 keeps the rate 0 and start frame 0 from reset, so
        // Animation3D::apply holds layer 1 at frame 0.
        if (k < 2) entries[k] = e;
    }
    return true;
}

void MaterialTrack::reset() { entries[0] = entries[1] = Entry{}; }

void NodeChannel::clear() {
    scale.clear();
    rotation.clear();
    position.clear();
}

bool NodeChannel::read(FileStream& stream, std::uint8_t keyStep) {
    clear();
    // The results go into locals because a chain of && would stop reading at the first refused
    // track.
    const bool scaleRead = scale.read(stream);
    const bool rotationRead = rotation.read(stream);
    const bool positionRead = position.read(stream);
    scale.setStep(keyStep);
    rotation.setStep(keyStep);
    position.setStep(keyStep);
    return scaleRead && rotationRead && positionRead;
}

void PosedNodeChannel::clear() {
    NodeChannel::clear();
    restTransform.reset();
    // Zero until binding fills it in; applyChannel then adds position keys unscaled.
    restDistance = Fixed{};
    zeroRest = false;
}

bool PosedNodeChannel::read(FileStream& stream, std::uint8_t keyStep) {
    clear();
    const Fixed s = SceneRead::readFixed(stream);
    restTransform.scale = {s, s, s};
    const bool scaleRead = scale.read(stream);
    restTransform.rotation = SceneRead::readQuaternion(stream);
    const bool rotationRead = rotation.read(stream);
    restTransform.position = SceneRead::readVec3(stream);
    zeroRest = lengthOf(restTransform.position).raw == 0;
    const bool positionRead = position.read(stream);
    scale.setStep(keyStep);
    rotation.setStep(keyStep);
    position.setStep(keyStep);
    return scaleRead && rotationRead && positionRead;
}
