#include "framework/texture/TextureResource.h"

#include "framework/core/FileHelpers.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"

TextureResource::~TextureResource() { DeviceTexture::destroy(m_texture); }

bool TextureResource::load(const char* fileName) {
    DeviceTexture::destroy(m_texture);
    m_texture = nullptr;
    Surface* surface = ImageLoader::loadSurface(fileName, 4);
    if (surface == nullptr) return false;
    if (Device3D* device = Device3D::current()) m_texture = device->textureFromSurface(surface, 0);
    delete surface;
    char name[64];
    stripDirectory(name, sizeof name, fileName);
    setName(name);
    return true;
}
