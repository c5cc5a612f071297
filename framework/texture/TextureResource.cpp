/*
 * Turns a picture file into a device texture: load picks a source by name, decodes it into a
 * temporary surface, then uploads that surface. The surface lives only within load, while the
 * texture stays with the object until the next load or its destruction.
 */
#include "framework/texture/TextureResource.h"

#include <cstring>

#include "framework/core/FileHelpers.h"
#include "framework/core/RenderPresets.h"
#include "framework/texture/ImageName.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/ImageLoader.h"
#include "platform/StringUtil.h"
#include "platform/Surface.h"

TextureResource::~TextureResource() { destroyTexture(); }

void TextureResource::destroyTexture() {
    DeviceTexture::destroy(m_texture);
    // Cleared because load can return before it makes a new texture, and the next destroyTexture
    // would then destroy the old one twice.
    m_texture = nullptr;
}

bool TextureResource::load(const char* fileName) {
    destroyTexture();
    // A length equal to kImageNameBytes is refused too, because the terminator needs a byte.
    if (fileName == nullptr || StringUtil::length(fileName) >= kImageNameBytes) return false;

    char xft[kImageNameBytes];
    if (!replaceExtension(xft, sizeof xft, fileName, ".xft")) return false;

    Surface* surface = nullptr;
    if (fileExists(xft)) {
        surface = ImageLoader::loadSurface(xft, kPixelFormatArgb8888);
    } else if (std::strstr(fileName, ".tga") != nullptr || std::strstr(fileName, ".png") != nullptr) {
        // These formats carry their own alpha, so they get no colour key.
        surface = ImageLoader::loadSurface(fileName, kPixelFormatArgb8888);
    } else {
        const bool wide = std::strstr(fileName, "[32bit]") != nullptr;
        surface = ImageLoader::loadSurface(fileName, wide ? kPixelFormatArgb8888 : kPixelFormatDefault);
        if (surface != nullptr) {
            // The key goes onto the surface before the upload below hands the surface to the
            // device.
            surface->setColorKeyMode(getColorKeyEnabled());
            surface->setColorKey(getColorKey());
        }
    }
    if (surface == nullptr) return false;

    if (Device3D* device = Device3D::current()) m_texture = device->textureFromSurface(surface, 0);
    heapDelete(surface);

    char shortName[kImageNameBytes];
    stripDirectory(shortName, sizeof shortName, fileName);
    setName(shortName);
    return true;
}
