#pragma once

#include <cstdint>

#include "framework/core/StringHashMap.h"
#include "framework/math/Fixed.h"
#include "framework/sprite2d/SpriteFileReader.h"

class ResourceManager;
class SpriteLayer;
struct SpriteBatch;

// A 2D sprite-animation scene: the layers of a ".fls" file, whose sprites come from the
// sprite list of the same name with ".txt" (the list of "logo.fls" is "logo.txt"). The game
// starts animations by name on all layers at once ("INTRO", "show", "close", ...), finds
// layers by name and writes their state, ticks the scene once per logic step and draws it.
//
// The textures and sprites live in the resource manager given to init. Scenes that share a
// manager share the lifetime of the textures and sprites their lists have in common:
// unloading one scene releases them once for each of its list's lines (see SpriteList).
//
// Two-phase: construct (empty, enabled, speed 1.0), init, load, ..., unload, load again.
class SpriteScene {
public:
    static constexpr std::size_t kListNameBytes = 64;   // scene file names have at most 63

    SpriteScene() = default;
    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;
    virtual ~SpriteScene();

    // Loads the list and the scene file; with batch set, builds the draw batches. A failed
    // load (no resource manager, a missing list or file, a truncated or hostile file, a
    // refused allocation) leaves the scene empty, with the list's resources released again.
    virtual void load(const char* fileName, bool batch);
    // Keeps the resource manager (not owned) and rebuilds the shared 2D projection.
    virtual void init(ResourceManager* resources);
    // Drops layers, index, the sprite list's resources and batches. Safe to repeat.
    virtual void unload();
    // Every layer visible again and restarted ("INTRO" from its start).
    virtual void restartAll();
    // Ticks every layer when enabled.
    virtual void updateAll();
    // Draws every layer (or every batch) in the 2D mode when enabled.
    virtual void drawAll();

    // Plays the animation on every layer that has it. Returns true when some layer started
    // it; animationName then becomes the name (cut to 32 characters).
    bool play(const char* name, bool force);
    // The layer of that name (the first of that name in the file), or null.
    SpriteLayer* findLayer(const char* name) const;
    // Whether some layer is both visible and playing.
    bool isAnimating() const;
    void seekAll(Fixed time);
    void shiftKeysY(Fixed offset, const char* animationName);
    // Draws the layers from where the last call stopped up to and including the named layer
    // (null or an unknown name: up to the last layer), so that the game can draw between
    // layers; a call that would draw nothing new starts again at layer 0.
    void drawUpTo(const char* layerName);

    bool isLoaded() const { return m_layers != nullptr; }
    // The length of the layer array: every layer of the file, also one whose name repeats an
    // earlier one (the index, which finds the first, then holds fewer entries).
    std::int32_t layerCount() const { return m_layerCount; }
    // Null outside 0 .. layerCount() - 1.
    SpriteLayer* layerAt(std::int32_t index) const;
    std::int32_t batchCount() const { return m_batchCount; }
    const SpriteBatch* batchAt(std::int32_t index) const;
    ResourceManager* resources() const { return m_resources; }
    const char* listName() const { return m_listName; }
    bool isBatching() const { return m_batching != 0; }

    Fixed speed = kFixedOne;        // frames a playing layer advances per tick
    std::int32_t enabled = 1;
    StringHashMap<std::int32_t> layerIndex;   // layer name -> index in the array
    std::uint32_t lastDrawn = 0;    // where drawUpTo goes on
    char animationName[kSpriteNameBytes] = {};   // the last name play started

private:
    bool readLayers(SpriteFileReader& reader);
    bool buildBatches();
    void destroyLayers();
    void destroyBatches();
    void drawBatches();

    ResourceManager* m_resources = nullptr;
    SpriteLayer* m_layers = nullptr;
    std::int32_t m_layerCount = 0;
    char m_listName[kListNameBytes] = {};
    bool m_listLoaded = false;
    std::uint8_t m_batching = 0;
    std::int32_t m_batchCount = 0;
    SpriteBatch* m_batches = nullptr;
};
