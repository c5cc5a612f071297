#include "framework/particles/ParticleArt.h"

namespace {

// Makes no pictures, so only pictures a resource manager already holds are used, and they
// draw nothing.
// TODO(issue 5): bind TextureResource and Image2D once the texture module exists.
class NoParticleArt final : public ParticleArt {
public:
    NamedResource* create(const char*, bool) const override { return nullptr; }
    DeviceTexture* deviceTexture(NamedResource*) const override { return nullptr; }
    Sprite2D* sprite(NamedResource*) const override { return nullptr; }
};

const NoParticleArt s_noArt;

}  // namespace

const ParticleArt* defaultParticleArt() { return &s_noArt; }
