#pragma once

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"

// The menus reach into their scenes' layers by name, and a scene may lack any layer (a missing
// or damaged file, or data of another version): each such touch goes through here, so an
// absent layer means the action simply does not happen. Returns whether the layer was found.
template <typename Action>
bool withLayer(const SpriteScene& scene, const char* name, Action&& action) {
    SpriteLayer* layer = scene.findLayer(name);
    if (layer == nullptr) return false;
    action(*layer);
    return true;
}
