#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec2.h"
#include "framework/math/Vec3.h"
#include "framework/math/Vec4.h"

// Component flags of a vertex buffer.
inline constexpr std::uint32_t kVertexPositions = 0x1;
inline constexpr std::uint32_t kVertexNormals = 0x4;
inline constexpr std::uint32_t kVertexColours = 0x8;     // 0xAARRGGBB words
inline constexpr std::uint32_t kVertexTexture0 = 0x20;   // 0x40, 0x80, 0x100: sets 1 to 3
inline constexpr int kVertexTextureSets = 4;

// A vertex buffer record owned by its caller. The data stay in CPU memory: the device reads
// the arrays when it draws, so what endEdit closes is seen by the next draw, and upload has
// nothing left to do. Arrays of components not asked for are null.
//
// Lifecycle: clear (empty record), allocate, then edits between beginEdit and endEdit, and
// release (frees, back to empty). Not copyable: the arrays are owned.
struct VertexBuffer {
    std::int32_t count = 0;        // vertices
    std::uint32_t flags = 0;       // as given to allocate
    Vec3* positions = nullptr;
    Vec3* normals = nullptr;
    std::uint32_t* colours = nullptr;
    Vec2* texCoords[kVertexTextureSets] = {};
    // Components this platform has no use for (0x2, 0x10): allocated, four Fixed per vertex,
    // never read.
    Vec4* unused[2] = {};
    std::int32_t editMode = -1;    // mode of the open edit, -1 when none
    std::uint32_t version = 0;     // counts closed edits

    VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    ~VertexBuffer() { release(); }

    // Forgets everything without freeing (a fresh record).
    void clear();
    // Allocates count vertices (zeroed) of the components in flags; a previous allocation is
    // released first. Returns false for a count of 0 or less, or when memory runs out (the
    // record is empty then).
    bool allocate(std::int32_t vertexCount, std::uint32_t componentFlags);
    // Opens the arrays for writing (mode 0, 2) or reading (mode 1). Returns false when
    // nothing is allocated.
    bool beginEdit(std::int32_t mode);
    void endEdit();
    // Returns whether the buffer holds vertices.
    bool upload();
    void release();
};

// A 16-bit index buffer record owned by its caller; the same life as VertexBuffer.
struct IndexBuffer {
    std::int32_t count = 0;
    std::uint16_t* indices = nullptr;
    std::int32_t editMode = -1;
    std::uint32_t version = 0;

    IndexBuffer() = default;
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;
    ~IndexBuffer() { release(); }

    void clear();
    // Allocates count zeroed indices. Returns false for a count of 0 or less or when memory
    // runs out (the record is empty then).
    bool allocate(std::int32_t indexCount);
    bool beginEdit(std::int32_t mode);
    void endEdit();
    bool upload();
    void release();
};
