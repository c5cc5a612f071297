/*
 * Turns each device callback into one Event appended to a single list, so a test can check the
 * order of calls as well as their contents. Draw events also copy the vertices, indices, matrices
 * and render states in force, because later calls may change them. The query methods then filter
 * that list or scan it.
 */
#include "testing/RecordingDevice3D.h"

#include "platform/DeviceTexture.h"
#include "platform/VertexBuffer.h"

std::vector<const RecordingDevice3D::Event*> RecordingDevice3D::ofKind(Kind kind) const {
    // The pointers refer to elements of events, so they hold only until the next recorded call or
    // clearEvents, as either may invalidate them.
    std::vector<const Event*> out;
    for (const Event& e : events)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

int RecordingDevice3D::count(Kind kind) const { return static_cast<int>(ofKind(kind).size()); }

const RecordingDevice3D::Event* RecordingDevice3D::last(Kind kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

void RecordingDevice3D::onClear(std::uint32_t colour, Fixed depth, std::uint32_t flags) {
    Event e;
    e.kind = Kind::Clear;
    e.colour = colour;
    e.fixedValue = depth;
    e.flags = flags;
    events.push_back(e);
}

void RecordingDevice3D::onDraw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t firstVertex,
                               std::int32_t vertexCount) {
    Event e;
    e.kind = Kind::Draw;
    e.primitive = primitive;
    e.first = first;
    e.count = count;
    e.firstVertex = firstVertex;
    e.vertexCount = vertexCount;
    e.texture = texture();
    // A vertex buffer must be bound by now, while the index buffer may be null.
    const ::VertexBuffer& vb = *vertexBuffer();
    const ::IndexBuffer* ib = indexBuffer();
    e.indexed = ib != nullptr;
    // Without indices, first 6 and count 3 copy vertices 6, 7 and 8 into positions 0 to 2. With
    // indices, first and count select indices instead, so the vertices are copied from 0 to keep
    // those indices valid for the copy.
    const std::int32_t from = ib != nullptr ? 0 : first;
    const std::int32_t to = ib != nullptr ? vb.count : first + count;
    for (std::int32_t i = from; i < to; ++i) {
        e.positions.push_back(vb.positions[i]);
        if (vb.colours != nullptr) e.colours.push_back(vb.colours[i]);
        if (vb.texCoords[0] != nullptr) e.texCoords.push_back(vb.texCoords[0][i]);
    }
    if (ib != nullptr)
        for (std::int32_t i = first; i < first + count; ++i) e.indices.push_back(ib->indices[i]);
    e.world = matrix(kMatrixWorld);
    e.view = matrix(kMatrixView);
    e.projection = matrix(kMatrixProjection);
    // Both arrays are copied whole, so a test can read the state at this draw without replaying
    // the earlier state events.
    for (int i = 0; i < RenderState::kCount; ++i) {
        e.states[i] = m_states[i];
        e.fixedStates[i] = m_fixedStates[i];
    }
    events.push_back(std::move(e));
}

bool RecordingDevice3D::onCreateTexture(const DeviceTexture& texture, const std::uint32_t*, std::uint32_t& handle) {
    // Handles start at 1 and go up by one per texture; destroying a texture does not give its
    // number back.
    handle = m_nextHandle++;
    Event e;
    e.kind = Kind::CreateTexture;
    e.object = &texture;
    events.push_back(e);
    return true;
}

void RecordingDevice3D::onDestroyTexture(const DeviceTexture& texture) {
    Event e;
    e.kind = Kind::DestroyTexture;
    // Only the address is kept, to match this event with its CreateTexture; it must not be
    // followed once the texture is gone.
    e.object = &texture;
    events.push_back(e);
}

void RecordingDevice3D::onBeginScene() {
    Event e;
    e.kind = Kind::BeginScene;
    events.push_back(e);
}

void RecordingDevice3D::onEndScene() {
    Event e;
    e.kind = Kind::EndScene;
    events.push_back(e);
}

void RecordingDevice3D::onViewport() {
    Event e;
    e.kind = Kind::Viewport;
    e.viewport = viewport();
    events.push_back(e);
}

void RecordingDevice3D::onMatrix(int which) {
    Event e;
    e.kind = Kind::Matrix;
    e.id = which;
    e.matrix = matrix(which);
    events.push_back(e);
}

void RecordingDevice3D::onRenderState(int id, bool isFixed, bool changed) {
    Event e;
    e.kind = isFixed ? Kind::FixedState : Kind::State;
    e.id = id;
    // Both stored values for the id are copied, and kind tells which of them the call was about.
    e.value = m_states[id];
    e.fixedValue = m_fixedStates[id];
    e.changed = changed;
    events.push_back(e);
}

void RecordingDevice3D::onBind(Slot slot) {
    Event e;
    switch (slot) {
    case Slot::Texture:
        e.kind = Kind::Texture;
        e.object = texture();
        break;
    case Slot::VertexBuffer:
        e.kind = Kind::VertexBuffer;
        e.object = vertexBuffer();
        break;
    case Slot::IndexBuffer:
        e.kind = Kind::IndexBuffer;
        e.object = indexBuffer();
        break;
    }
    events.push_back(e);
}

void RecordingDevice3D::onRequestSwap(const std::int32_t* rect) {
    Event e;
    e.kind = Kind::Swap;
    e.hasRect = rect != nullptr;
    // A null rect leaves the four values at 0, so hasRect is what tells it from a rectangle of
    // zeros.
    for (int i = 0; rect != nullptr && i < 4; ++i) e.rect[i] = rect[i];
    events.push_back(e);
}
