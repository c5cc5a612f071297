#include "framework/scene3d/MaterialTable.h"

#include <cstring>
#include <new>

#include "framework/core/ResourceManager.h"
#include "framework/core/ShortString.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

bool materialIndexName(char* out, std::uint32_t outSize, const char* name) {
    if (out == nullptr || outSize == 0) return false;
    out[0] = '\0';
    const std::size_t prefix = std::strlen(kMaterialPrefix);
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (prefix + length + 1 > outSize) return false;
    std::memcpy(out, kMaterialPrefix, prefix);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[i];
        out[prefix + i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[prefix + length] = '\0';
    return true;
}

namespace {

class NamesOnlyMaterialTable final : public MaterialTable {
public:
    ~NamesOnlyMaterialTable() override {
        if (m_names != nullptr && m_nameIndex != nullptr)
            for (std::uint16_t i = 0; i < m_count; ++i)
                if (m_names[i].text() != nullptr) m_nameIndex->unregisterIndex(m_names[i].text());
        delete[] m_names;
        delete[] m_frames;
    }

    bool create(std::uint16_t count, ResourceManager* nameIndex, ResourceManager*) override {
        m_nameIndex = nameIndex;
        if (count == 0) return true;
        m_names = new (std::nothrow) ShortString[count];
        m_frames = new (std::nothrow) std::uint8_t[2u * count]();
        if (m_names == nullptr || m_frames == nullptr) return false;
        m_count = count;
        return true;
    }

    bool read(FileStream& stream, const char* textureDirectory, std::uint16_t index) override {
        if (index >= m_count) return false;
        ShortString name;
        name.read(&stream);
        char indexName[ShortString::kMaxChars + 16];
        if (materialIndexName(indexName, sizeof indexName, name.text()) && name.text() != nullptr) {
            m_names[index].assign(indexName);
            if (m_nameIndex != nullptr) m_nameIndex->registerIndex(indexName, index);
        }
        stream.readU8();
        for (int i = 0; i < 4; ++i) stream.readU32();
        const std::uint8_t layers = stream.readU8();
        for (std::uint8_t i = 0; i < layers; ++i) {
            ShortString file;
            file.read(&stream);
        }
        return textureDirectory != nullptr;
    }

    std::uint16_t count() const override { return m_count; }
    DeviceTexture* texture(std::uint16_t, std::uint8_t) const override { return nullptr; }
    std::int32_t frameCount(std::uint16_t, std::uint8_t) const override { return 0; }
    void setFrame(std::uint16_t index, std::uint8_t layer, std::uint8_t frame) override {
        if (index < m_count && layer < 2) m_frames[2u * index + layer] = frame;
    }
    std::uint8_t frame(std::uint16_t index, std::uint8_t layer) const override {
        return index < m_count && layer < 2 ? m_frames[2u * index + layer] : 0;
    }

private:
    ResourceManager* m_nameIndex = nullptr;
    std::uint16_t m_count = 0;
    ShortString* m_names = nullptr;     // the registered names, to give back
    std::uint8_t* m_frames = nullptr;   // two current frames per material
};

}  // namespace

MaterialTable* makeNamesOnlyMaterialTable() { return heapNew<NamesOnlyMaterialTable>(); }
