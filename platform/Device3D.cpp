/*
 * Keeps a shadow of the drawing state and passes changes on to a backend through virtual hooks.
 * The state setters store first and call the hook second, so a backend reading the shadow inside a
 * hook sees the new value. A draw checks the bound buffers and the requested range before onDraw
 * runs. Textures made from surfaces are linked in a list of live ones, so either side may go
 * first: destroying a texture unlinks it, and destroying the device detaches those still listed.
 */
#include "platform/Device3D.h"

#include <new>

#include "platform/DeviceTexture.h"
#include "platform/EngineCore.h"
#include "platform/Surface.h"
#include "platform/VertexBuffer.h"

namespace {

Device3D* s_current = nullptr;

// Guards both state arrays, which share these ids: 63 is the last one accepted, while 64 and -1
// are turned away.
bool validId(int id) { return id >= 0 && id < RenderState::kCount; }

// How many vertices or indices a primitive needs at least.
std::int32_t minimumCount(std::int32_t primitive) {
    switch (primitive) {
    case kPrimitiveTriangleList:
    case kPrimitiveTriangleStrip:
    case kPrimitiveTriangleFan: return 3;
    case kPrimitiveLineList: return 2;
    default: return -1;
    }
}

}  // namespace

DeviceTexture::~DeviceTexture() { delete[] m_pixels; }

void DeviceTexture::info(const DeviceTexture* texture, std::int32_t& width, std::int32_t& height) {
    width = texture != nullptr ? texture->m_width : 0;
    height = texture != nullptr ? texture->m_height : 0;
}

void DeviceTexture::destroy(DeviceTexture* texture) {
    if (texture == nullptr) return;
    // Must run before the delete, because unlinking and the backend hook still use the record. A
    // texture whose device is gone has a null m_device and is only deleted.
    if (texture->m_device != nullptr) texture->m_device->forgetTexture(texture);
    delete texture;
}

Device3D::Device3D() {
    // Written straight into the arrays, as a virtual hook called from this constructor would not
    // reach the subclass. Ids not set here keep the 0 of their member initialisers.
    m_states[RenderState::kShading] = 8;
    m_states[RenderState::kCulling] = 8;
    m_states[RenderState::kSourceBlend] = kBlendOne;
    m_states[RenderState::kDestinationBlend] = kBlendZero;
    m_states[RenderState::kPerspectiveHint] = 1;
    m_states[RenderState::kDepthCompare] = kCompareLessEqual;
    m_states[RenderState::kDepthWrites] = 1;
    m_states[RenderState::kAlphaCompare] = kCompareGreaterEqual;
    m_fixedStates[RenderState::kOpacity] = kFixedOne;
}

Device3D::~Device3D() {
    // Textures may outlive the device (their owners delete them later); they keep their
    // records and forget the device.
    for (DeviceTexture* t = m_liveTextures; t != nullptr;) {
        // Read before m_next is cleared, or the walk would stop after one texture.
        // onDestroyTexture is not called here, since the subclass that implements it is already
        // destroyed.
        DeviceTexture* next = t->m_next;
        t->m_device = nullptr;
        t->m_next = nullptr;
        t->m_handle = 0;
        t = next;
    }
    if (s_current == this) s_current = nullptr;
}

Device3D* Device3D::current() { return s_current; }
void Device3D::setCurrent(Device3D* device) { s_current = device; }

void Device3D::beginScene() {
    ++m_sceneDepth;
    onBeginScene();
}

void Device3D::endScene() {
    if (m_sceneDepth == 0) return;
    --m_sceneDepth;
    onEndScene();
}

void Device3D::clear(std::uint32_t colour, Fixed depth, std::uint32_t flags) { onClear(colour, depth, flags); }

void Device3D::setViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Fixed minZ,
                           Fixed maxZ) {
    m_viewport = Viewport{x, y, width, height, minZ, maxZ};
    onViewport();
}

void Device3D::setMatrix(int which, const Matrix4& matrix) {
    switch (which) {
    case kMatrixWorld: m_world = matrix; break;
    case kMatrixView: m_view = matrix; break;
    case kMatrixProjection: m_projection = matrix; break;
    default: return;
    }
    onMatrix(which);
}

Matrix4 Device3D::matrix(int which) const {
    switch (which) {
    case kMatrixWorld: return m_world;
    case kMatrixView: return m_view;
    case kMatrixProjection: return m_projection;
    default: return Matrix4::identity();
    }
}

void Device3D::setRenderState(int id, std::int32_t value) {
    if (!validId(id)) return;
    // Compared before the store overwrites the old value. Culling starts at 8, so writing 8 again
    // reports changed as false, while 16 reports true.
    const bool changed = m_states[id] != value;
    m_states[id] = value;
    onRenderState(id, false, changed);
}

std::int32_t Device3D::renderState(int id) const { return validId(id) ? m_states[id] : 0; }

void Device3D::setRenderStateFixed(int id, Fixed value) {
    if (!validId(id)) return;
    m_fixedStates[id] = value;
    onRenderState(id, true, true);
}

Fixed Device3D::renderStateFixed(int id) const { return validId(id) ? m_fixedStates[id] : Fixed{}; }

void Device3D::setTexture(DeviceTexture* texture) {
    m_texture = texture;
    onBind(Slot::Texture);
}

void Device3D::setVertexBuffer(VertexBuffer* buffer) {
    // Only the pointer is kept, so the buffer must stay alive while it is bound; draw reads its
    // count and arrays afresh.
    m_vertexBuffer = buffer;
    onBind(Slot::VertexBuffer);
}

void Device3D::setIndexBuffer(IndexBuffer* buffer) {
    m_indexBuffer = buffer;
    onBind(Slot::IndexBuffer);
}

bool Device3D::draw(std::int32_t primitive, std::int32_t first, std::int32_t count) {
    const VertexBuffer* vb = m_vertexBuffer;
    return draw(primitive, first, count, 0, vb != nullptr ? vb->count : 0);
}

bool Device3D::draw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t firstVertex,
                    std::int32_t vertexCount) {
    const VertexBuffer* vb = m_vertexBuffer;
    const std::int32_t needed = minimumCount(primitive);
    if (needed < 0 || vb == nullptr || vb->positions == nullptr || vb->count <= 0) return false;
    if (first < 0 || count < needed) return false;
    const IndexBuffer* ib = m_indexBuffer;
    if (ib == nullptr) {
        // Summed in 64 bits, as first 2147483647 plus count 3 would overflow a 32-bit sum.
        if (std::int64_t{first} + count > vb->count) return false;
        onDraw(primitive, first, count, first, count);
        return true;
    }
    if (ib->indices == nullptr || std::int64_t{first} + count > ib->count) return false;
    // Indices come from files; one outside the vertex buffer would make the backend read past
    // the arrays, so such a draw is refused whole.
    for (std::int32_t i = first; i < first + count; ++i)
        if (ib->indices[i] >= vb->count) return false;
    // A bad vertex range is widened to the whole buffer, not refused, because the indices were
    // already checked one by one. With 4 vertices, firstVertex 2 and vertexCount 4 reach 6, so the
    // backend gets 0 and 4.
    if (firstVertex < 0 || vertexCount < 0 || std::int64_t{firstVertex} + vertexCount > vb->count) {
        firstVertex = 0;
        vertexCount = vb->count;
    }
    onDraw(primitive, first, count, firstVertex, vertexCount);
    return true;
}

DeviceTexture* Device3D::textureFromSurface(const Surface* surface, std::uint32_t flags) {
    if (surface == nullptr || surface->width() <= 0 || surface->height() <= 0) return nullptr;
    const std::size_t n = static_cast<std::size_t>(surface->width()) * static_cast<std::size_t>(surface->height());
    std::uint32_t* texels = new (std::nothrow) std::uint32_t[n];
    if (texels == nullptr) return nullptr;
    const std::uint32_t* src = surface->pixels();
    const bool opaque = surface->format() == kPixelFormatRgb565;
    for (std::size_t i = 0; i < n; ++i) {
        // The key is tested on the raw pixel, before alpha is filled in. On an RGB565 surface an
        // unkeyed 0x00FF8000 becomes 0xFFFF8000; other formats keep their own alpha.
        const std::uint32_t p = src[i];
        if (surface->isKeyed(p))
            texels[i] = 0;   // transparent black: adds nothing in additive blending either
        else
            texels[i] = opaque ? (p | 0xFF000000u) : p;
    }
    DeviceTexture* t = new (std::nothrow) DeviceTexture;
    if (t == nullptr) {
        delete[] texels;
        return nullptr;
    }
    t->m_width = surface->width();
    t->m_height = surface->height();
    t->m_mipmaps = flags == 0;
    t->m_device = this;
    std::uint32_t handle = 0;
    // On failure the texture is not yet in the live list, so it is deleted directly without
    // forgetTexture, and the texels are still owned here.
    if (!onCreateTexture(*t, texels, handle)) {
        delete[] texels;
        t->m_device = nullptr;
        delete t;
        return nullptr;
    }
    t->m_handle = handle;
    if (keepsTexels())
        t->m_pixels = texels;
    else
        delete[] texels;
    t->m_next = m_liveTextures;
    m_liveTextures = t;
    return t;
}

void Device3D::forgetTexture(DeviceTexture* texture) {
    if (m_texture == texture) m_texture = nullptr;
    onDestroyTexture(*texture);
    // link points at the pointer that leads to the current node, either the head or a previous
    // m_next, so removing the first texture needs no special case.
    for (DeviceTexture** link = &m_liveTextures; *link != nullptr; link = &(*link)->m_next) {
        if (*link == texture) {
            *link = texture->m_next;
            break;
        }
    }
    texture->m_device = nullptr;
    texture->m_next = nullptr;
}

void Device3D::requestSwap(const std::int32_t* rect) {
    onRequestSwap(rect);
    EngineCore::requestPresent();
}
