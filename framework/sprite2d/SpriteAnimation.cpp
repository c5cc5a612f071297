/*
 * Loads one animation record, header first and then its keys, and releases the keys again. The key
 * array and its count change together, so a null array goes with a count of 0.
 */
#include "framework/sprite2d/SpriteAnimation.h"

#include "platform/EngineHeap.h"

bool SpriteAnimation::read(SpriteFileReader& reader) {
    // Frees the keys of an earlier read, which the new array would otherwise leak.
    clearKeys();
    std::int32_t count = 0;
    if (!reader.readName(name) || !reader.readI32(retrigger) || !reader.readI32(length) || !reader.readI32(loop) ||
        !reader.readI32(backAndForth) || !reader.readI32(reverse) || !reader.readI32(followUp) ||
        !reader.readName(followUpName) || !reader.readI32(count))
        return false;
    // Checked before allocating: a hostile count must not reserve memory the file cannot fill.
    if (!reader.canHold(count, SpriteKeyframe::kFileBytes)) return false;
    // An animation without keys is valid and needs no array.
    if (count == 0) return true;
    keys = heapNewArray<SpriteKeyframe>(static_cast<std::size_t>(count));
    if (keys == nullptr) return false;
    keyCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!keys[i].read(reader)) {
            // One bad key drops them all, though the header fields already read stay.
            clearKeys();
            return false;
        }
    }
    return true;
}

void SpriteAnimation::clearKeys() {
    heapDeleteArray(keys);
    keys = nullptr;
    keyCount = 0;
}
