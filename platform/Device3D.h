#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"

class DeviceTexture;
class Surface;
struct VertexBuffer;
struct IndexBuffer;

// Render-state ids. Integer states unless marked Fixed.
namespace RenderState {
inline constexpr int kLighting = 1;          // 0 off, otherwise on (uses the buffer's normals)
inline constexpr int kShading = 2;           // 1, 2 flat; 4, 8 smooth
inline constexpr int kCulling = 3;           // 8 back faces culled; 16 (any other) none
inline constexpr int kBlending = 4;          // 0 off, otherwise on
inline constexpr int kSourceBlend = 5;       // blend factor codes below
inline constexpr int kDestinationBlend = 6;
inline constexpr int kPerspectiveHint = 8;   // 0 fastest, otherwise nicest
inline constexpr int kOpacity = 12;          // Fixed 0..1.0: alpha of geometry without colours
inline constexpr int kDepthCompare = 13;     // comparison codes below
inline constexpr int kDepthWrites = 15;      // 0 off, otherwise on
inline constexpr int kAlphaCompare = 38;     // comparison codes below
inline constexpr int kAlphaReference = 39;   // Fixed 0..1.0
inline constexpr int kCount = 64;            // ids 0..63 are stored; others are ignored
}  // namespace RenderState

// Blend factor codes of states 5 and 6 (unknown codes act as one for the source and zero for
// the destination).
enum BlendFactor : std::int32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSourceColour = 3,
    kBlendInverseSourceColour = 4,
    kBlendSourceAlpha = 5,
    kBlendInverseSourceAlpha = 6,
    kBlendDestinationAlpha = 7,
    kBlendInverseDestinationAlpha = 8,
    kBlendDestinationColour = 9,
    kBlendInverseDestinationColour = 10,
};

// Comparison codes of states 13 and 38 (unknown codes act as always).
enum CompareCode : std::int32_t {
    kCompareAlways = 0,
    kCompareNever = 1,
    kCompareLess = 2,
    kCompareEqual = 3,
    kCompareLessEqual = 4,
    kCompareGreater = 5,
    kCompareNotEqual = 6,
    kCompareGreaterEqual = 7,
    kCompareAlways8 = 8,
};

// Primitive codes of draw. 1 and 3 are the game's; 2 and 4 are ours.
enum Primitive : std::int32_t {
    kPrimitiveTriangleList = 1,
    kPrimitiveTriangleStrip = 2,
    kPrimitiveTriangleFan = 3,
    kPrimitiveLineList = 4,
};

// Clear flags.
inline constexpr std::uint32_t kClearColour = 1;
inline constexpr std::uint32_t kClearDepth = 2;
inline constexpr std::uint32_t kClearStencil = 4;

// Matrix ids of setMatrix.
inline constexpr int kMatrixWorld = 1;
inline constexpr int kMatrixView = 2;
inline constexpr int kMatrixProjection = 3;

struct Viewport {
    std::int32_t x = 0;           // pixels from the left
    std::int32_t y = 0;           // pixels from the top
    std::int32_t width = 320;
    std::int32_t height = 240;
    Fixed minZ = kFixedOne;       // the two further values: stored and returned, not applied
    Fixed maxZ = Fixed::fromInt(100);
};

// The 3D device. The device keeps every setting (a shadow of the state) and hands it to its
// backend lazily, when a draw or clear needs it; the getters read the shadow back.
//
// Conventions: matrices are row-vector Fixed matrices loaded as they are (world x view is the
// model-view); the projection maps depth 0 to the near plane and the device remaps that for
// its backend; front faces are clockwise on screen; viewport y counts from the top.
//
// Defaults after construction: identity matrices, the whole-screen viewport, lighting off,
// smooth shading, back faces culled, blending off with factors one / zero, depth compare
// less-or-equal with writes on, opacity 1.0, alpha compare greater-or-equal with reference 0
// (which passes everything); all other states 0. No texture, no buffers.
//
// A subclass is a backend: the GL device draws, the recording device of the tests records.
class Device3D {
public:
    Device3D();
    Device3D(const Device3D&) = delete;
    Device3D& operator=(const Device3D&) = delete;
    virtual ~Device3D();

    // The device the program draws with, or null (no display and no test device installed).
    static Device3D* current();
    static void setCurrent(Device3D* device);

    // Scene brackets. Drawing outside them works; they may nest. endScene without a
    // beginScene is ignored.
    void beginScene();
    void endScene();
    std::int32_t sceneDepth() const { return m_sceneDepth; }

    // Clears the current viewport: colour 0xAARRGGBB, depth 0..1.0, flags kClear*. Depth
    // writes being off does not stop a depth clear.
    void clear(std::uint32_t colour, Fixed depth, std::uint32_t flags);

    void setViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Fixed minZ,
                     Fixed maxZ);
    void setViewport(const Viewport& viewport) { setViewport(viewport.x, viewport.y, viewport.width, viewport.height, viewport.minZ, viewport.maxZ); }
    const Viewport& viewport() const { return m_viewport; }

    // which: 1 world, 2 view, 3 projection; other ids are ignored (and read as identity).
    void setMatrix(int which, const Matrix4& matrix);
    Matrix4 matrix(int which) const;

    // Ids outside 0..63 are ignored and read as 0. The device skips an integer state equal to
    // its stored one (the backend is told nothing changed); Fixed states always count as
    // changed.
    void setRenderState(int id, std::int32_t value);
    std::int32_t renderState(int id) const;
    void setRenderStateFixed(int id, Fixed value);
    Fixed renderStateFixed(int id) const;

    // Null: untextured. A texture of another device draws as untextured.
    void setTexture(DeviceTexture* texture);
    void setVertexBuffer(VertexBuffer* buffer);
    void setIndexBuffer(IndexBuffer* buffer);   // null: draws take vertices in order
    DeviceTexture* texture() const { return m_texture; }
    VertexBuffer* vertexBuffer() const { return m_vertexBuffer; }
    IndexBuffer* indexBuffer() const { return m_indexBuffer; }

    // Draws count vertices (no index buffer: vertices first.. of the vertex buffer) or count
    // indices (from index first of the index buffer) as primitive (Primitive codes). firstVertex
    // and vertexCount name the vertices the indices use; indices are absolute.
    // Returns false and draws nothing without a vertex buffer with positions, for an unknown
    // primitive, a range outside the buffers or an index at or above the vertex count.
    bool draw(std::int32_t primitive, std::int32_t first, std::int32_t count);
    bool draw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t firstVertex,
              std::int32_t vertexCount);

    static constexpr std::int32_t screenWidth() { return 320; }
    static constexpr std::int32_t screenHeight() { return 240; }

    // A new texture of the surface's pixels at its own size; flags 0 makes mipmaps, any other
    // value none. The surface's colour key (when its mode is on) makes pixels of the key's RGB
    // transparent. Returns null for a null or empty surface or when memory runs out.
    DeviceTexture* textureFromSurface(const Surface* surface, std::uint32_t flags);

    // Asks for the picture to be shown at the end of the engine frame. rect (x, y, width,
    // height, or null for the whole screen) is recorded; the whole picture is always shown.
    void requestSwap(const std::int32_t* rect);

protected:
    // What a backend hears. The shadow is already updated when these are called.
    virtual void onClear(std::uint32_t colour, Fixed depth, std::uint32_t flags) = 0;
    // The buffers and indices have been checked against each other.
    virtual void onDraw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t firstVertex,
                        std::int32_t vertexCount) = 0;
    // Makes the backend's copy of a new texture (its size is set) from the colour-keyed texels
    // (0xAARRGGBB, top row first) and writes its name to handle (0: none). Returns false when
    // the backend cannot make it.
    virtual bool onCreateTexture(const DeviceTexture& texture, const std::uint32_t* pixels, std::uint32_t& handle) = 0;
    virtual void onDestroyTexture(const DeviceTexture& texture) = 0;
    virtual void onBeginScene() {}
    virtual void onEndScene() {}
    virtual void onViewport() {}
    virtual void onMatrix(int /*which*/) {}
    // Every state write, also one the shadow skipped (changed false).
    virtual void onRenderState(int /*id*/, bool /*isFixed*/, bool /*changed*/) {}
    enum class Slot { Texture, VertexBuffer, IndexBuffer };
    virtual void onBind(Slot /*slot*/) {}
    virtual void onRequestSwap(const std::int32_t* /*rect*/) {}
    // Whether the backend keeps a copy of the texels in the texture record (the recording
    // device does; the GL device has them in GL).
    virtual bool keepsTexels() const { return false; }

    std::int32_t m_states[RenderState::kCount] = {};
    Fixed m_fixedStates[RenderState::kCount] = {};

private:
    friend class DeviceTexture;
    void forgetTexture(DeviceTexture* texture);

    std::int32_t m_sceneDepth = 0;
    Viewport m_viewport;
    Matrix4 m_world = Matrix4::identity();
    Matrix4 m_view = Matrix4::identity();
    Matrix4 m_projection = Matrix4::identity();
    DeviceTexture* m_texture = nullptr;
    VertexBuffer* m_vertexBuffer = nullptr;
    IndexBuffer* m_indexBuffer = nullptr;
    DeviceTexture* m_liveTextures = nullptr;
};
