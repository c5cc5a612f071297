/*
 * Turns blend and shade mode numbers into device render states and holds the process-wide alpha
 * reference and colour key. applyBlendMode looks its mode up in a table and writes that row, while
 * applyShadeMode passes known modes straight through. The colour key setters only store their
 * values: nothing here sends them to the device.
 */
#include "framework/core/RenderPresets.h"

#include "platform/Device3D.h"

namespace {

// Process-wide settings; written before the first texture load, read afterwards, main thread
// only.
constinit const Fixed s_alphaReference = Fixed::fromRaw(52428);
constinit std::uint32_t s_colorKey = 0;
constinit std::uint8_t s_colorKeyEnabled = 0;

struct BlendPreset {
    std::int32_t mode;
    std::int32_t blending;
    std::int32_t source;
    std::int32_t destination;
    std::int32_t depthWrites;
    bool alphaTested;      // state 39 takes the alpha reference instead of 0
};

// Modes 2 and 4 differ only in the alpha reference; modes 8 and 16 turn depth writes off, so what
// they draw does not hide later geometry.
constexpr BlendPreset kBlendPresets[] = {
    {BlendMode::kOpaque, 0, kBlendOne, kBlendZero, 1, false},
    {BlendMode::kAlphaTest, 1, kBlendSourceAlpha, kBlendInverseSourceAlpha, 1, true},
    {BlendMode::kAlpha, 1, kBlendSourceAlpha, kBlendInverseSourceAlpha, 1, false},
    {BlendMode::kDestinationColour, 1, kBlendDestinationColour, kBlendInverseSourceAlpha, 0, false},
    {BlendMode::kAdditive, 1, kBlendSourceAlpha, kBlendOne, 0, false},
};

}  // namespace

void applyBlendMode(Device3D* device, std::int32_t mode) {
    if (device == nullptr) return;
    for (const BlendPreset& preset : kBlendPresets) {
        if (preset.mode != mode) continue;
        // Each preset writes all five states, so nothing of the preset before it stays behind.
        device->setRenderState(RenderState::kBlending, preset.blending);
        device->setRenderState(RenderState::kSourceBlend, preset.source);
        device->setRenderState(RenderState::kDestinationBlend, preset.destination);
        device->setRenderState(RenderState::kDepthWrites, preset.depthWrites);
        device->setRenderStateFixed(RenderState::kAlphaReference,
                                    preset.alphaTested ? getAlphaReference() : Fixed{});
        return;
    }
}

void applyShadeMode(Device3D* device, std::int32_t mode) {
    if (device == nullptr) return;
    // Mode 3, for example, is unknown and becomes 8.
    const bool known = mode == ShadeMode::kFlat || mode == ShadeMode::kFlat2 || mode == ShadeMode::kSmooth4;
    device->setRenderState(RenderState::kShading, known ? mode : ShadeMode::kSmooth);
}

Fixed getAlphaReference() { return s_alphaReference; }

void setColorKey(std::uint32_t colour) { s_colorKey = colour; }
// A flag of 256 therefore reads back as 0, and 257 as 1.
void setColorKeyEnabled(std::int32_t flag) { s_colorKeyEnabled = static_cast<std::uint8_t>(flag & 0xFF); }
std::uint32_t getColorKey() { return s_colorKey; }
std::uint8_t getColorKeyEnabled() { return s_colorKeyEnabled; }
