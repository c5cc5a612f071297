/*
 * Brackets 2D drawing on the current device: begin2D saves the render states and matrices and then
 * sets its own, and end2D puts the saved ones back. One static record holds the saved values, so
 * there is one level of bracket and a nested begin2D is refused. The projection is built on first
 * use and kept between brackets until it is rebuilt.
 */
#include "framework/sprite2d/Draw2D.h"

#include "platform/Device3D.h"
#include "framework/math/FixedMath.h"

namespace {

// Saved in this order and restored in the same order.
constexpr int kSavedStates[] = {RenderState::kCulling,     RenderState::kBlending,  RenderState::kSourceBlend,
                                RenderState::kDestinationBlend, RenderState::kDepthWrites, RenderState::kDepthCompare,
                                9};
constexpr int kStateCount = sizeof kSavedStates / sizeof kSavedStates[0];

// The saved values have meaning between begin2D and end2D, while shared2D and projectionBuilt
// outlast the bracket.
struct Mode2D {
    bool inside = false;
    bool projectionBuilt = false;
    Device3D* device = nullptr;   // the device begin2D saved from
    std::int32_t states[kStateCount] = {};
    // Kept apart from the states array because it is read and written as a Fixed value.
    Fixed alphaReference;
    Matrix4 world, view, projection;
    Matrix4 shared2D;
};

Mode2D s_mode;

Matrix4 buildProjection() {
    return FixedMath::orthographic(Fixed{}, Fixed::fromInt(Device3D::screenWidth()), Fixed{},
                                   Fixed::fromInt(Device3D::screenHeight()), kFixedOne, Fixed::fromInt(100));
}

}  // namespace

// Changes the stored matrix and not the device, so a rebuild inside the bracket takes effect at
// the next begin2D.
void rebuild2DProjection() {
    s_mode.shared2D = buildProjection();
    s_mode.projectionBuilt = true;
}

Matrix4 projection2D() {
    if (!s_mode.projectionBuilt) rebuild2DProjection();
    return s_mode.shared2D;
}

bool isInside2D() { return s_mode.inside; }

bool begin2D() {
    if (s_mode.inside) return false;
    Device3D* device = Device3D::current();
    if (device == nullptr) return false;
    // Everything is read before the first change below; saving later would record the 2D values as
    // the ones to restore.
    for (int i = 0; i < kStateCount; ++i) s_mode.states[i] = device->renderState(kSavedStates[i]);
    s_mode.alphaReference = device->renderStateFixed(RenderState::kAlphaReference);
    s_mode.world = device->matrix(kMatrixWorld);
    s_mode.view = device->matrix(kMatrixView);
    s_mode.projection = device->matrix(kMatrixProjection);

    device->setRenderState(RenderState::kCulling, 16);
    device->setRenderState(RenderState::kBlending, 1);
    device->setRenderState(RenderState::kSourceBlend, kBlendSourceAlpha);
    device->setRenderState(RenderState::kDestinationBlend, kBlendInverseSourceAlpha);
    device->setRenderState(RenderState::kDepthWrites, 0);
    device->setRenderState(RenderState::kDepthCompare, kCompareAlways);
    device->setRenderState(9, 1);
    device->setRenderStateFixed(RenderState::kAlphaReference, Fixed{});
    device->setMatrix(kMatrixWorld, Matrix4::identity());
    device->setMatrix(kMatrixView, Matrix4::identity());
    device->setMatrix(kMatrixProjection, projection2D());
    s_mode.device = device;
    // Set last, after the early returns, so a false result means that neither the device nor the
    // saved values were touched.
    s_mode.inside = true;
    return true;
}

void end2D() {
    if (!s_mode.inside) return;
    // Left before the device is checked, so the mode ends even when there is nothing to restore
    // and a later begin2D can succeed.
    s_mode.inside = false;
    Device3D* device = s_mode.device;
    s_mode.device = nullptr;
    // A device swapped out in between (tests do that) is not the one to restore.
    if (device == nullptr || device != Device3D::current()) return;
    for (int i = 0; i < kStateCount; ++i) device->setRenderState(kSavedStates[i], s_mode.states[i]);
    device->setRenderStateFixed(RenderState::kAlphaReference, s_mode.alphaReference);
    device->setMatrix(kMatrixWorld, s_mode.world);
    device->setMatrix(kMatrixView, s_mode.view);
    device->setMatrix(kMatrixProjection, s_mode.projection);
}

// The source is multiplied by the first factor and the destination by the second, then both are
// added. Mode 5 gives source × source alpha + destination, which brightens; mode 0 falls to the
// default and gives ordinary transparency.
BlendFactors blendFactorsOf(std::uint32_t blendMode) {
    switch (blendMode) {
        case 3:
        case 4: return {kBlendDestinationColour, kBlendInverseSourceAlpha};
        case 5:
        case 6: return {kBlendSourceAlpha, kBlendOne};
        default: return {kBlendSourceAlpha, kBlendInverseSourceAlpha};
    }
}
