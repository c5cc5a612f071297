#pragma once

#include "framework/core/ShortString.h"
#include "framework/math/Fixed.h"
#include "framework/particles/ParticleDef.h"
#include "framework/particles/ParticleEmitter.h"
#include "framework/scene3d/TransformNode.h"

// A node that runs a particle effect where it stands: the effect is loaded and started when the
// node is read, moved to the node's world position by Scene3D::updateEmitters and drawn after
// the scene's meshes.
class EmitterNode final : public TransformNode {
public:
    EmitterNode() { m_typeId = NodeType::kEmitter; }
    ~EmitterNode() override { release(); }

    // The transform part, STR effect file name and F32 scale; loads the effect at that scale,
    // starts the emitter on the node's resource cache and triggers it at the origin. Returns
    // false when the effect does not load (the node is released then).
    bool read(FileStream& stream) override;
    // Scale 0, no effect name, the emitter stopped and the definition unloaded.
    virtual void release();

    Fixed scale;
    ShortString effectName;
    ParticleEmitter emitter;
    ParticleDef definition;
};
