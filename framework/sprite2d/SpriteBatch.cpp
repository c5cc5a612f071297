/*
 * Prepares the buffers for one run of sprite layers and fills in the indices, which stay the same
 * whatever the quads show. The vertices are allocated here but not written.
 */
#include "framework/sprite2d/SpriteBatch.h"

bool SpriteBatch::build(std::int32_t first, std::int32_t end, std::uint32_t mode, DeviceTexture* runTexture) {
    firstLayer = first;
    endLayer = end;
    blendMode = mode;
    texture = runTexture;
    const std::int32_t n = end - first;
    if (n <= 0 || !vertices.allocate(4 * n, kVertexPositions | kVertexColours | kVertexTexture0) ||
        !indices.allocate(6 * n)) {
        // The vertex buffer may have succeeded before the index buffer failed, so both are
        // released.
        vertices.release();
        indices.release();
        return false;
    }
    if (!indices.beginEdit(0)) return false;
    for (std::int32_t k = 0; k < n; ++k) {
        // For k = 2, o is 8 and the six indices are 8, 9, 10, 8, 10, 11.
        const auto o = static_cast<std::uint16_t>(4 * k);
        std::uint16_t* six = indices.indices + 6 * k;
        six[0] = o;
        six[1] = static_cast<std::uint16_t>(o + 1);
        six[2] = static_cast<std::uint16_t>(o + 2);
        six[3] = o;
        six[4] = static_cast<std::uint16_t>(o + 2);
        six[5] = static_cast<std::uint16_t>(o + 3);
    }
    indices.endEdit();
    indices.upload();
    return true;
}
