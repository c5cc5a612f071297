/*
 * Reads a text list line by line and files a texture and a sprite for each line in the resource
 * manager; unloading reads the same list again and releases by name. Nothing about the list is
 * remembered in between, so the file must still be there, with the same lines, when it is
 * unloaded. Both directions use the same line reader and therefore skip the same short lines.
 */
#include "framework/sprite2d/SpriteList.h"

#include <cstdint>
#include <cstring>

#include "framework/core/ResourceManager.h"
#include "framework/core/TokenReader.h"
#include "framework/texture/ImageName.h"
#include "framework/texture/Sprite.h"
#include "framework/texture/TextureResource.h"
#include "platform/EngineHeap.h"
#include "platform/StringUtil.h"

namespace {

constexpr std::size_t kTokenBytes = 64;   // 63 characters and the terminator

struct ListLine {
    char sprite[kTokenBytes] = {};
    char image[kTokenBytes] = {};
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Reads the tokens of the current line. False when it has fewer than six.
bool readLine(TokenReader& reader, ListLine& line) {
    char numbers[4][kTokenBytes];
    // The names are written straight into line, so a short line can leave it half replaced;
    // callers must not use it after false.
    if (reader.nextToken(line.sprite, kTokenBytes) < 0 || reader.nextToken(line.image, kTokenBytes) < 0) return false;
    for (auto& number : numbers)
        if (reader.nextToken(number, kTokenBytes) < 0) return false;
    line.left = StringUtil::toInt(numbers[0]);
    line.top = StringUtil::toInt(numbers[1]);
    line.right = StringUtil::toInt(numbers[2]);
    line.bottom = StringUtil::toInt(numbers[3]);
    return true;
}

// Turns two edges into a size with the far edge excluded: left 32 and right 96 give 64. The
// difference of two 32-bit values may not fit in 32 bits, so it is taken in 64 and capped.
std::int32_t extent(std::int32_t from, std::int32_t to) {
    const std::int64_t d = std::int64_t{to} - from;
    if (d > INT32_MAX) return INT32_MAX;
    if (d < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(d);
}

// Registers the line's texture and sprite. False only when the heap refused one.
bool registerLine(const ListLine& line, ResourceManager& resources) {
    // The lookup uses the image token, not the file name found for it, so lines with the same
    // token share one texture.
    NamedResource* image = resources.find(line.image);
    if (image == nullptr) {
        char fileName[kImageNameBytes];
        findImageFile(fileName, sizeof fileName, line.image);
        auto* texture = heapNew<TextureResource>();
        if (texture == nullptr) return false;
        // A failed image load still gives the texture resource: its sprites draw untextured.
        texture->load(fileName);
        // Until the manager accepts the texture it belongs to this function and is freed here on
        // failure.
        if (!texture->setName(line.image) || !resources.add(texture)) {
            heapDelete(texture);
            return false;
        }
        image = texture;
    }
    // A known sprite name keeps its first rectangle. The line's image has been registered by now
    // all the same.
    if (resources.find(line.sprite) != nullptr) return true;
    // An image token that names a sprite is no texture: such a sprite draws untextured.
    auto* texture = dynamic_cast<TextureResource*>(image);
    auto* sprite = heapNew<Sprite>();
    if (sprite == nullptr) return false;
    const ScreenRect rect{line.left, line.top, extent(line.left, line.right), extent(line.top, line.bottom)};
    sprite->set(line.sprite, texture != nullptr ? texture->texture() : nullptr, rect);
    if (!resources.add(sprite)) {
        heapDelete(sprite);
        return false;
    }
    return true;
}

}  // namespace

namespace SpriteList {

bool load(const char* listName, ResourceManager* resources) {
    if (resources == nullptr || !resources->isInitialised()) return false;
    TokenReader reader;
    if (!reader.open(listName)) return false;
    ListLine line;
    while (reader.readLine() >= 0) {
        if (!readLine(reader, line)) continue;
        if (!registerLine(line, *resources)) {
            // unload opens the same list with a reader of its own, so this one is closed first.
            reader.close();
            unload(listName, resources);
            return false;
        }
    }
    return true;
}

void unload(const char* listName, ResourceManager* resources) {
    if (resources == nullptr) return;
    TokenReader reader;
    if (!reader.open(listName)) return;
    ListLine line;
    while (reader.readLine() >= 0) {
        if (!readLine(reader, line)) continue;
        // Releases go line by line: an image that ten lines cut sprites from is released ten
        // times.
        resources->release(line.image);
        resources->release(line.sprite);
    }
}

}  // namespace SpriteList
