/*
 * Binds a name to a texture rectangle; only the name can fail.
 */
#include "framework/texture/Sprite.h"

bool Sprite::set(const char* name, DeviceTexture* texture, const ScreenRect& rect) {
    m_texture = texture;
    m_rect = rect;
    return setName(name);
}
