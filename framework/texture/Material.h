#pragma once

#include <cstdint>

#include "framework/core/ShortString.h"
#include "framework/texture/TextureList.h"

class DeviceTexture;
class FileStream;
class ResourceManager;

// One entry of a 3D scene's material table: a name and two texture layers. The scene's name
// index maps the material's name, "%Material%" followed by its name from the file in lower
// case, to its index, which is how animations find it. Arrays of materials are made with
// heapNewArray<Material>(n).
class Material {
public:
    static constexpr std::uint8_t kLayerCount = 2;

    Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    virtual ~Material() { Material::detach(); }

    virtual bool isAttached() const { return m_attached; }
    // Keeps the scene's name index and the cache textures are shared through (null: the name
    // index is the cache too); neither is owned and both must outlive the material. Returns
    // false when already attached or nameIndex is null.
    virtual bool attach(ResourceManager* nameIndex, ResourceManager* cache);
    // release, then forgets both managers. Returns false when not attached.
    virtual bool detach();
    // Takes the name out of the name index, clears it and gives back every texture. Returns
    // true.
    virtual bool release();
    // Reads one material record after releasing what the material held: its name (registered
    // in the name index as index), four words and a byte that nothing uses, then a count of
    // layer file names, lower-cased and loaded in textureDirectory (names past the second are
    // read and dropped; an absent name leaves its layer empty). Returns false, reading
    // nothing, when not attached or stream or textureDirectory is null, and false when the
    // stream ends inside the record (what was read up to there stays).
    virtual bool read(FileStream* stream, const char* textureDirectory, std::int32_t index);
    // The device texture of the layer's current frame, or null for a layer above 1 or one
    // without it.
    virtual DeviceTexture* texture(std::uint8_t layer) const;
    // The layer, for setting its frame; null for a layer above 1.
    virtual TextureList* layer(std::uint8_t layer);

    // "%Material%name", or null while none is read.
    const char* name() const { return m_name.text(); }

private:
    bool m_attached = false;
    ShortString m_name;
    ResourceManager* m_nameIndex = nullptr;   // not owned
    ResourceManager* m_cache = nullptr;       // not owned
    TextureList m_layers[kLayerCount];
    // Stored with the material in the file and kept with it; nothing reads them.
    std::uint32_t m_keptWords[4] = {};
    std::uint8_t m_keptByte = 255;
};
