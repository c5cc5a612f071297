#pragma once

#include <cstdint>

class DeviceTexture;
class FileStream;
class Material;
class ResourceManager;

// The material table of a 3D scene as the scene, its meshes and the animations use it: each
// record read from the file, the texture a mesh draws with, and the texture-list frames the
// material tracks step through. A table is made with heapNew and deleted with heapDelete by the
// scene, while the scene's name index still exists (the table gives back its names and
// textures there).
//
// Scenes use the table of Materials (makeMaterialArrayTable); tests put their own behind it to
// give meshes textures and layers frames without image files.
class MaterialTable {
public:
    virtual ~MaterialTable() = default;

    // Makes count empty materials whose names go to nameIndex and whose textures are shared
    // through cache, or through nameIndex when cache is null. Returns false when memory runs out.
    virtual bool create(std::uint16_t count, ResourceManager* nameIndex, ResourceManager* cache) = 0;
    // Reads the record of material index: STR name (registered lower-cased as "%Material%" +
    // name with the index), U8 and 4 x U32 kept values, U8 layer count and that many STR layer
    // file names. Returns false for an index out of range or a null directory; the record's
    // bytes are consumed whenever the index is in range.
    virtual bool read(FileStream& stream, const char* textureDirectory, std::uint16_t index) = 0;
    virtual std::uint16_t count() const = 0;
    // The device texture of the current frame of a layer (0 or 1), or null: no such material or
    // layer, or no texture.
    virtual DeviceTexture* texture(std::uint16_t index, std::uint8_t layer) const = 0;
    // The number of frames of a layer; 0 when there is no such material or layer.
    virtual std::int32_t frameCount(std::uint16_t index, std::uint8_t layer) const = 0;
    // Makes frame the current frame of a layer (no range check, as the texture lists do).
    // Nothing for a material or layer out of range.
    virtual void setFrame(std::uint16_t index, std::uint8_t layer, std::uint8_t frame) = 0;
    // The current frame of a layer; 0 when there is no such material or layer.
    virtual std::uint8_t frame(std::uint16_t index, std::uint8_t layer) const = 0;
    // The material itself, or null when the index is out of range or the table holds none.
    virtual Material* material(std::uint16_t index) = 0;
};

// Makes a scene's material table; null when memory runs out.
using MaterialTableMaker = MaterialTable* (*)();

// The table of Material objects (an array made with heapNewArray), each attached to the scene's name
// index and cache, read by Material::read.
MaterialTable* makeMaterialArrayTable();

inline constexpr const char* kMaterialPrefix = "%Material%";
