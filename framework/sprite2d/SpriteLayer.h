#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/StringHashMap.h"
#include "framework/math/Fixed.h"
#include "framework/math/Vec2.h"
#include "framework/math/Vec3.h"
#include "framework/sprite2d/SpriteFileReader.h"
#include "framework/sprite2d/SpriteKeyframe.h"
#include "platform/VertexBuffer.h"

class DeviceTexture;
class ResourceManager;
class Sprite;
class SpriteScene;
struct SpriteAnimation;

// One layer of a sprite scene: a sprite (by base name and frame number) and named animations
// that move, fade and colour it. The game finds a layer by name and then writes state.time,
// x, y, frame and alpha (lasting until the next seek recomputes the state, which every tick of
// a playing, visible layer does) and reads visible and playing (0 once an animation ended).
//
// A layer is an element of its scene's layer array; it keeps its scene and the scene's
// resource manager without owning them.
class SpriteLayer {
public:
    static constexpr int kTrailCount = 6;
    // The smallest layer record of a file before version 9 (the blend-mode field adds 4).
    static constexpr std::int64_t kMinFileBytes = 82;

    SpriteLayer() = default;
    SpriteLayer(const SpriteLayer&) = delete;
    SpriteLayer& operator=(const SpriteLayer&) = delete;
    virtual ~SpriteLayer();

    // Keeps both and makes the layer's four-vertex buffer (positions, colours, texture set 0;
    // z 0). Returns false when the buffer could not be had; such a layer never draws.
    virtual bool init(SpriteScene* scene, ResourceManager* resources);
    // Trail timer 0, then "INTRO" played forced.
    virtual void restart();
    // Fades the trails, then, when playing and visible, moves the time by the scene's speed
    // and applies the current animation's end rules (loop, back-and-forth, reverse, stop).
    // A layer without a current animation, or whose animation has no keys, stops playing.
    virtual void tick();
    // Draws one state as a textured, coloured quad inside the 2D mode. Nothing for alpha 0,
    // for a frame without a sprite, or without a vertex buffer.
    virtual void drawState(const SpriteKeyframe& state);
    // The live trail copies (also while hidden), then the state when visible.
    virtual void draw();
    // Playing 0, the time at the animation's end, then the follow-up on the whole scene.
    virtual void stop();

    // Reads one layer record (the blend mode from version 9). Returns false on a short read,
    // a count the rest of the file cannot hold or a refused allocation; the layer may then
    // hold some animations, which its destructor frees.
    bool read(SpriteFileReader& reader, std::int32_t version);

    // Starts the animation. Returns false, changing nothing, when the layer has no animation
    // of that name, or when force is false and it is the current one without retrigger.
    bool play(const char* name, bool force);
    // Moves to time t of the current animation; a negative t is ignored, and so is every t
    // while the animation is missing or has no keys.
    void seek(Fixed t);
    void jumpToEnd();
    // Moves the keys of that animation (null: of all) down by offset, then seeks to the
    // current time to show it.
    void shiftKeysY(Fixed offset, const char* animationName);

    // Null when absent.
    SpriteAnimation* findAnimation(const char* name) const;
    SpriteAnimation* currentAnimation() const { return m_current; }
    // The key at keyIndex, or null when the index is outside the current animation's keys.
    const SpriteKeyframe* currentKeyframe() const;

    // The sprite of frame n (0: the layer's sprite name, else the name followed by n), kept
    // while n stays the same. Null when the resource manager has no sprite of that name, and
    // when the name would be longer than kMaxFrameNameChars.
    const Sprite* selectSprite(std::int32_t frame);
    static constexpr std::size_t kMaxFrameNameChars = 31;
    // The four corners, clockwise from the top-left, of state (null: the layer's state),
    // scaled about the centre, turned about the centre and then about the pivot.
    void buildQuad(const SpriteKeyframe* state, Vec3 (&corners)[4]) const;
    void updateTrails();

    const char* name() const { return m_name; }
    const char* spriteName() const { return m_spriteName; }
    // The base sprite's size in pixels; 0 when the sprite list has no such sprite.
    std::int32_t spriteWidth() const { return m_spriteWidth; }
    std::int32_t spriteHeight() const { return m_spriteHeight; }
    std::uint32_t blendMode() const { return m_blendMode; }
    const Sprite* sprite() const { return m_sprite; }
    const char* animationName() const { return m_animationName; }
    std::uint32_t animationCount() const { return m_animations.count(); }
    VertexBuffer& vertexBuffer() { return m_vertices; }

    std::int32_t spriteFrame = -1;    // the frame the current sprite belongs to
    std::int32_t visible = 1;
    std::int32_t keyIndex = 0;
    SpriteKeyframe state;
    std::int32_t backwards = 0;
    std::int32_t playing = 1;
    SpriteKeyframe trails[kTrailCount];
    Fixed trailTimer;

private:
    Fixed speed() const;
    bool hasBuffer() const { return m_vertices.count == 4; }

    ResourceManager* m_resources = nullptr;
    char m_spriteName[kSpriteNameBytes] = {};
    SpriteScene* m_scene = nullptr;
    VertexBuffer m_vertices;
    char m_name[kSpriteNameBytes] = {};
    std::int32_t m_spriteWidth = 0;
    std::int32_t m_spriteHeight = 0;
    std::uint32_t m_blendMode = 4;
    StringHashMap<SpriteAnimation*> m_animations;
    const Sprite* m_sprite = nullptr;
    char m_animationName[kSpriteNameBytes] = "INTRO";
    SpriteAnimation* m_current = nullptr;
};

// The texture coordinates of the four corners for rect (left, top, width, height in texels)
// of a texture of that size, each held to at most 1.0. All 0 for a texture without size.
void spriteTexCoords(const Sprite* sprite, std::int32_t textureWidth, std::int32_t textureHeight, Vec2 (&uv)[4]);
// Writes one quad at vertex first of buffer (begin edit, write, end edit, upload). Returns
// false when the buffer has no room for it.
bool writeQuad(VertexBuffer& buffer, std::int32_t first, const Vec3 (&corners)[4], const Vec2 (&uv)[4],
               std::uint32_t colour);
// The sprite's device texture, or null.
DeviceTexture* spriteTexture(const Sprite* sprite);
