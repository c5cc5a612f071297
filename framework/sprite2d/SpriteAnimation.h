#pragma once

#include <cstdint>

#include "framework/sprite2d/SpriteFileReader.h"
#include "framework/sprite2d/SpriteKeyframe.h"

// A named animation of one layer: keys in ascending time (the first at 0) and the rules for
// its ends. Owned by its layer; the keys live on the engine heap.
struct SpriteAnimation {
    // The smallest record in a file: the header fields without any key.
    static constexpr std::int32_t kMinFileBytes = 94;

    char name[kSpriteNameBytes] = {};
    std::int32_t retrigger = 0;      // playing it again while it is current restarts it
    std::int32_t length = 0;         // frames
    std::int32_t loop = 0;
    std::int32_t backAndForth = 0;
    std::int32_t reverse = 0;        // starts at the end and runs backward
    std::int32_t followUp = 0;
    // What the whole scene plays when this one stops (with followUp set and a name given).
    char followUpName[kSpriteNameBytes] = {};
    std::int32_t keyCount = 0;
    SpriteKeyframe* keys = nullptr;

    SpriteAnimation() = default;
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;
    ~SpriteAnimation() { clearKeys(); }

    // Reads the record and its keys. A key count the rest of the file cannot hold, a short
    // read or a refused allocation returns false with no keys.
    bool read(SpriteFileReader& reader);
    void clearKeys();
};
