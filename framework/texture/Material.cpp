/*
 * Fills a material from a scene stream and keeps its name registered in the name index for as long
 * as it holds it. attach must come first, since read refuses to run without the managers. read and
 * detach both go through release, which undoes the registration and returns the textures, so a
 * material can be read again.
 */
#include "framework/texture/Material.h"

#include "framework/core/ResourceManager.h"
#include "platform/FileStream.h"

bool Material::attach(ResourceManager* nameIndex, ResourceManager* cache) {
    if (m_attached || nameIndex == nullptr) return false;
    m_nameIndex = nameIndex;
    m_cache = cache;
    m_attached = true;
    for (TextureList& layer : m_layers) layer.init(cache != nullptr ? cache : nameIndex);
    return true;
}

bool Material::detach() {
    if (!m_attached) return false;
    // Must run while m_nameIndex is still set, or the name would stay registered.
    release();
    for (TextureList& layer : m_layers) layer.detach();
    m_nameIndex = nullptr;
    m_cache = nullptr;
    m_attached = false;
    return true;
}

bool Material::release() {
    for (std::uint32_t& word : m_keptWords) word = 0;
    m_keptByte = 255;
    // The name is the key to unregister, so it is cleared only afterwards.
    if (m_nameIndex != nullptr && m_name.text() != nullptr) m_nameIndex->unregisterIndex(m_name.text());
    m_name.clear();
    for (TextureList& layer : m_layers) layer.releaseAll();
    return true;
}

bool Material::read(FileStream* stream, const char* textureDirectory, std::int32_t index) {
    if (!m_attached || stream == nullptr || textureDirectory == nullptr) return false;
    release();

    ShortString fileName;
    bool complete = fileName.read(stream) != 0;
    fileName.toLower();
    m_name = ShortString("%Material%").concat(fileName);
    // Registered before the rest is read, so a record cut short stays findable until release.
    m_nameIndex->registerIndex(m_name.text(), index);

    // Each read checks first: a short read gives 0 and would hide the end of the stream.
    complete = complete && !stream->atEnd();
    m_keptByte = stream->readU8();
    for (std::uint32_t& word : m_keptWords) {
        complete = complete && !stream->atEnd();
        word = stream->readU32();
    }
    complete = complete && !stream->atEnd();
    const std::uint8_t layerCount = stream->readU8();

    // Runs over the stored count, not kLayerCount: with 3 names the third is still consumed,
    // leaving the stream at the end of the record.
    for (std::uint8_t i = 0; i < layerCount && complete; ++i) {
        ShortString layerName;
        if (layerName.read(stream) == 0) {
            complete = false;
            break;
        }
        if (i >= kLayerCount || layerName.length() == 0) continue;
        layerName.toLower();
        m_layers[i].reload(layerName.text(), textureDirectory);
    }
    return complete;
}

DeviceTexture* Material::texture(std::uint8_t layer) const {
    return layer < kLayerCount ? m_layers[layer].texture(TextureList::kCurrentFrame) : nullptr;
}

TextureList* Material::layer(std::uint8_t layer) {
    return layer < kLayerCount ? &m_layers[layer] : nullptr;
}
