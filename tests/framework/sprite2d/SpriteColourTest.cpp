#include <gtest/gtest.h>

#include "framework/sprite2d/SpriteKeyframe.h"

namespace {

Fixed f(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(v * 65536.0)); }

}  // namespace

TEST(SpriteColourTest, HslGivesTheExpectedChannels) {
    struct Case {
        const char* what;
        double hue, lightness, saturation;
        std::uint32_t want;
    };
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
    for (const Case& c : cases) EXPECT_EQ(hslToRgb(f(c.hue), f(c.lightness), f(c.saturation)), c.want) << c.what;
}

TEST(SpriteColourTest, StateColourPacksClampedChannels) {
    SpriteKeyframe k;
    k.lightness = kFixedOne;   // exactly 1.0: the RGB fields
    k.red = kFixedOne;
    k.green = f(0.5);
    k.blue = Fixed{};
    k.alpha = kFixedOne;
    EXPECT_EQ(k.colour(), 0xFFFF7F00u);
    // Out-of-range channels stay within their byte: a negative red must not reach alpha.
    k.red = f(-0.5);
    k.green = f(3.0);
    k.alpha = f(0.5);
    EXPECT_EQ(k.colour(), 0x7F00FF00u);
    // Any other lightness takes the colour from hue, lightness and saturation.
    k.lightness = f(0.5);
    k.saturation = kFixedOne;
    k.hue = Fixed::fromInt(240);
    EXPECT_EQ(k.colour(), 0x7F0000FFu);
}

TEST(SpriteColourTest, LerpIsExactAtEqualEnds) {
    EXPECT_EQ(lerpFixed(f(3), f(3), f(0.7)), f(3));
    EXPECT_EQ(lerpFixed(f(2), f(4), f(0.5)), f(3));
    EXPECT_EQ(lerpFixed(f(4), f(2), f(0.25)), f(3.5));
}
