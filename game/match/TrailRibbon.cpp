/*
 * Keeps points and their colours in two parallel arrays and turns them into strip vertices at draw
 * time. addPoint and fade change only the arrays; render calls rebuild, which copies them into the
 * vertex buffer. m_capacity stays 0 unless create has made both arrays and the buffer.
 */
#include "game/match/TrailRibbon.h"

#include "framework/core/RenderPresets.h"
#include "platform/Device3D.h"
#include "platform/EngineHeap.h"
#include "platform/VertexBuffer.h"

bool TrailRibbon::create(std::int32_t capacity, Fixed width) {
    // The ball is set up again on every re-enter and the opponent on every rally level.
    release();
    colour = 0xFFFFFFFFu;
    m_count = 0;
    m_width = width;
    if (capacity <= 0) return false;
    m_points = heapNewArray<Vec3>(static_cast<std::size_t>(capacity));
    m_colours = heapNewArray<std::uint32_t>(static_cast<std::size_t>(capacity));
    m_vertices = heapNew<VertexBuffer>();
    // The order matters: the null checks come before m_vertices is used, and the INT32_MAX / 2
    // limit comes before 2 * capacity, which would overflow above it.
    const bool made = m_points != nullptr && m_colours != nullptr && m_vertices != nullptr &&
                      capacity <= INT32_MAX / 2 &&
                      m_vertices->allocate(2 * capacity, kVertexPositions | kVertexColours) && m_vertices->upload();
    if (!made) {
        release();
        return false;
    }
    m_capacity = capacity;
    return true;
}

void TrailRibbon::release() {
    heapDeleteArray(m_points);
    heapDeleteArray(m_colours);
    heapDelete(m_vertices);   // its destructor gives the vertex arrays back
    m_points = nullptr;
    m_colours = nullptr;
    m_vertices = nullptr;
    m_capacity = 0;
    m_count = 0;
}

void TrailRibbon::addPoint(Vec3 p) {
    // With capacity 0 this compares against -1, so a ribbon never made returns before its null
    // arrays are touched.
    if (m_count >= m_capacity - 1) return;
    m_points[m_count] = p;
    m_colours[m_count] = colour;
    ++m_count;
}

void TrailRibbon::fade() {
    for (std::int32_t i = 0; i < m_count; ++i) {
        const std::uint32_t alpha = m_colours[i] >> 24;
        // Compared first because the unsigned subtraction would wrap below 0; alpha 255 is down to
        // 3 after 36 calls and 0 after 37.
        const std::uint32_t faded = alpha > kFadePerStep ? alpha - kFadePerStep : 0;
        m_colours[i] = (m_colours[i] & 0x00FFFFFFu) | (faded << 24);
    }
}

void TrailRibbon::rebuild() {
    if (m_vertices == nullptr || !m_vertices->beginEdit(0)) return;
    // With no points the loop is skipped, so the division by m_count never sees 0. A raw width of
    // 800 and 4 points give d = 0, 200, 400 and 600.
    for (std::int32_t i = 0; i < m_count; ++i) {
        // Widths up to 32767.0 times a 31-bit index need the 64-bit product.
        const auto d = static_cast<std::int32_t>(std::int64_t{m_width.raw} * i / m_count);
        const Vec3 offset{Fixed::fromRaw(d), Fixed{}, Fixed{}};
        m_vertices->positions[2 * i] = m_points[i] + offset;
        m_vertices->positions[2 * i + 1] = m_points[i] - offset;
        m_vertices->colours[2 * i] = m_colours[i];
        m_vertices->colours[2 * i + 1] = m_colours[i];
    }
    m_vertices->endEdit();
}

void TrailRibbon::render(const Camera* /*camera*/) {
    Device3D* device = Device3D::current();
    if (device == nullptr || m_vertices == nullptr) return;
    rebuild();
    applyBlendMode(device, BlendMode::kAlpha);
    applyShadeMode(device, ShadeMode::kSmooth);
    device->setRenderState(RenderState::kCulling, 16);
    device->setMatrix(kMatrixWorld, Matrix4::identity());
    device->setTexture(nullptr);
    device->setVertexBuffer(m_vertices);
    device->setIndexBuffer(nullptr);
    device->draw(kPrimitiveTriangleStrip, 0, 2 * m_count);
}
