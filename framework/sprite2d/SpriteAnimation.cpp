#include "framework/sprite2d/SpriteAnimation.h"

#include <new>

#include "platform/EngineHeap.h"

bool SpriteAnimation::read(SpriteFileReader& reader) {
    clearKeys();
    std::int32_t count = 0;
    if (!reader.readName(name) || !reader.readI32(retrigger) || !reader.readI32(length) || !reader.readI32(loop) ||
        !reader.readI32(backAndForth) || !reader.readI32(reverse) || !reader.readI32(followUp) ||
        !reader.readName(followUpName) || !reader.readI32(count))
        return false;
    // Checked before allocating: a hostile count must not reserve memory the file cannot fill.
    if (!reader.canHold(count, SpriteKeyframe::kFileBytes)) return false;
    if (count == 0) return true;
    void* block = EngineHeap::allocate(sizeof(SpriteKeyframe) * static_cast<std::size_t>(count));
    if (block == nullptr) return false;
    keys = static_cast<SpriteKeyframe*>(block);
    for (std::int32_t i = 0; i < count; ++i) new (&keys[i]) SpriteKeyframe();
    keyCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!keys[i].read(reader)) {
            clearKeys();
            return false;
        }
    }
    return true;
}

void SpriteAnimation::clearKeys() {
    // Keyframes are trivially destructible: the block goes back as it is.
    EngineHeap::release(keys);
    keys = nullptr;
    keyCount = 0;
}
