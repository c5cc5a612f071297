/*
 * Loads a picture file into a sprite of the current 2D layer, replacing the one held. The old
 * sprite goes first, so every failed load leaves none. The resource name is set last, once the
 * sprite exists.
 */
#include "framework/texture/Image2D.h"

#include "framework/core/FileHelpers.h"
#include "framework/texture/ImageName.h"
#include "platform/Graphics2D.h"
#include "platform/ImageLoader.h"
#include "platform/Sprite2D.h"
#include "platform/StringUtil.h"
#include "platform/Surface.h"

Image2D::~Image2D() { destroySprite(); }

void Image2D::destroySprite() {
    heapDelete(m_sprite);
    m_sprite = nullptr;
}

bool Image2D::load(const char* fileName) {
    destroySprite();
    if (fileName == nullptr || StringUtil::length(fileName) >= kImageNameBytes) return false;

    char work[kImageNameBytes];
    if (!findImageFile(work, sizeof work, fileName)) return false;
    const std::size_t length = StringUtil::length(work);
    // The found name is already lower-cased, so an exact compare is enough.
    const bool pcx = length >= 4 && StringUtil::compare(work + length - 4, ".pcx") == 0;

    Surface* surface = ImageLoader::loadSurface(work, pcx ? kPixelFormatDefault : kPixelFormatArgb8888);
    if (surface == nullptr) return false;
    if (pcx) {
        surface->setColorKeyMode(1);
        surface->setColorKey(kPcxColorKey);
    }
    m_sprite = Graphics2D::current()->createSprite(surface, kSpriteFlags);
    if (m_sprite == nullptr) {
        // The layer did not take the surface over.
        heapDelete(surface);
        return false;
    }

    char shortName[kImageNameBytes];
    // Taken from fileName, not work: "art/Ball.TGA" is named "Ball.TGA" even when "art/ball.pcx"
    // was read.
    stripDirectory(shortName, sizeof shortName, fileName);
    setName(shortName);
    return true;
}
