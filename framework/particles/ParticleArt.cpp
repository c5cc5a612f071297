#include "framework/particles/ParticleArt.h"

#include "framework/texture/Image2D.h"
#include "framework/texture/TextureResource.h"
#include "platform/EngineHeap.h"

namespace {

// Shared textures (3D particles) and 2D images (2D particles) of the texture module. A
// resource of another kind under a picture's name draws nothing rather than being taken for
// one.
class TextureParticleArt final : public ParticleArt {
public:
    NamedResource* create(const char* fileName, bool image2D) const override {
        if (image2D) {
            Image2D* image = heapNew<Image2D>();
            if (image != nullptr) image->load(fileName);   // a failed load still gives the resource
            return image;
        }
        TextureResource* texture = heapNew<TextureResource>();
        if (texture != nullptr) texture->load(fileName);
        return texture;
    }
    DeviceTexture* deviceTexture(NamedResource* picture) const override {
        auto* texture = dynamic_cast<TextureResource*>(picture);
        return texture != nullptr ? texture->texture() : nullptr;
    }
    Sprite2D* sprite(NamedResource* picture) const override {
        auto* image = dynamic_cast<Image2D*>(picture);
        return image != nullptr ? image->sprite() : nullptr;
    }
};

const TextureParticleArt s_textureArt;

}  // namespace

const ParticleArt* defaultParticleArt() { return &s_textureArt; }
