#include "framework/texture/TextureList.h"

#include <cstring>

#include "framework/core/FileHelpers.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/TokenReader.h"
#include "framework/texture/TextureResource.h"
#include "platform/EngineHeap.h"
#include "platform/StringUtil.h"

void TextureList::init(ResourceManager* cache) {
    // Frames taken from another cache must go back to that one.
    releaseAll();
    m_cache = cache;
    m_attached = true;
}

void TextureList::detach() {
    releaseAll();
    m_cache = nullptr;
    m_attached = false;
}

void TextureList::releaseAll() {
    for (std::uint8_t i = 0; i < m_frameCount; ++i) {
        if (m_cache != nullptr) m_cache->releaseResource(m_frames[i]);
        m_frames[i] = nullptr;
    }
    m_frameCount = 0;
}

bool TextureList::reload(const char* fileName, const char* directory) {
    releaseAll();
    return add(fileName, directory);
}

bool TextureList::add(const char* fileName, const char* directory) {
    if (m_cache == nullptr || fileName == nullptr) return false;
    int listsLeft = kMaxListsPerAdd;
    return addName(fileName, directory, 0, listsLeft);
}

bool TextureList::addName(const char* fileName, const char* directory, int depth, int& listsLeft) {
    if (m_frameCount >= kMaxFrames || fileName[0] == '\0') return false;
    char path[kPathBytes];
    const std::size_t directoryLength = StringUtil::length(directory);
    const std::size_t nameLength = StringUtil::length(fileName);
    if (directoryLength + nameLength >= sizeof path) return false;
    StringUtil::format(path, sizeof path, "%s%s", directory != nullptr ? directory : "", fileName);

    if (std::strstr(fileName, ".ifl") != nullptr) return addList(path, directory, depth, listsLeft);
    return addPicture(fileName, path);
}

bool TextureList::addList(const char* path, const char* directory, int depth, int& listsLeft) {
    if (depth >= kMaxListDepth || listsLeft <= 0) return false;
    --listsLeft;
    TokenReader reader;
    if (!reader.open(path)) return false;
    bool added = false;
    // A token one byte longer than a path can hold makes the path too long, so a cut token is
    // refused rather than taken for another name.
    char token[kPathBytes + 1];
    while (m_frameCount < kMaxFrames && reader.readLine() >= 0) {
        if (reader.nextToken(token, sizeof token) < 0) continue;
        if (addName(token, directory, depth + 1, listsLeft)) added = true;
    }
    reader.close();
    return added;
}

bool TextureList::addPicture(const char* fileName, const char* path) {
    // The cache knows a texture by its file name alone, which is also the name it loads under,
    // so the same picture is found whatever directory it was named with.
    char key[kPathBytes];
    stripDirectory(key, sizeof key, fileName);

    TextureResource* texture = nullptr;
    if (NamedResource* cached = m_cache->acquire(key)) {
        texture = dynamic_cast<TextureResource*>(cached);
        if (texture == nullptr) {
            // Something else (a sprite, a sound) holds the name; it is no texture of ours.
            m_cache->releaseResource(cached);
            return false;
        }
    } else {
        texture = heapNew<TextureResource>();
        if (texture == nullptr) return false;
        // The stored name must be the key even when the directory was not '/'-terminated.
        if (!texture->load(path) || !texture->setName(key) || !m_cache->add(texture)) {
            heapDelete(texture);
            return false;
        }
    }
    m_frames[m_frameCount++] = texture;
    return true;
}

DeviceTexture* TextureList::texture(std::uint8_t frameIndex) const {
    const TextureResource* resource = frame(frameIndex == kCurrentFrame ? m_currentFrame : frameIndex);
    return resource != nullptr ? resource->texture() : nullptr;
}

TextureResource* TextureList::frame(std::uint8_t frameIndex) const {
    return frameIndex < m_frameCount ? m_frames[frameIndex] : nullptr;
}
