/*
 * Draws sprites and text as textured quads through the current 3D device, and holds the sprite and
 * text front ends that call the layer. A front end opens a bracket if none is open, the layer
 * saves the device's state and sets up flat drawing, the draw calls fill one shared vertex buffer,
 * and the closing end restores what was saved. Draws do nothing unless the current device is the
 * one the bracket prepared. Pixel positions become clip coordinates on the CPU, so the matrices
 * stay identity throughout. The quad buffers outlive the bracket and are reused from draw to draw.
 */
#include "platform/Graphics2D.h"

#include <algorithm>
#include <new>
#include <vector>

#include "framework/math/Matrix4.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "framework/math/FixedMath.h"
#include "platform/Font.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "platform/TextPrinter.h"
#include "platform/VertexBuffer.h"

namespace {

// Quads are given in clip space under identity matrices: 2 / 320 and 2 / 240 are no 16.16
// numbers, and a rounded projection would put whole pixels off by a fraction. Depth is the
// middle of the range.
constexpr Fixed kQuadDepth = Fixed::fromRaw(0x8000);
// Maps 0..320 to -1..+1 in raw 16.16. Pixel 160 is raw 10485760; times 2 over 320 gives 65536,
// less 0x10000 is 0, the centre. The product is taken in 64 bits because doubling a raw value can
// leave 32.
Fixed toClipX(Fixed x) {
    return Fixed::fromRaw(static_cast<std::int32_t>(std::int64_t{x.raw} * 2 / Device3D::screenWidth()) - 0x10000);
}
// The subtraction is the other way round from x because clip space grows upward: pixel 0 gives +1,
// pixel 240 gives -1.
Fixed toClipY(Fixed y) {
    return Fixed::fromRaw(0x10000 - static_cast<std::int32_t>(std::int64_t{y.raw} * 2 / Device3D::screenHeight()));
}

// The default layer: sprites and text as textured quads through the current 3D device.
class DeviceLayer final : public Graphics2D {
public:
    void drawSprite(Sprite2D& sprite, Fixed x, Fixed y) override;
    void drawText(Font& font, std::int32_t flags, std::int32_t x, std::int32_t y, const char* text,
                  const ClipRect* clip) override;
    // The count must drop to zero with the buffers, since ensureQuads trusts it and would
    // otherwise report room that is gone.
    void releaseBuffers() {
        m_vertices.release();
        m_indices.release();
        m_quads = 0;
    }

protected:
    void onBegin() override;
    void onEnd() override;

private:
    // Each render state slot is kept in both its integer and its fixed-point reading. The texture
    // and buffer pointers are borrowed for the length of the bracket, so what they point to has to
    // outlive it.
    struct Saved {
        std::int32_t states[RenderState::kCount];
        Fixed fixedStates[RenderState::kCount];
        Matrix4 world, view, projection;
        Viewport viewport;
        DeviceTexture* texture;
        VertexBuffer* vertices;
        IndexBuffer* indices;
    };
    void setBlend(Device3D& d, std::int32_t op);
    bool ensureQuads(std::int32_t quads);

    // Null outside a bracket, which is what makes a draw there return early.
    Device3D* m_device = nullptr;   // the device begin prepared
    Saved m_saved{};
    VertexBuffer m_vertices;        // in clip space (identity matrices, our own projection)
    IndexBuffer m_indices;
    std::int32_t m_quads = 0;       // quads the buffers hold
};

DeviceLayer& deviceLayer() {
    static DeviceLayer s_layer;
    return s_layer;
}

// Null stands for the default layer.
Graphics2D* s_current = nullptr;

}  // namespace

void Graphics2D::releaseDefaultLayerMemory() { deviceLayer().releaseBuffers(); }

// A layer destroyed while installed uninstalls itself, so current() falls back to the default one
// and not to a dead object.
Graphics2D::~Graphics2D() {
    if (s_current == this) s_current = nullptr;
}

Graphics2D* Graphics2D::current() { return s_current != nullptr ? s_current : &deviceLayer(); }
void Graphics2D::setCurrent(Graphics2D* layer) { s_current = layer; }

bool Graphics2D::begin() {
    // The depth goes up on nested calls too, so each begin needs its own end even when it returned
    // false.
    if (m_depth++ > 0) return false;
    onBegin();
    return true;
}

void Graphics2D::end() {
    if (m_depth == 0) return;
    if (--m_depth == 0) onEnd();
}

Sprite2D* Graphics2D::createSprite(Surface* surface, std::uint32_t flags) {
    if (surface == nullptr || surface->width() <= 0 || surface->height() <= 0) return nullptr;
    return new (std::nothrow) Sprite2D(surface, flags);
}

void DeviceLayer::onBegin() {
    // Without a device m_device stays null, and the draws and onEnd then do nothing.
    m_device = Device3D::current();
    if (m_device == nullptr) return;
    Device3D& d = *m_device;
    for (int i = 0; i < RenderState::kCount; ++i) {
        m_saved.states[i] = d.renderState(i);
        m_saved.fixedStates[i] = d.renderStateFixed(i);
    }
    m_saved.world = d.matrix(kMatrixWorld);
    m_saved.view = d.matrix(kMatrixView);
    m_saved.projection = d.matrix(kMatrixProjection);
    m_saved.viewport = d.viewport();
    m_saved.texture = d.texture();
    m_saved.vertices = d.vertexBuffer();
    m_saved.indices = d.indexBuffer();

    // Everything set from here on must be among what was saved above, or the 3D picture drawn
    // after the bracket would inherit it.
    d.setViewport(0, 0, Device3D::screenWidth(), Device3D::screenHeight(), kFixedOne, Fixed::fromInt(100));
    d.setMatrix(kMatrixWorld, Matrix4::identity());
    d.setMatrix(kMatrixView, Matrix4::identity());
    d.setMatrix(kMatrixProjection, Matrix4::identity());
    d.setRenderState(RenderState::kLighting, 0);
    d.setRenderState(RenderState::kCulling, 16);
    // Quads neither test against the depth of the 3D scene nor write their own, so later draws
    // cover earlier ones whatever lies below.
    d.setRenderState(RenderState::kDepthCompare, kCompareAlways);
    d.setRenderState(RenderState::kDepthWrites, 0);
    d.setRenderState(RenderState::kShading, 8);
}

void DeviceLayer::onEnd() {
    if (m_device == nullptr || m_device != Device3D::current()) {
        m_device = nullptr;
        return;   // the device went away inside the bracket: nothing to put back
    }
    Device3D& d = *m_device;
    for (int i = 0; i < RenderState::kCount; ++i) {
        d.setRenderState(i, m_saved.states[i]);
        // The integer write comes first; the fixed-point one follows only for slots where it did
        // not already bring back the saved value.
        if (d.renderStateFixed(i) != m_saved.fixedStates[i]) d.setRenderStateFixed(i, m_saved.fixedStates[i]);
    }
    d.setMatrix(kMatrixWorld, m_saved.world);
    d.setMatrix(kMatrixView, m_saved.view);
    d.setMatrix(kMatrixProjection, m_saved.projection);
    d.setViewport(m_saved.viewport);
    d.setTexture(m_saved.texture);
    d.setVertexBuffer(m_saved.vertices);
    d.setIndexBuffer(m_saved.indices);
    m_device = nullptr;
}

// Sets every blend state the chosen mode depends on, so nothing carries over from the sprite
// before.
void DeviceLayer::setBlend(Device3D& d, std::int32_t op) {
    // Texels the colour key made transparent stay out in every mode.
    d.setRenderState(RenderState::kAlphaCompare, kCompareGreater);
    // With a zero reference, a pixel of alpha 0 is dropped and the faintest alpha above it is
    // kept.
    d.setRenderStateFixed(RenderState::kAlphaReference, Fixed{});
    switch (op) {
    case kSpriteBlendCopy: d.setRenderState(RenderState::kBlending, 0); return;
    // Source plus destination, with alpha left out of the sum; drawSprite works the alpha into the
    // colour for this mode.
    case kSpriteBlendAdd:
        d.setRenderState(RenderState::kBlending, 1);
        d.setRenderState(RenderState::kSourceBlend, kBlendOne);
        d.setRenderState(RenderState::kDestinationBlend, kBlendOne);
        return;
    case kSpriteBlendAddAlpha:
        d.setRenderState(RenderState::kBlending, 1);
        d.setRenderState(RenderState::kSourceBlend, kBlendSourceAlpha);
        d.setRenderState(RenderState::kDestinationBlend, kBlendOne);
        return;
    // Ordinary alpha blending, which also serves any operation not listed above.
    default:
        d.setRenderState(RenderState::kBlending, 1);
        d.setRenderState(RenderState::kSourceBlend, kBlendSourceAlpha);
        d.setRenderState(RenderState::kDestinationBlend, kBlendInverseSourceAlpha);
        return;
    }
}

// Makes room for at least the given number of quads and never shrinks. A first request for 1
// allocates 64, that is 256 vertices and 384 indices. The indices are written only here, as their
// pattern is the same for every text; draws rewrite just the vertices.
bool DeviceLayer::ensureQuads(std::int32_t quads) {
    if (quads <= m_quads) return true;
    const std::int32_t n = std::max(quads, 64);
    // 16000 quads use vertices 0 to 63999, which still fit in 16 bits.
    if (n > 16000) return false;   // 16-bit indices
    if (!m_vertices.allocate(4 * n, kVertexPositions | kVertexColours | kVertexTexture0) || !m_indices.allocate(6 * n)) {
        // One buffer may have been reallocated and the other not, so neither counts as usable
        // until a later call succeeds.
        m_quads = 0;
        return false;
    }
    m_indices.beginEdit(0);
    for (std::int32_t k = 0; k < n; ++k) {
        const auto o = static_cast<std::uint16_t>(4 * k);
        // Two triangles sharing the diagonal from corner 0 to corner 2: quad 1 gets 4, 5, 6 and 4,
        // 6, 7.
        const std::uint16_t quad[6] = {o, static_cast<std::uint16_t>(o + 1), static_cast<std::uint16_t>(o + 2), o,
                                       static_cast<std::uint16_t>(o + 2), static_cast<std::uint16_t>(o + 3)};
        std::copy(quad, quad + 6, m_indices.indices + 6 * k);
    }
    m_indices.endEdit();
    m_quads = n;
    return true;
}

void DeviceLayer::drawSprite(Sprite2D& sprite, Fixed x, Fixed y) {
    Device3D* d = Device3D::current();
    if (d == nullptr || d != m_device || !ensureQuads(1)) return;
    DeviceTexture* texture = sprite.texture();
    if (texture == nullptr) return;

    // Corners clockwise from the top left, relative to the hotspot, scaled, turned, placed.
    const Fixed w = Fixed::fromInt(sprite.width()), h = Fixed::fromInt(sprite.height());
    const Fixed hx = Fixed::fromInt(sprite.hotspotX()), hy = Fixed::fromInt(sprite.hotspotY());
    // Offsets from the hotspot, so scaling and turning leave that point in place. A sprite 32 wide
    // with its hotspot at 16 spans -16 to 16.
    const Fixed cx[4] = {-hx, w - hx, w - hx, -hx};
    const Fixed cy[4] = {-hy, -hy, h - hy, h - hy};
    const Fixed u[4] = {Fixed{}, kFixedOne, kFixedOne, Fixed{}};
    const Fixed v[4] = {Fixed{}, Fixed{}, kFixedOne, kFixedOne};
    // An unturned sprite skips the sine and cosine products and so their rounding.
    const bool turned = sprite.angle().raw != 0;
    const Fixed c = turned ? FixedMath::cos(sprite.angle()) : kFixedOne;
    const Fixed s = turned ? FixedMath::sin(sprite.angle()) : Fixed{};

    std::uint32_t colour = sprite.colour();
    // The colour's own alpha and the sprite's alpha multiply: 128 and 128 give 16384 / 255 = 64.
    // The sprite's alpha has to be 0 to 255 for the result to fit its byte.
    const std::uint32_t alpha = (colour >> 24) * static_cast<std::uint32_t>(sprite.alpha()) / 255u;
    if (sprite.blendOp() == kSpriteBlendAdd) {
        // Added whole: the alpha can only act by darkening what is added.
        const auto scale = [&](std::uint32_t ch) { return ((colour >> ch) & 0xFFu) * alpha / 255u; };
        // A channel of 200 at alpha 128 becomes 100. The vertex alpha is set to full because the
        // fade is already in the colour.
        colour = 0xFF000000u | scale(16) << 16 | scale(8) << 8 | scale(0);
    } else {
        colour = alpha << 24 | (colour & 0xFFFFFFu);
    }

    m_vertices.beginEdit(2);
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before turning, so it acts along the sprite's own axes and a turned sprite
        // is not skewed.
        const Fixed px = cx[i] * sprite.scaleX(), py = cy[i] * sprite.scaleY();
        // y grows downward, so this turns clockwise on screen for a positive angle.
        const Fixed rx = turned ? px * c - py * s : px;
        const Fixed ry = turned ? px * s + py * c : py;
        m_vertices.positions[i] = {toClipX(x + rx), toClipY(y + ry), kQuadDepth};
        m_vertices.texCoords[0][i] = {u[i], v[i]};
        m_vertices.colours[i] = colour;
    }
    m_vertices.endEdit();
    setBlend(*d, sprite.blendOp());
    d->setTexture(texture);
    d->setVertexBuffer(&m_vertices);
    // The fan takes the four corners in order, as triangles 0, 1, 2 and 0, 2, 3, so no indices are
    // needed.
    d->setIndexBuffer(nullptr);
    d->draw(kPrimitiveTriangleFan, 0, 4);
}

void DeviceLayer::drawText(Font& font, std::int32_t, std::int32_t x, std::int32_t y, const char* text,
                           const ClipRect* clip) {
    Device3D* d = Device3D::current();
    if (d == nullptr || d != m_device || text == nullptr) return;
    // The whole string is prepared before the texture is fetched and the glyphs are looked up
    // below.
    font.prepare(text);
    DeviceTexture* texture = font.cacheTexture();
    if (texture == nullptr) return;
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    // The byte count serves as the upper bound for glyphs. At most 4000 quads are asked for, well
    // under the limit in ensureQuads; the loop below stops when the buffer is full, so a longer
    // text is cut off.
    if (!ensureQuads(static_cast<std::int32_t>(std::min<std::size_t>(length, 4000)))) return;

    std::int64_t clipLeft = 0, clipTop = 0, clipRight = Device3D::screenWidth(), clipBottom = Device3D::screenHeight();
    if (clip != nullptr) {
        clipLeft = std::max<std::int64_t>(clipLeft, clip->x);
        clipTop = std::max<std::int64_t>(clipTop, clip->y);
        // Summed in 64 bits so a large x plus width cannot overflow. A clip at x 300, 50 wide,
        // leaves columns 300 to 319; an empty or negative one leaves nothing.
        clipRight = std::min<std::int64_t>(clipRight, std::int64_t{clip->x} + clip->width);
        clipBottom = std::min<std::int64_t>(clipBottom, std::int64_t{clip->y} + clip->height);
    }
    const std::int64_t cacheSide = font.cacheSurface()->width();
    const auto fx = [](std::int64_t pixels) { return Fixed::fromRaw(static_cast<std::int32_t>(pixels << 16)); };
    // Texels to 0..1 texture coordinates: texel 64 of a 256 cache gives raw 0x4000, a quarter. The
    // width divides both axes, so the cache has to be square.
    const auto fu = [&](std::int64_t texels) { return Fixed::fromRaw(static_cast<std::int32_t>((texels << 16) / cacheSide)); };

    std::int32_t quads = 0;
    // The pen keeps its fraction between glyphs. With advances of 7.5 from 0, glyphs start at
    // pixels 0, 7 and 15, so rounding does not pile up along the line.
    std::int64_t penRaw = std::int64_t{x} << 16, lineTop = y;
    m_vertices.beginEdit(2);
    for (std::size_t i = 0; quads < m_quads;) {
        const std::uint32_t cp = Font::nextCodePoint(text, i);
        if (cp == 0) break;
        if (cp == '\r') continue;
        if (cp == '\n') {
            penRaw = std::int64_t{x} << 16;
            lineTop += font.lineHeight();
            continue;
        }
        const Font::Glyph* g = font.cachedGlyph(cp);
        // A character without a glyph draws nothing and takes no room.
        if (g == nullptr) continue;
        // Glyphs sit on whole pixels so that the cache is copied texel for texel.
        std::int64_t left = (penRaw >> 16) + g->left, top = lineTop + g->top;
        std::int64_t right = left + g->width, bottom = top + g->height;
        // The pen moves before any clipping, so glyphs cut away or without pixels, such as a
        // space, still push the next one along.
        penRaw += g->advance.raw;
        std::int64_t u0 = g->cacheX, v0 = g->cacheY, u1 = u0 + g->width, v1 = v0 + g->height;
        // Cut at the clip rectangle, texels with pixels.
        if (left < clipLeft) { u0 += clipLeft - left; left = clipLeft; }
        if (top < clipTop) { v0 += clipTop - top; top = clipTop; }
        if (right > clipRight) { u1 -= right - clipRight; right = clipRight; }
        if (bottom > clipBottom) { v1 -= bottom - clipBottom; bottom = clipBottom; }
        // A glyph wholly outside ends up with its edges crossed or equal and uses no quad.
        if (g->width == 0 || right <= left || bottom <= top) continue;
        const std::int64_t xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
        const std::int64_t us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k) {
            const int at = 4 * quads + k;
            m_vertices.positions[at] = {toClipX(fx(xs[k])), toClipY(fx(ys[k])), kQuadDepth};
            m_vertices.texCoords[0][at] = {fu(us[k]), fu(vs[k])};
            m_vertices.colours[at] = font.colour();
        }
        ++quads;
    }
    m_vertices.endEdit();
    // Leaves before any device state is touched when nothing was visible.
    if (quads == 0) return;
    setBlend(*d, kSpriteBlendAlpha);
    d->setTexture(texture);
    d->setVertexBuffer(&m_vertices);
    d->setIndexBuffer(&m_indices);
    // Only the filled part of the buffers is drawn: three glyphs use 18 indices over 12 vertices.
    d->draw(kPrimitiveTriangleList, 0, 6 * quads, 0, 4 * quads);
}

// --- Sprite2D ---

Sprite2D::~Sprite2D() {
    // The sprite owns both. The texture is still null if the sprite was never drawn.
    DeviceTexture::destroy(m_texture);
    heapDelete(m_surface);
}

// Corners are worked out at each draw, so a new hotspot shows at the next one. It is not limited
// to the picture's area.
void Sprite2D::setHotspot(std::int32_t x, std::int32_t y) {
    m_hotspotX = x;
    m_hotspotY = y;
}

// The position is used by draw() alone; drawAt takes its own but keeps the angle and scale.
void Sprite2D::setTransform(Fixed angle, Fixed scaleX, Fixed scaleY, Fixed x, Fixed y) {
    m_angle = angle;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_x = x;
    m_y = y;
}

void Sprite2D::drawAt(Fixed x, Fixed y) {
    Graphics2D* layer = Graphics2D::current();
    // Only the call that opened the bracket closes it. Callers with many sprites can hold one
    // bracket around them, and the state is then saved and restored once.
    const bool opened = layer->begin();
    layer->drawSprite(*this, x, y);
    if (opened) layer->end();
}

void Sprite2D::draw() { drawAt(m_x, m_y); }

// Needs a surface, which createSprite guarantees by refusing null.
std::int32_t Sprite2D::width() const { return m_surface->width(); }
std::int32_t Sprite2D::height() const { return m_surface->height(); }

// Made on first use and kept while the current device stays the same. After a change of device the
// old texture is destroyed and a new one made; with no device the result is null.
DeviceTexture* Sprite2D::texture() {
    Device3D* device = Device3D::current();
    if (m_texture != nullptr && m_texture->device() != device) {
        DeviceTexture::destroy(m_texture);
        m_texture = nullptr;
    }
    // A failed creation leaves null, so drawSprite skips the sprite and the next draw tries again.
    if (m_texture == nullptr && device != nullptr) m_texture = device->textureFromSurface(m_surface, 1);
    return m_texture;
}

// --- TextPrinter ---

void TextPrinter::drawAt(std::int32_t flags, std::int32_t x, std::int32_t y, const char* text, const ClipRect* clip) {
    if (m_font == nullptr || text == nullptr) return;
    // The layer is fetched once so that begin and end reach the same one.
    Graphics2D* layer = Graphics2D::current();
    const bool opened = layer->begin();
    layer->drawText(*m_font, flags, x, y, text, clip);
    if (opened) layer->end();
}

// Needs no layer or bracket; without a font the width is zero.
Fixed TextPrinter::measure(const char* text) const { return m_font != nullptr ? m_font->measure(text) : Fixed{}; }
