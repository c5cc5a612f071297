#pragma once

#include "framework/core/NamedResource.h"

class DeviceTexture;

// A texture of the 3D device shared by name through a ResourceManager (materials, particles,
// sprite lists). Made with heapNew; the manager that holds it deletes it.
class TextureResource final : public NamedResource {
public:
    TextureResource() = default;
    ~TextureResource() override;

    // Loads the picture of fileName onto Device3D::current(), after deleting any texture held
    // before. A prepared ".xft" file of the same name without its extension is read instead
    // when there is one, as 32-bit. Otherwise a ".tga" or ".png" name is read as 32-bit, and
    // any other as 32-bit when "[32bit]" stands in the name, else in the loader's default
    // format; those get the process-wide colour key (RenderPresets.h). The resource is named
    // fileName after its last '/'.
    // Returns false when no picture loads, or the name is null or longer than
    // kImageNameBytes - 1 characters; there is no texture then and the name is unchanged.
    // Without a device, or when the device cannot make the texture, it returns true with no
    // texture: the resource draws untextured.
    bool load(const char* fileName);

    // Null while nothing is loaded.
    DeviceTexture* texture() const { return m_texture; }

private:
    void destroyTexture();

    DeviceTexture* m_texture = nullptr;   // owned
};
