/*
 * Allocates, edits and frees the CPU arrays behind vertex and index records. Both records take the
 * same path: allocate sets count only once the arrays exist, beginEdit and upload read a count
 * above 0 as proof of data, and endEdit raises version. release empties a record but keeps
 * version, so edits after a new allocation go on counting from the old value.
 */
#include "platform/VertexBuffer.h"

#include "platform/EngineHeap.h"

namespace {

template <class T>
bool allocateArray(T*& out, std::int32_t count) {
    out = heapNewArray<T>(static_cast<std::size_t>(count));
    return out != nullptr;
}

template <class T>
void freeArray(T*& array) {
    // The pointer is nulled so that a second release, such as the destructor's, does not free the
    // array again.
    heapDeleteArray(array);
    array = nullptr;
}

}  // namespace

// Use it only on a record that owns no arrays, since the pointers are dropped unfreed.
void VertexBuffer::clear() {
    count = 0;
    flags = 0;
    positions = nullptr;
    normals = nullptr;
    colours = nullptr;
    for (Vec2*& set : texCoords) set = nullptr;
    for (Vec4*& u : unused) u = nullptr;
    editMode = -1;
    version = 0;
}

bool VertexBuffer::allocate(std::int32_t vertexCount, std::uint32_t componentFlags) {
    release();
    if (vertexCount <= 0) return false;
    // After the first failure ok keeps the later arrays from being tried, and release then frees
    // those already made.
    bool ok = true;
    if (componentFlags & kVertexPositions) ok = ok && allocateArray(positions, vertexCount);
    if (componentFlags & 0x2u) ok = ok && allocateArray(unused[0], vertexCount);
    if (componentFlags & kVertexNormals) ok = ok && allocateArray(normals, vertexCount);
    if (componentFlags & kVertexColours) ok = ok && allocateArray(colours, vertexCount);
    if (componentFlags & 0x10u) ok = ok && allocateArray(unused[1], vertexCount);
    for (int set = 0; set < kVertexTextureSets; ++set)
        if (componentFlags & (kVertexTexture0 << set)) ok = ok && allocateArray(texCoords[set], vertexCount);
    if (!ok) {
        release();
        return false;
    }
    count = vertexCount;
    flags = componentFlags;
    return true;
}

bool VertexBuffer::beginEdit(std::int32_t mode) {
    if (count <= 0) return false;
    editMode = mode;
    return true;
}

void VertexBuffer::endEdit() {
    // An endEdit without an open edit leaves version alone; a closed one counts even if it was
    // opened for reading.
    if (editMode < 0) return;
    editMode = -1;
    ++version;
}

bool VertexBuffer::upload() { return count > 0; }

void VertexBuffer::release() {
    freeArray(positions);
    freeArray(normals);
    freeArray(colours);
    for (Vec2*& set : texCoords) freeArray(set);
    for (Vec4*& u : unused) freeArray(u);
    count = 0;
    flags = 0;
    editMode = -1;
}

void IndexBuffer::clear() {
    count = 0;
    indices = nullptr;
    editMode = -1;
    version = 0;
}

bool IndexBuffer::allocate(std::int32_t indexCount) {
    release();
    if (indexCount <= 0 || !allocateArray(indices, indexCount)) return false;
    count = indexCount;
    return true;
}

bool IndexBuffer::beginEdit(std::int32_t mode) {
    if (count <= 0) return false;
    editMode = mode;
    return true;
}

void IndexBuffer::endEdit() {
    if (editMode < 0) return;
    editMode = -1;
    ++version;
}

bool IndexBuffer::upload() { return count > 0; }

void IndexBuffer::release() {
    freeArray(indices);
    count = 0;
    editMode = -1;
}
