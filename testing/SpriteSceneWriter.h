#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds the bytes of ".fls" sprite-animation scenes and the text of their sprite lists, for
// tests and the sample data. Fields are written as the reader expects them: little-endian,
// floats as IEEE singles, names in 33-byte fields (a name of 33 characters or more fills the
// field without a terminator, which hostile-input tests use).
//
//     FlsLayer layer{"logo_00", "logo"};
//     layer.animations.push_back(FlsAnimation::simple("INTRO", 10, {FlsKey::at(0, 10, 20)}));
//     folder.write("data/logo.fls", SpriteSceneWriter::write(9, {layer}));
//     folder.write("data/logo.txt", SpriteListWriter().sprite("logo", "logo.png", 0, 0, 64, 32).text());

struct FlsKey {
    float time = 0, x = 0, y = 0;
    float pivotX = 0, pivotY = 0;
    float scaleX = 1, scaleY = 1;
    float pivotRotation = 0, centreRotation = 0;
    std::int32_t frame = 0;
    float alpha = 1;
    float red = 1, green = 1, blue = 1;
    float hue = 0, lightness = 1, saturation = 0;
    std::int32_t trailOn = 0, trailInterval = 0;
    float fadeRate = 0;
    std::int32_t trailLength = 0;

    // An opaque white key at time, placed at (x, y).
    static FlsKey at(float time, float x = 0, float y = 0) {
        FlsKey k;
        k.time = time;
        k.x = x;
        k.y = y;
        return k;
    }
};

struct FlsAnimation {
    std::string name;
    std::int32_t retrigger = 0, length = 0, loop = 0, backAndForth = 0, reverse = 0, followUp = 0;
    std::string followUpName;
    std::vector<FlsKey> keys;

    static FlsAnimation simple(const std::string& name, std::int32_t length, std::vector<FlsKey> keys) {
        FlsAnimation a;
        a.name = name;
        a.length = length;
        a.keys = std::move(keys);
        return a;
    }
};

struct FlsLayer {
    std::string name;
    std::string spriteName;
    std::uint32_t blendMode = 4;   // written only from version 9
    std::vector<FlsAnimation> animations;
    std::int32_t unused[3] = {0, 0, 0};
};

namespace SpriteSceneWriter {
// The whole file. Versions below 9 have no blend-mode field.
std::string write(std::int32_t version, const std::vector<FlsLayer>& layers);
// The pieces, for building damaged files.
std::string layerRecord(std::int32_t version, const FlsLayer& layer);
std::string animationRecord(const FlsAnimation& animation);
std::string keyRecord(const FlsKey& key);
std::string nameField(const std::string& name);
std::string i32(std::int32_t value);
std::string f32(float value);
}  // namespace SpriteSceneWriter

// A sprite list: one line per sprite, "name image left top right bottom".
class SpriteListWriter {
public:
    SpriteListWriter& sprite(const std::string& name, const std::string& image, std::int32_t left, std::int32_t top,
                             std::int32_t right, std::int32_t bottom);
    // Any other line as it stands (comments, short lines).
    SpriteListWriter& line(const std::string& text);
    // The file's text, every line ending in LF.
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};
