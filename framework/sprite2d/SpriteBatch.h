#pragma once

#include <cstdint>

#include "platform/VertexBuffer.h"

class DeviceTexture;

// A run of consecutive layers of a batched scene that share a texture and a blend mode, drawn
// with one call: four vertices and six indices (two triangles) per layer. Owned by its scene.
struct SpriteBatch {
    std::int32_t firstLayer = 0;
    std::int32_t endLayer = 0;          // one past the last layer
    std::uint32_t blendMode = 4;
    DeviceTexture* texture = nullptr;   // of the first layer's sprite at load; null: untextured
    VertexBuffer vertices;
    IndexBuffer indices;
    bool drawn = false;                 // some layer of it shows this frame

    SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    std::int32_t layerCount() const { return endLayer - firstLayer; }
    // Allocates the buffers for the run and writes the index pattern o, o+1, o+2, o, o+2, o+3
    // (o = 4k for the k-th layer). Returns false when either buffer could not be had.
    bool build(std::int32_t first, std::int32_t end, std::uint32_t mode, DeviceTexture* runTexture);
};
