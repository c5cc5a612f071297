/*
 * Builds a scene by nesting records: the file holds layers, a layer its animations, an animation
 * its keys, with each count written just before the items it counts. Numbers all pass through i32,
 * and nothing is padded or aligned between fields. SpriteListWriter is separate and gathers plain
 * text lines.
 */
#include "testing/SpriteSceneWriter.h"

#include <bit>
#include <cstring>

namespace SpriteSceneWriter {

std::string i32(std::int32_t value) {
    // Unsigned, so the shifts carry no sign: -2 becomes FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

// Keeps the bit pattern instead of converting the value: 1.0 is 0x3F800000 and is written 00 00 80
// 3F.
std::string f32(float value) { return i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value))); }

std::string nameField(const std::string& name) {
    // Starting from zeros pads short names: "logo" is followed by 29 zero bytes. Longer names are
    // cut at 33.
    std::string out(33, '\0');
    std::memcpy(out.data(), name.data(), name.size() < 33 ? name.size() : 33);
    return out;
}

std::string keyRecord(const FlsKey& k) {
    // The order of the fields is the file layout. 21 fields of 4 bytes make a key 84 bytes long.
    std::string out;
    for (float f : {k.time, k.x, k.y, k.pivotX, k.pivotY, k.scaleX, k.scaleY, k.pivotRotation, k.centreRotation})
        out += f32(f);
    out += i32(k.frame);
    for (float f : {k.alpha, k.red, k.green, k.blue, k.hue, k.lightness, k.saturation}) out += f32(f);
    out += i32(k.trailOn);
    out += i32(k.trailInterval);
    out += f32(k.fadeRate);
    out += i32(k.trailLength);
    return out;
}

std::string animationRecord(const FlsAnimation& a) {
    std::string out = nameField(a.name);
    for (std::int32_t v : {a.retrigger, a.length, a.loop, a.backAndForth, a.reverse, a.followUp}) out += i32(v);
    out += nameField(a.followUpName);
    // Taken from the vector, so it agrees with the records that follow. An animation without keys
    // is 94 bytes.
    out += i32(static_cast<std::int32_t>(a.keys.size()));
    for (const FlsKey& k : a.keys) out += keyRecord(k);
    return out;
}

std::string layerRecord(std::int32_t version, const FlsLayer& layer) {
    std::string out = nameField(layer.name) + nameField(layer.spriteName);
    for (std::int32_t v : layer.unused) out += i32(v);
    // The field moves everything after it by 4 bytes, so a layer built on its own needs the
    // version its file header carries.
    if (version >= 9) out += i32(static_cast<std::int32_t>(layer.blendMode));
    out += i32(static_cast<std::int32_t>(layer.animations.size()));
    for (const FlsAnimation& a : layer.animations) out += animationRecord(a);
    return out;
}

std::string write(std::int32_t version, const std::vector<FlsLayer>& layers) {
    std::string out = i32(version) + i32(static_cast<std::int32_t>(layers.size()));
    for (const FlsLayer& layer : layers) out += layerRecord(version, layer);
    return out;
}

}  // namespace SpriteSceneWriter

SpriteListWriter& SpriteListWriter::sprite(const std::string& name, const std::string& image, std::int32_t left,
                                           std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // Spaces part the fields and nothing is quoted, so a space inside a name or image would add a
    // field.
    m_text += name + " " + image + " " + std::to_string(left) + " " + std::to_string(top) + " " +
              std::to_string(right) + " " + std::to_string(bottom) + "\n";
    return *this;
}

SpriteListWriter& SpriteListWriter::line(const std::string& text) {
    m_text += text + "\n";
    return *this;
}
