/*
 * Carries out a 3D device's clears, draws and texture uploads through the fixed-point calls of
 * OpenGL ES 1.x. Each draw sets the viewport, render states, matrices, vertex arrays and texture
 * again from the device's own records, so it does not lean on what the previous draw or clear left
 * in GL. Texture names are kept in a list from creation to destruction, and the destructor frees
 * those still there. The GL context must be current for all of this.
 */
#include "platform/GlDevice3D.h"

#include <algorithm>

#include "platform/DeviceTexture.h"
#include "platform/VertexBuffer.h"

#include <GLES/gl.h>

namespace {

// The fallback differs by side: onDraw's states pass GL_ONE for an unknown source code and GL_ZERO
// for an unknown destination, which together draw as if blending were off.
GLenum blendFactor(std::int32_t code, GLenum fallback) {
    switch (code) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSourceColour: return GL_SRC_COLOR;
    case kBlendInverseSourceColour: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSourceAlpha: return GL_SRC_ALPHA;
    case kBlendInverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestinationAlpha: return GL_DST_ALPHA;
    case kBlendInverseDestinationAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestinationColour: return GL_DST_COLOR;
    case kBlendInverseDestinationColour: return GL_ONE_MINUS_DST_COLOR;
    default: return fallback;
    }
}

GLenum compareFunc(std::int32_t code) {
    switch (code) {
    case kCompareNever: return GL_NEVER;
    case kCompareLess: return GL_LESS;
    case kCompareEqual: return GL_EQUAL;
    case kCompareLessEqual: return GL_LEQUAL;
    case kCompareGreater: return GL_GREATER;
    case kCompareNotEqual: return GL_NOTEQUAL;
    case kCompareGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum primitiveMode(std::int32_t primitive) {
    switch (primitive) {
    case kPrimitiveTriangleStrip: return GL_TRIANGLE_STRIP;
    case kPrimitiveTriangleFan: return GL_TRIANGLE_FAN;
    case kPrimitiveLineList: return GL_LINES;
    default: return GL_TRIANGLES;
    }
}

// The game's projections put depth 0 at the near plane and w at the far plane; GL clips
// depth to -w..w. In GL's column-vector terms this is z' = 2z - w, loaded before the
// projection.
constexpr GLfixed kDepthRemap[16] = {
    0x10000, 0, 0, 0,
    0, 0x10000, 0, 0,
    0, 0, 0x20000, 0,
    0, 0, -0x10000, 0x10000,
};

// Writes red, green, blue, alpha in memory order, whatever the machine's byte order: 0x80FF4020
// becomes FF 40 20 80.
void setColourBytes(std::uint8_t* out, std::uint32_t argb) {
    out[0] = static_cast<std::uint8_t>(argb >> 16);
    out[1] = static_cast<std::uint8_t>(argb >> 8);
    out[2] = static_cast<std::uint8_t>(argb);
    out[3] = static_cast<std::uint8_t>(argb >> 24);
}

}  // namespace

GlDevice3D::~GlDevice3D() {
    // The context is still current here (the display deletes the device before it).
    if (!m_textureNames.empty())
        glDeleteTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
}

// Example: on a screen 480 high, a viewport at y 20 with height 100 starts at 480 - 20 - 100 = 360
// in GL. Negative sizes are raised to 0, since GL rejects them.
void GlDevice3D::applyViewport() {
    const Viewport& v = viewport();
    // Our y counts from the top, GL's from the bottom.
    glViewport(v.x, screenHeight() - v.y - v.height, std::max(v.width, 0), std::max(v.height, 0));
}

void GlDevice3D::onClear(std::uint32_t colour, Fixed depth, std::uint32_t flags) {
    ++m_drawsMade;
    applyViewport();
    const Viewport& v = viewport();
    // glClear ignores the viewport but obeys the scissor box, so the box confines the clear to the
    // viewport. It is switched off again at the end so that it does not cut later draws.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, screenHeight() - v.y - v.height, std::max(v.width, 0), std::max(v.height, 0));
    GLbitfield bits = 0;
    if (flags & kClearColour) {
        // Scales 0..255 to 16.16 so that 255 becomes exactly 1.0 (65536); 128 gives 32896. The
        // product stays within 32 bits.
        const auto channel = [](std::uint32_t c) { return static_cast<GLfixed>((c & 0xFFu) * 0x10000u / 255u); };
        glClearColorx(channel(colour >> 16), channel(colour >> 8), channel(colour), channel(colour >> 24));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearDepth) {
        glClearDepthx(std::clamp(depth.raw, 0, 0x10000));
        glDepthMask(GL_TRUE);   // a depth clear must work while depth writes are off
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice3D::applyStates() {
    const std::int32_t* s = m_states;
    if (s[RenderState::kCulling] == 8) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);   // front faces are clockwise on screen
    } else {
        glDisable(GL_CULL_FACE);
    }
    glShadeModel(s[RenderState::kShading] == 1 || s[RenderState::kShading] == 2 ? GL_FLAT : GL_SMOOTH);
    if (s[RenderState::kBlending] != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(s[RenderState::kSourceBlend], GL_ONE), blendFactor(s[RenderState::kDestinationBlend], GL_ZERO));
    } else {
        glDisable(GL_BLEND);
    }
    // The test stays on even when every pixel is to pass, because GL writes no depth while it is
    // disabled; the compare function then does the passing.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compareFunc(s[RenderState::kDepthCompare]));
    glDepthMask(s[RenderState::kDepthWrites] != 0 ? GL_TRUE : GL_FALSE);

    const std::int32_t alphaCompare = s[RenderState::kAlphaCompare];
    const Fixed alphaRef = m_fixedStates[RenderState::kAlphaReference];
    const GLenum alphaFunc = compareFunc(alphaCompare);
    // "At least 0" passes everything: that is the usual state and needs no test.
    if (alphaFunc == GL_ALWAYS || (alphaFunc == GL_GEQUAL && alphaRef.raw <= 0)) {
        glDisable(GL_ALPHA_TEST);
    } else {
        glEnable(GL_ALPHA_TEST);
        glAlphaFuncx(alphaFunc, std::clamp(alphaRef.raw, 0, 0x10000));
    }
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, s[RenderState::kPerspectiveHint] != 0 ? GL_NICEST : GL_FASTEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// A vertex buffer must be set, as it is used without a check. With an index buffer, first and
// count are in indices, otherwise in vertices.
void GlDevice3D::onDraw(std::int32_t primitive, std::int32_t first, std::int32_t count, std::int32_t, std::int32_t) {
    ++m_drawsMade;
    const VertexBuffer& vb = *vertexBuffer();
    const IndexBuffer* ib = indexBuffer();

    applyViewport();
    applyStates();

    const Matrix4 projection = matrix(kMatrixProjection), view = matrix(kMatrixView), world = matrix(kMatrixWorld);
    glMatrixMode(GL_PROJECTION);
    // GL multiplies each new matrix on the right, so a vertex meets the projection first and the
    // remap after it. Depth 0 then becomes -w, half of w becomes 0, and w stays w.
    glLoadMatrixx(kDepthRemap);
    glMultMatrixx(&projection.m[0].raw);
    glMatrixMode(GL_MODELVIEW);
    // Row vectors: p x world x view, which GL (column vectors) reads as view, then world.
    glLoadMatrixx(&view.m[0].raw);
    glMultMatrixx(&world.m[0].raw);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FIXED, 0, vb.positions);

    const bool lit = renderState(RenderState::kLighting) != 0 && vb.normals != nullptr;
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);   // GL's default light: white, from the viewer
        // Without this, lighting would use GL's material and ignore the vertex colours.
        glEnable(GL_COLOR_MATERIAL);
        // World and view matrices that scale would also stretch the normals and so change the
        // brightness; GL brings them back to unit length.
        glEnable(GL_NORMALIZE);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FIXED, 0, vb.normals);
    } else {
        glDisable(GL_LIGHTING);
        glDisableClientState(GL_NORMAL_ARRAY);
    }

    if (vb.colours != nullptr) {
        // Non-indexed draws touch only their own vertices; indexed ones may use any.
        const std::int32_t from = ib != nullptr ? 0 : first;
        const std::int32_t to = ib != nullptr ? vb.count : first + count;
        // Sized for the whole buffer even when part of it is filled, so that vertex i has its
        // colour at byte 4 * i, in step with the positions. GL reads this memory during the draw
        // call, so it must not be resized before then.
        m_colourBytes.resize(static_cast<std::size_t>(vb.count) * 4u);
        for (std::int32_t i = from; i < to; ++i) setColourBytes(&m_colourBytes[static_cast<std::size_t>(i) * 4u], vb.colours[i]);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colourBytes.data());
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // The opacity state counts only when the buffer has no colours of its own; then all
        // vertices are white with that alpha.
        glColor4x(0x10000, 0x10000, 0x10000, std::clamp(renderStateFixed(RenderState::kOpacity).raw, 0, 0x10000));
    }

    const DeviceTexture* t = texture();
    // Texture names mean nothing in another device's context, so a foreign texture is left out and
    // the shape is drawn untextured.
    const bool textured = t != nullptr && t->device() == this && t->handle() != 0 && vb.texCoords[0] != nullptr;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, t->handle());
        // Texel and vertex colour are multiplied, so a white picture with coverage in alpha, like
        // the one Font keeps, takes on the colour of the vertices.
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FIXED, 0, vb.texCoords[0]);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    if (ib != nullptr)
        glDrawElements(primitiveMode(primitive), count, GL_UNSIGNED_SHORT, ib->indices + first);
    else
        glDrawArrays(primitiveMode(primitive), first, count);
}

// Fails, leaving handle as it was, when the picture exceeds GL's size limit or the upload reports
// an error. The limit is checked before the pixels are copied into byte order.
bool GlDevice3D::onCreateTexture(const DeviceTexture& texture, const std::uint32_t* pixels, std::uint32_t& handle) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (texture.width() > maxSize || texture.height() > maxSize) return false;
    const std::size_t n = static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height());
    std::vector<std::uint8_t> bytes(n * 4u);
    for (std::size_t i = 0; i < n; ++i) setColourBytes(&bytes[i * 4u], pixels[i]);

    // The bound of 16 ends the loop even if GL keeps reporting errors.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }   // an older error must not fail this upload
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return false;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Has to be set before the upload, because GL builds the smaller levels when level 0 arrives.
    // A texture without those levels needs the plain linear filter, or GL treats it as incomplete
    // and draws as if it were off.
    glTexParameterx(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, texture.hasMipmaps() ? GL_TRUE : GL_FALSE);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.hasMipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Top row first: texture coordinate v 0 is the picture's top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return false;
    }
    handle = name;
    m_textureNames.push_back(name);
    return true;
}

void GlDevice3D::onDestroyTexture(const DeviceTexture& texture) {
    const GLuint name = texture.handle();
    if (name == 0) return;
    glDeleteTextures(1, &name);
    // GL may hand a freed name out again, so it must leave the list, or the destructor could
    // delete a name twice.
    std::erase(m_textureNames, name);
}
