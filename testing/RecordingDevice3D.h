#pragma once

#include <cstdint>
#include <vector>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec2.h"
#include "framework/math/Vec3.h"
#include "platform/Device3D.h"

// A 3D device for unit tests: the same state shadow as the GL device, no rasteriser. It records
// every call in order, with copies of what a draw read. Install it with Device3D::setCurrent
// (the constructor does not) and read events.
class RecordingDevice3D final : public Device3D {
public:
    enum class Kind {
        BeginScene,
        EndScene,
        Clear,
        Viewport,
        Matrix,
        State,        // integer state write (changed says whether the stored value changed)
        FixedState,
        Texture,      // setTexture
        VertexBuffer, // setVertexBuffer
        IndexBuffer,  // setIndexBuffer
        Draw,
        CreateTexture,
        DestroyTexture,
        Swap,
    };

    struct Event {
        Kind kind = Kind::BeginScene;
        int id = 0;                    // state or matrix id
        std::int32_t value = 0;        // integer state value
        Fixed fixedValue;              // Fixed state value; clear depth
        bool changed = false;
        Matrix4 matrix;                // Matrix: the matrix set
        std::uint32_t colour = 0;      // Clear
        std::uint32_t flags = 0;       // Clear
        ::Viewport viewport;           // Viewport
        const void* object = nullptr;  // Texture, VertexBuffer, IndexBuffer, CreateTexture, DestroyTexture
        bool hasRect = false;          // Swap
        std::int32_t rect[4] = {};

        // Draw: the arguments, the bindings, and copies of what the draw read. Without an index
        // buffer the vertex arrays hold the drawn vertices in order (first .. first + count);
        // with one, the indices drawn and the whole vertex buffer (indices index into it).
        std::int32_t primitive = 0, first = 0, count = 0, firstVertex = 0, vertexCount = 0;
        const DeviceTexture* texture = nullptr;
        bool indexed = false;
        std::vector<Vec3> positions;
        std::vector<std::uint32_t> colours;   // empty without vertex colours
        std::vector<Vec2> texCoords;          // set 0; empty without
        std::vector<std::uint16_t> indices;
        Matrix4 world, view, projection;
        std::int32_t states[RenderState::kCount] = {};
        Fixed fixedStates[RenderState::kCount] = {};
    };

    std::vector<Event> events;

    // The events of one kind, in order.
    std::vector<const Event*> ofKind(Kind kind) const;
    int count(Kind kind) const;
    // The last event of that kind, or null.
    const Event* last(Kind kind) const;
    void clearEvents() { events.clear(); }

protected:
    void onClear(std::uint32_t colour, Fixed depth, std::uint32_t flags) override;
    void onDraw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t firstVertex,
                std::int32_t vertexCount) override;
    bool onCreateTexture(const DeviceTexture& texture, const std::uint32_t* pixels, std::uint32_t& handle) override;
    void onDestroyTexture(const DeviceTexture& texture) override;
    void onBeginScene() override;
    void onEndScene() override;
    void onViewport() override;
    void onMatrix(int which) override;
    void onRenderState(int id, bool isFixed, bool changed) override;
    void onBind(Slot slot) override;
    void onRequestSwap(const std::int32_t* rect) override;
    bool keepsTexels() const override { return true; }

private:
    std::uint32_t m_nextHandle = 1;
};
