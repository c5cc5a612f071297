#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class SpriteFileReader;

// One key of an animation, and also a layer's current state and its trail copies. Screen
// positions are pixels from the top-left corner with y downward; times are frames; colour
// channels, alpha, lightness and saturation run 0..1.0 and hue 0..360 degrees.
//
// A constructed keyframe is transparent (alpha 0) at natural size (scale 1.0) with every
// other field 0, so a layer that never read a key shows nothing and reads nothing unset.
struct SpriteKeyframe {
    static constexpr std::int32_t kFileBytes = 84;

    Fixed time;
    Fixed x, y;                    // top-left corner of the sprite
    Fixed pivotX, pivotY;          // the point pivotRotation turns about
    Fixed scaleX = kFixedOne;      // about the sprite's centre
    Fixed scaleY = kFixedOne;
    Fixed pivotRotation;           // radians
    Fixed centreRotation;          // radians
    std::int32_t frame = 0;        // 0 the layer's sprite, n its sprite name followed by n
    Fixed alpha;                   // 0 hides the state and freezes the other fields
    Fixed red, green, blue;        // the colour while lightness is exactly 1.0
    Fixed hue, lightness, saturation;
    std::int32_t trailOn = 0;      // non-zero: trail images while this key is current
    std::int32_t trailInterval = 0;   // frames between two trail images
    Fixed fadeRate;                // in a trail copy: alpha lost per frame at speed 1.0
    std::int32_t trailLength = 0;  // frames a trail image takes to fade; 0 takes none

    // Reads an 84-byte key record; a negative alpha reads as 0. Returns false on a short
    // read (the key is unchanged then).
    bool read(SpriteFileReader& reader);

    // The vertex colour 0xAARRGGBB: the RGB fields when lightness is exactly 1.0, else the
    // colour of hue, lightness and saturation. Each channel is the integer part of value x 255,
    // held to 0..255 so that an out-of-range value cannot spill into its neighbour.
    std::uint32_t colour() const;

    // The state at time between key a and key b (null: after the last key) into out. Without b,
    // at a's own time, or when both keys stand at the same time, out becomes a copy of a at
    // that time. When the interpolated alpha is exactly 0 only time and alpha are written:
    // a transparent state keeps its last position, colour and frame.
    static void interpolate(const SpriteKeyframe& a, Fixed time, const SpriteKeyframe* b, SpriteKeyframe& out);
};

// a + (b - a) x f, exactly a when the two are equal.
Fixed lerpFixed(Fixed a, Fixed b, Fixed f);

// The colour of hue (degrees), lightness and saturation (0..1.0) as 0x00RRGGBB. Saturation 0
// is the grey of lightness.
std::uint32_t hslToRgb(Fixed hue, Fixed lightness, Fixed saturation);

// One channel of hslToRgb, 0..255, for the hue shifted to that channel (one wrap of 360 is
// applied to a hue outside 0..360).
std::uint32_t hslChannel(Fixed p, Fixed q, Fixed hue);
