#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/Painter.h"

// One scene's sprites packed into one power-of-two picture, and the sprite list that cuts
// them out again. Sprites keep a clear border so that the texture filter never mixes two.
class SpriteSheet {
public:
    // imageName is the list's image token, e.g. "title_art.png".
    explicit SpriteSheet(std::string imageName) : m_imageName(std::move(imageName)) {}

    void add(const std::string& spriteName, Canvas art);
    bool has(const std::string& spriteName) const;
    // The size of a sprite added before; 0 x 0 when there is none.
    std::int32_t width(const std::string& spriteName) const;
    std::int32_t height(const std::string& spriteName) const;

    // Places every sprite; the picture and the list text follow from it. Returns false when
    // the sprites do not fit 1024 x 1024.
    bool pack();
    const Canvas& image() const { return m_image; }
    // "name image left top right bottom", one line per sprite, in the order added.
    std::string listText() const;
    const std::string& imageName() const { return m_imageName; }
    std::vector<std::string> spriteNames() const;

private:
    struct Entry {
        std::string name;
        Canvas art;
        std::int32_t x = 0, y = 0;
    };
    const Entry* find(const std::string& spriteName) const;

    std::string m_imageName;
    std::vector<Entry> m_entries;
    Canvas m_image;
};
