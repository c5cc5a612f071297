/*
 * Keeps a scene's materials in one heap array and checks the index on every lookup, so an index at
 * or past m_count gives null, 0, false or no effect. create has to run before read, since it makes
 * the array and attaches each material to the name index and cache. The frame calls go through
 * layerOf and also accept a null layer from it.
 */
#include "framework/scene3d/MaterialTable.h"

#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "platform/EngineHeap.h"

namespace {

class MaterialArrayTable final : public MaterialTable {
public:
    // Each material detaches as it goes: its name leaves the name index and its textures go back.
    ~MaterialArrayTable() override { heapDeleteArray(m_materials); }

    bool create(std::uint16_t count, ResourceManager* nameIndex, ResourceManager* cache) override {
        // An empty table counts as success: with m_count at 0, every index is out of range.
        if (count == 0) return true;
        m_materials = heapNewArray<Material>(count);
        if (m_materials == nullptr) return false;
        // Set after the allocation, so a failed create still reports no materials.
        m_count = count;
        for (std::uint16_t i = 0; i < count; ++i) m_materials[i].attach(nameIndex, cache);
        return true;
    }
    bool read(FileStream& stream, const char* textureDirectory, std::uint16_t index) override {
        // The range check comes first, so a bad index leaves the stream where it was.
        return index < m_count && m_materials[index].read(&stream, textureDirectory, index);
    }
    std::uint16_t count() const override { return m_count; }
    DeviceTexture* texture(std::uint16_t index, std::uint8_t layer) const override {
        return index < m_count ? m_materials[index].texture(layer) : nullptr;
    }
    std::int32_t frameCount(std::uint16_t index, std::uint8_t layer) const override {
        const TextureList* list = layerOf(index, layer);
        return list != nullptr ? list->frameCount() : 0;
    }
    void setFrame(std::uint16_t index, std::uint8_t layer, std::uint8_t frame) override {
        if (TextureList* list = layerOf(index, layer)) list->setFrame(frame);
    }
    std::uint8_t frame(std::uint16_t index, std::uint8_t layer) const override {
        const TextureList* list = layerOf(index, layer);
        return list != nullptr ? list->currentFrame() : 0;
    }
    Material* material(std::uint16_t index) override { return index < m_count ? &m_materials[index] : nullptr; }

private:
    TextureList* layerOf(std::uint16_t index, std::uint8_t layer) const {
        return index < m_count ? m_materials[index].layer(layer) : nullptr;
    }

    Material* m_materials = nullptr;   // heapNewArray of m_count
    std::uint16_t m_count = 0;
};

}  // namespace

MaterialTable* makeMaterialArrayTable() { return heapNew<MaterialArrayTable>(); }
