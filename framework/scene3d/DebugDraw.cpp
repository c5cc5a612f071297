#include "framework/scene3d/DebugDraw.h"

#include "framework/math/Vec4.h"
#include "platform/Device3D.h"
#include "framework/math/FixedMath.h"
#include "platform/Surface.h"
#include "platform/VertexBuffer.h"

namespace {

// Corners of an axis-aligned box: the face at min y (0-3), then the face at max y (4-7), each
// going round the face so that corner i and i + 1 share an edge.
void aabbCorners(Vec3 min, Vec3 max, Vec3 (&out)[8]) {
    out[0] = {min.x, min.y, min.z};
    out[1] = {max.x, min.y, min.z};
    out[2] = {max.x, min.y, max.z};
    out[3] = {min.x, min.y, max.z};
    for (int i = 0; i < 4; ++i) out[4 + i] = {out[i].x, max.y, out[i].z};
}

// Corners of an oriented box: the +a0 face (0-3) and the -a0 face (4-7), each in the order
// (+a2 +a1), (-a2 +a1), (-a2 -a1), (+a2 -a1).
void orientedCorners(const NodeTransform& box, Vec3 (&out)[8]) {
    const Vec3 a0 = box.axes.row(0).scale(box.halfExtents.x);
    const Vec3 a1 = box.axes.row(1).scale(box.halfExtents.y);
    const Vec3 a2 = box.axes.row(2).scale(box.halfExtents.z);
    const Vec3 faces[2] = {box.position + a0, box.position - a0};
    for (int f = 0; f < 2; ++f) {
        out[4 * f + 0] = faces[f] + a2 + a1;
        out[4 * f + 1] = faces[f] - a2 + a1;
        out[4 * f + 2] = faces[f] - a2 - a1;
        out[4 * f + 3] = faces[f] + a2 - a1;
    }
}

// The twelve edges of eight corners laid out as two faces of four: each face's ring, then the
// four edges joining corner i of one face to corner i of the other.
template <typename DrawEdge>
void drawBoxEdges(const Vec3 (&c)[8], DrawEdge drawEdge) {
    for (int i = 0; i < 4; ++i) drawEdge(c[i], c[(i + 1) % 4]);
    for (int i = 0; i < 4; ++i) drawEdge(c[i], c[4 + i]);
    for (int i = 0; i < 4; ++i) drawEdge(c[4 + i], c[4 + (i + 1) % 4]);
}

// Outcode bits of a clip-space point.
constexpr std::uint32_t kOutRight = 0x80;    // x > w
constexpr std::uint32_t kOutLeft = 0x40;     // x < -w
constexpr std::uint32_t kOutTop = 0x20;      // y > w
constexpr std::uint32_t kOutBottom = 0x10;   // y < -w
constexpr std::uint32_t kOutFar = 0x08;      // z > w
constexpr std::uint32_t kOutNear = 0x04;     // z < 0

std::uint32_t outcode(const Vec4& p) {
    std::uint32_t code = 0;
    if (p.x > p.w) code |= kOutRight;
    if (p.x < -p.w) code |= kOutLeft;
    if (p.y > p.w) code |= kOutTop;
    if (p.y < -p.w) code |= kOutBottom;
    if (p.z > p.w) code |= kOutFar;
    if (p.z < Fixed{}) code |= kOutNear;
    return code;
}

// The clip planes in the order they are cut against. distance is positive outside for far and
// right and top and negative outside for the others; only its zero and its sign change matter,
// as t = d_out / (d_out - d_in) is the same either way.
enum class ClipPlane { Far, Near, Left, Right, Bottom, Top };

Fixed planeDistance(ClipPlane plane, const Vec4& p) {
    switch (plane) {
    case ClipPlane::Far: return p.z - p.w;
    case ClipPlane::Near: return p.z;
    case ClipPlane::Left: return p.x + p.w;
    case ClipPlane::Right: return p.w - p.x;
    case ClipPlane::Bottom: return p.y + p.w;
    case ClipPlane::Top: return p.w - p.y;
    }
    return Fixed{};
}

bool isOutside(ClipPlane plane, const Vec4& p) {
    switch (plane) {
    case ClipPlane::Far: return p.z > p.w;
    case ClipPlane::Near: return p.z < Fixed{};
    case ClipPlane::Left: return p.x < -p.w;
    case ClipPlane::Right: return p.x > p.w;
    case ClipPlane::Bottom: return p.y < -p.w;
    case ClipPlane::Top: return p.y > p.w;
    }
    return false;
}

// Moves whichever end lies outside the plane onto it. The clipped coordinate is put exactly on
// the plane so that rounding in the interpolation cannot leave the point just outside.
void clipAgainst(ClipPlane plane, Vec4& p, Vec4& q) {
    const bool pOut = isOutside(plane, p);
    const bool qOut = isOutside(plane, q);
    if (pOut == qOut) return;
    Vec4& out = pOut ? p : q;
    const Vec4& in = pOut ? q : p;
    const Fixed dOut = planeDistance(plane, out);
    const Fixed dIn = planeDistance(plane, in);
    const Fixed t = dOut.div(dOut - dIn);
    Vec4 cut;
    cut.x = out.x + t.mul(in.x - out.x);
    cut.y = out.y + t.mul(in.y - out.y);
    cut.z = out.z + t.mul(in.z - out.z);
    cut.w = out.w + t.mul(in.w - out.w);
    switch (plane) {
    case ClipPlane::Far: cut.z = cut.w; break;
    case ClipPlane::Near: cut.z = Fixed{}; break;
    case ClipPlane::Left: cut.x = -cut.w; break;
    case ClipPlane::Right: cut.x = cut.w; break;
    case ClipPlane::Bottom: cut.y = -cut.w; break;
    case ClipPlane::Top: cut.y = cut.w; break;
    }
    out = cut;
}

// Whole pixels: the integer part, rounded toward minus infinity.
std::int32_t toPixel(Fixed v) { return v.raw >> 16; }

void toScreen(const DebugProjection& projection, const Vec4& p, std::int32_t& sx, std::int32_t& sy) {
    const Fixed invW = kFixedOne.div(p.w);
    sx = toPixel(p.x.mul(invW).mul(projection.xScale) + projection.xOffset);
    sy = toPixel((-p.y).mul(invW).mul(projection.yScale) + projection.yOffset);
}

// What every line3D draws with: made on first use, kept for the life of the program.
struct LineState {
    VertexBuffer buffer;
    bool ready = false;
};

LineState& lineState() {
    static LineState state;
    if (!state.ready) state.ready = state.buffer.allocate(2, kVertexPositions | kVertexColours);
    return state;
}

}  // namespace

namespace DebugDraw {

void line2D(const DebugProjection& projection, Vec3 a, Vec3 b, std::uint32_t colour) {
    if (projection.target == nullptr) return;
    Vec4 p = FixedMath::transformVec4(projection.clipMatrix, {a.x, a.y, a.z, kFixedOne});
    Vec4 q = FixedMath::transformVec4(projection.clipMatrix, {b.x, b.y, b.z, kFixedOne});
    if ((outcode(p) & outcode(q)) != 0) return;

    clipAgainst(ClipPlane::Far, p, q);
    clipAgainst(ClipPlane::Near, p, q);
    constexpr std::uint32_t kXBits = kOutLeft | kOutRight;
    if ((outcode(p) & outcode(q) & kXBits) != 0) return;
    clipAgainst(ClipPlane::Left, p, q);
    clipAgainst(ClipPlane::Right, p, q);
    constexpr std::uint32_t kYBits = kOutBottom | kOutTop;
    if ((outcode(p) & outcode(q) & kYBits) != 0) return;
    clipAgainst(ClipPlane::Bottom, p, q);
    clipAgainst(ClipPlane::Top, p, q);

    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    toScreen(projection, p, x1, y1);
    toScreen(projection, q, x2, y2);
    projection.target->drawLine(x1, y1, x2, y2, colour);
}

void box2D(const DebugProjection& projection, Vec3 min, Vec3 max, std::uint32_t colour) {
    Vec3 corners[8];
    aabbCorners(min, max, corners);
    drawBoxEdges(corners, [&](Vec3 a, Vec3 b) { line2D(projection, a, b, colour); });
}

void orientedBox2D(const DebugProjection& projection, const NodeTransform& box, std::uint32_t colour) {
    Vec3 corners[8];
    orientedCorners(box, corners);
    drawBoxEdges(corners, [&](Vec3 a, Vec3 b) { line2D(projection, a, b, colour); });
}

void line3D(Vec3 a, Vec3 b, std::uint32_t colour) {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    LineState& state = lineState();
    if (!state.ready || !state.buffer.beginEdit(0)) return;
    state.buffer.positions[0] = a;
    state.buffer.positions[1] = b;
    state.buffer.colours[0] = colour;
    state.buffer.colours[1] = colour;
    state.buffer.endEdit();

    device->setTexture(nullptr);
    device->setMatrix(kMatrixWorld, Matrix4::identity());
    device->setVertexBuffer(&state.buffer);
    device->setIndexBuffer(nullptr);
    device->draw(kPrimitiveLineList, 0, 2);
}

void box3D(Vec3 min, Vec3 max, std::uint32_t colour) {
    Vec3 corners[8];
    aabbCorners(min, max, corners);
    drawBoxEdges(corners, [&](Vec3 a, Vec3 b) { line3D(a, b, colour); });
}

void orientedBox3D(const NodeTransform& box, std::uint32_t colour) {
    Vec3 corners[8];
    orientedCorners(box, corners);
    drawBoxEdges(corners, [&](Vec3 a, Vec3 b) { line3D(a, b, colour); });
}

}  // namespace DebugDraw
