#pragma once

#include "framework/core/NamedResource.h"

class DeviceTexture;

// A texture on the 3D device, shared by name through a ResourceManager.
class TextureResource : public NamedResource {
public:
    TextureResource() = default;
    ~TextureResource() override;

    // Loads the image file into a device texture (a previous one is deleted first) and names
    // the resource after the file without its folders. Returns false when no image could be
    // read; the resource then holds no texture. A device that makes no texture still gives
    // true, with no texture (drawn untextured).
    bool load(const char* fileName);

    // The device texture, or null.
    DeviceTexture* deviceTexture() const { return m_texture; }

private:
    DeviceTexture* m_texture = nullptr;
};
