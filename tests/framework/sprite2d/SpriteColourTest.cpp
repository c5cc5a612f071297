/*
 * Pins the exact colour bytes and interpolated values that the sprite code gets from 16.16
 * arithmetic. Channels are cut down, not rounded: half of 255 is 127.5 and has to come out as
 * 0x7F.
 */
#include <gtest/gtest.h>

#include "framework/sprite2d/SpriteKeyframe.h"
#include "testing/FixedLiterals.h"

TEST(SpriteColourTest, HslGivesTheExpectedChannels) {
    struct Case {
        const char* what;
        double hue, lightness, saturation;
        std::uint32_t want;
    };
    // For lightness 0.75 and saturation 0.5 the channels lie 0.125 either side of 0.75: 0.875 *
    // 255 is 223 (0xDF) and 0.625 * 255 is 159 (0x9F). Hue 40 would give green 170 on paper; the
    // fixed-point result falls just short, hence 0xA9.
    const Case cases[] = {
        {"pure red", 0, 0.5, 1.0, 0xFF0000},
        {"pure green", 120, 0.5, 1.0, 0x00FF00},
        {"pure blue", 240, 0.5, 1.0, 0x0000FF},
        {"grey of l x 255", 77, 0.5, 0, 0x7F7F7F},
        {"white", 0, 1.0, 0, 0xFFFFFF},
        {"hue 400 is 40", 400, 0.5, 1.0, 0xFFA900},
        {"hue 40", 40, 0.5, 1.0, 0xFFA900},
        {"hue -30 is 330", -30, 0.5, 1.0, 0xFF007F},
        {"hue 330", 330, 0.5, 1.0, 0xFF007F},
        {"light half saturated", 0, 0.75, 0.5, 0xDF9F9F},
    };
    for (const Case& c : cases) EXPECT_EQ(hslToRgb(fx(c.hue), fx(c.lightness), fx(c.saturation)), c.want) << c.what;
}

TEST(SpriteColourTest, StateColourPacksClampedChannels) {
    SpriteKeyframe k;
    k.lightness = kFixedOne;   // exactly 1.0: the RGB fields
    k.red = kFixedOne;
    k.green = fx(0.5);
    k.blue = Fixed{};
    k.alpha = kFixedOne;
    EXPECT_EQ(k.colour(), 0xFFFF7F00u);
    // Out-of-range channels stay within their byte: a negative red must not reach alpha.
    k.red = fx(-0.5);
    k.green = fx(3.0);
    k.alpha = fx(0.5);
    EXPECT_EQ(k.colour(), 0x7F00FF00u);
    // Any other lightness takes the colour from hue, lightness and saturation.
    k.lightness = fx(0.5);
    k.saturation = kFixedOne;
    k.hue = Fixed::fromInt(240);
    // Only the RGB part switches to hue 240, pure blue; the top byte still comes from the alpha
    // field, 0.5 giving 0x7F.
    EXPECT_EQ(k.colour(), 0x7F0000FFu);
}

TEST(SpriteColourTest, LerpIsExactAtEqualEnds) {
    EXPECT_EQ(lerpFixed(fx(3), fx(3), fx(0.7)), fx(3));
    EXPECT_EQ(lerpFixed(fx(2), fx(4), fx(0.5)), fx(3));
    // A falling range needs a signed difference: 4 + (2 - 4) * 0.25 = 3.5.
    EXPECT_EQ(lerpFixed(fx(4), fx(2), fx(0.25)), fx(3.5));
}
