/*
 * Decodes keyframe records, blends two of them at a given time, and packs a key's colour into 32
 * bits. Everything is computed in 16.16 fixed point. Interpolation works on the separate colour
 * fields, and colour turns the result into bytes afterwards, choosing between the RGB and the HSL
 * fields by the lightness.
 */
#include "framework/sprite2d/SpriteKeyframe.h"

#include "framework/sprite2d/SpriteFileReader.h"

namespace {

constexpr Fixed k255 = Fixed::fromInt(255);
constexpr Fixed k60 = Fixed::fromInt(60);
constexpr Fixed k120 = Fixed::fromInt(120);
constexpr Fixed k180 = Fixed::fromInt(180);
constexpr Fixed k240 = Fixed::fromInt(240);
constexpr Fixed k360 = Fixed::fromInt(360);
constexpr Fixed kHalf = Fixed::fromRaw(0x8000);
// The largest fraction below 1.0: it makes the frame steps share the interval evenly with
// both end frames included.
constexpr Fixed kAlmostOne = Fixed::fromRaw(0xFFFF);

// Scales 0..1 to 0..255, rounding down and clamping: 0.5 gives 127.5 and so 127, while 1.2 gives
// 306 and so 255.
std::uint32_t channelByte(Fixed value) {
    const std::int32_t whole = value.mul(k255).raw >> 16;
    if (whole < 0) return 0;
    if (whole > 255) return 255;
    return static_cast<std::uint32_t>(whole);
}

// Adding almost one to the span gives the last frame a share of the interval too. From 0 to 3, f =
// 0.3 gives about 1.2, so frame 1, and f = 1 gives just under 4, so frame 3. Going down, the extra
// is added to the start instead: from 3 to 0, f = 0 gives just under 4, so frame 3, and f = 1
// gives 0.
std::int32_t steppedFrame(std::int32_t from, std::int32_t to, Fixed f) {
    if (from == to) return from;
    const Fixed start = Fixed::fromInt(from);
    // Subtracted as unsigned because signed overflow would be undefined for frames far apart.
    const Fixed span = Fixed::fromInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from)));
    const Fixed value = to > from ? start + (span + kAlmostOne) * f : start + kAlmostOne + (span - kAlmostOne) * f;
    return value.raw >> 16;
}

}  // namespace

bool SpriteKeyframe::read(SpriteFileReader& reader) {
    std::uint8_t b[kFileBytes];
    // The whole record is fetched before any field is set, so a short file leaves the key
    // unchanged.
    if (!reader.readBytes(b, sizeof b)) return false;
    time = decodeF32(b + 0);
    x = decodeF32(b + 4);
    y = decodeF32(b + 8);
    pivotX = decodeF32(b + 12);
    pivotY = decodeF32(b + 16);
    scaleX = decodeF32(b + 20);
    scaleY = decodeF32(b + 24);
    pivotRotation = decodeF32(b + 28);
    centreRotation = decodeF32(b + 32);
    frame = decodeI32(b + 36);
    alpha = decodeF32(b + 40);
    if (alpha.raw < 0) alpha = Fixed{};
    red = decodeF32(b + 44);
    green = decodeF32(b + 48);
    blue = decodeF32(b + 52);
    hue = decodeF32(b + 56);
    lightness = decodeF32(b + 60);
    saturation = decodeF32(b + 64);
    trailOn = decodeI32(b + 68);
    trailInterval = decodeI32(b + 72);
    fadeRate = decodeF32(b + 76);
    trailLength = decodeI32(b + 80);
    return true;
}

std::uint32_t SpriteKeyframe::colour() const {
    std::uint32_t rgb;
    // A lightness of exactly 1.0 selects the RGB fields; any other value selects hue, lightness
    // and saturation. Alpha goes in the top byte in both cases.
    if (lightness == kFixedOne)
        rgb = channelByte(red) << 16 | channelByte(green) << 8 | channelByte(blue);
    else
        rgb = hslToRgb(hue, lightness, saturation);
    return channelByte(alpha) << 24 | rgb;
}

void SpriteKeyframe::interpolate(const SpriteKeyframe& a, Fixed t, const SpriteKeyframe* b, SpriteKeyframe& out) {
    // Two keys at one time have no interval to share: the first one holds.
    if (b == nullptr || t == a.time || b->time == a.time) {
        out = a;
        out.time = t;
        return;
    }
    // The share of the interval that has passed: keys at 10 and 20 with t = 15 give 0.5. It is not
    // clamped, so t is expected to lie between the two keys.
    const Fixed f = (t - a.time).div(b->time - a.time);
    out.time = t;
    out.alpha = lerpFixed(a.alpha, b->alpha, f);
    // A fully transparent key shows nothing, so the rest is skipped. The other fields of out keep
    // their earlier values, and callers must check alpha before using them.
    if (out.alpha.raw == 0) return;
    out.x = lerpFixed(a.x, b->x, f);
    out.y = lerpFixed(a.y, b->y, f);
    out.pivotX = lerpFixed(a.pivotX, b->pivotX, f);
    out.pivotY = lerpFixed(a.pivotY, b->pivotY, f);
    out.scaleX = lerpFixed(a.scaleX, b->scaleX, f);
    out.scaleY = lerpFixed(a.scaleY, b->scaleY, f);
    out.pivotRotation = lerpFixed(a.pivotRotation, b->pivotRotation, f);
    out.centreRotation = lerpFixed(a.centreRotation, b->centreRotation, f);
    out.red = lerpFixed(a.red, b->red, f);
    out.green = lerpFixed(a.green, b->green, f);
    out.blue = lerpFixed(a.blue, b->blue, f);
    out.hue = lerpFixed(a.hue, b->hue, f);
    out.lightness = lerpFixed(a.lightness, b->lightness, f);
    out.saturation = lerpFixed(a.saturation, b->saturation, f);
    out.frame = steppedFrame(a.frame, b->frame, f);
    // The trail settings are not blended; they hold from the first key until the next one takes
    // over.
    out.trailOn = a.trailOn;
    out.trailInterval = a.trailInterval;
    out.fadeRate = a.fadeRate;
    out.trailLength = a.trailLength;
}

Fixed lerpFixed(Fixed a, Fixed b, Fixed f) {
    if (a == b) return a;
    return a + (b - a) * f;
}

// Finds the highest (q) and lowest (p) channel levels, then samples one curve at three hues 120
// degrees apart. Hue 120, lightness 0.5 and saturation 1 give q = 1 and p = 0; red samples 240 and
// gets 0, green samples 120 and gets 255, blue samples 0 and gets 0.
std::uint32_t hslToRgb(Fixed hue, Fixed lightness, Fixed saturation) {
    if (saturation.raw == 0) {
        const std::uint32_t grey = channelByte(lightness);
        return grey << 16 | grey << 8 | grey;
    }
    const Fixed q = lightness <= kHalf ? lightness * (kFixedOne + saturation)
                                       : lightness + saturation - lightness * saturation;
    const Fixed p = lightness + lightness - q;
    return hslChannel(p, q, hue + k120) << 16 | hslChannel(p, q, hue) << 8 | hslChannel(p, q, hue - k120);
}

// Wraps by one turn at most, which is enough for a hue of 0 to 360 shifted by 120 either way.
std::uint32_t hslChannel(Fixed p, Fixed q, Fixed hue) {
    if (hue > k360)
        hue -= k360;
    else if (hue.raw < 0)
        hue += k360;
    Fixed v = p;
    // The curve rises from p to q up to 60, stays at q up to 180, falls back by 240 and is p
    // beyond. With p = 0 and q = 1, hue 30 gives 30 / 60 = 0.5, so 127.
    if (hue < k60)
        v = p + ((q - p) * hue).div(k60);
    else if (hue < k180)
        v = q;
    else if (hue < k240)
        v = p + ((q - p) * (k240 - hue)).div(k60);
    return channelByte(v);
}
