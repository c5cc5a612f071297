#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"

class Camera;
struct VertexBuffer;

// The fading streak behind a moving point (the ball's trail, the opponent's swing): the points
// added since the last clear, each with the colour current when it was added, drawn as one
// untextured, alpha-blended triangle strip that widens along world x from nothing at the
// oldest point to almost the full width at the newest.
//
// Two-phase: constructed empty, create, then addPoint / fade / clear each step and render each
// frame, release. A ribbon whose create failed has capacity 0, and every operation on it does
// nothing.
class TrailRibbon {
public:
    TrailRibbon() = default;
    TrailRibbon(const TrailRibbon&) = delete;
    TrailRibbon& operator=(const TrailRibbon&) = delete;
    ~TrailRibbon() { release(); }

    // Room for capacity points (at most capacity - 1 are held) of the given full width, with
    // current colour 0xFFFFFFFF and no points. What a previous create made is given back
    // first, so re-creating a live ribbon leaks nothing. Returns false, leaving capacity 0,
    // when capacity is not above 0 or the engine heap has no room.
    bool create(std::int32_t capacity, Fixed width);
    // Gives back both arrays and the vertex buffer; safe to repeat and on a ribbon never made.
    void release();

    // Appends p with the current colour; ignored once capacity - 1 points are held (a full
    // ribbon stops growing until cleared: it never drops old points).
    void addPoint(Vec3 p);
    // Every held point's alpha (the top byte) goes down by 7, not below 0.
    void fade();
    // Drops every point; the current colour stays.
    void clear() { m_count = 0; }
    // Writes the strip's vertices from the points: vertex 2i and 2i + 1 are point i moved by
    // +d and -d along x, d = width x i / count (on the raw width), both in point i's colour.
    void rebuild();
    // rebuild, then one triangle strip of 2 x count vertices: alpha blend, smooth shading, no
    // culling, world identity, no texture, no index buffer. The device's view is already set,
    // so camera is not used. Nothing without a device or a vertex buffer.
    void render(const Camera* camera);

    std::int32_t capacity() const { return m_capacity; }
    std::int32_t count() const { return m_count; }
    Fixed width() const { return m_width; }
    // Point i and its colour; i must be below count().
    Vec3 point(std::int32_t i) const { return m_points[i]; }
    std::uint32_t pointColour(std::int32_t i) const { return m_colours[i]; }
    const VertexBuffer* vertexBuffer() const { return m_vertices; }

    std::uint32_t colour = 0xFFFFFFFFu;   // 0xAARRGGBB of the points added from now on

private:
    static constexpr std::uint32_t kFadePerStep = 7;   // alpha units

    std::int32_t m_capacity = 0;
    Vec3* m_points = nullptr;               // engine heap, m_capacity
    std::uint32_t* m_colours = nullptr;     // engine heap, m_capacity
    std::int32_t m_count = 0;
    VertexBuffer* m_vertices = nullptr;     // engine heap, 2 x m_capacity vertices
    Fixed m_width;
};
