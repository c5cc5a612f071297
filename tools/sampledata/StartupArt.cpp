#include "tools/sampledata/StartupArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/sampledata/Painter.h"
#include "tools/sampledata/SpriteScenes.h"

namespace {

// A layer waiting for its entrance sits here, off the screen: a key of alpha 0 would freeze
// the layer's other fields, and scale 0 has no size to grow from.
constexpr float kAway = -400.0f;

constexpr std::uint32_t kInk = 0xFF1B2440u;        // the dark navy of outlines and text
constexpr std::uint32_t kBallOrange = 0xFFFF8A1Eu;

FlsKey keyAt(float time, float x, float y, float alpha = 1.0f) {
    FlsKey k = FlsKey::at(time, x, y);
    k.alpha = alpha;
    return k;
}

FlsKey scaledKey(float time, float x, float y, float scale, float alpha = 1.0f) {
    FlsKey k = keyAt(time, x, y, alpha);
    k.scaleX = scale;
    k.scaleY = scale;
    return k;
}

FlsAnimation intro(std::int32_t length, std::vector<FlsKey> keys, bool loop = false) {
    FlsAnimation a = FlsAnimation::simple("INTRO", length, std::move(keys));
    a.loop = loop ? 1 : 0;
    return a;
}

// The handheld the device maker is known for, as a line drawing.
Canvas handheld() {
    Canvas c(64, 96);
    c.fillRoundRect(1, 1, 62, 94, 11.0f, 0xFFF3F5F9u);
    c.outlineRoundRect(1, 1, 62, 94, 11.0f, 3.0f, 0xFF2B3A55u);
    c.gradientRect(9, 10, 46, 36, 3.0f, 0xFF9FC3E6u, 0xFF4E7FB3u);
    c.outlineRoundRect(8, 9, 48, 38, 4.0f, 2.0f, 0xFF2B3A55u);
    c.line(14, 18, 26, 18, 2.0f, 0x80FFFFFFu);   // a glint on the screen
    // Direction pad and two buttons.
    c.fillRect(12, 62, 18, 6, 0xFF2B3A55u);
    c.fillRect(18, 56, 6, 18, 0xFF2B3A55u);
    c.disc(44.0f, 61.0f, 4.5f, 0xFFD1495Bu);
    c.disc(52.0f, 69.0f, 4.5f, 0xFF2E86ABu);
    for (int k = 0; k < 3; ++k) {
        const float x = 40.0f + 5.0f * static_cast<float>(k);
        c.line(x, 84, x + 4.0f, 80, 1.5f, 0xFF8A94A6u);   // the speaker
    }
    return c;
}

}  // namespace

void buildDeviceLogo(SceneBuilder& b) {
    const SceneFonts& f = b.fonts;
    Lettering::Style word;
    word.top = 0xFF2A4FA8u;
    word.bottom = 0xFF0F1E4Au;
    Lettering::Style tag;
    tag.top = tag.bottom = 0xFF6B7385u;

    // The group is centred: handheld 64, a gap of 16, the wordmark 128 (+ the swoosh's 150).
    const float hx = 45.0f, wx = 125.0f;
    Canvas swoosh(150, 4);
    swoosh.gradientRect(0, 0, 150, 4, 2.0f, 0xFF2EC4B6u, 0xFF2A4FA8u, false);

    FlsLayer& device = b.layer("device", b.sprite("device", handheld()));
    device.animations.push_back(intro(75, {keyAt(0, -70, 72), keyAt(18, hx, 72), keyAt(58, hx, 72),
                                           keyAt(74, hx, 72, 0.03f)}));
    FlsLayer& mark = b.layer("wordmark", b.sprite("wordmark", f.medium->render("MORVENIX", word)));
    mark.animations.push_back(intro(75, {keyAt(0, 330, 96), keyAt(8, 330, 96), keyAt(26, wx, 96), keyAt(58, wx, 96),
                                         keyAt(74, wx, 96, 0.03f)}));
    FlsLayer& line = b.layer("swoosh", b.sprite("swoosh", swoosh));
    line.animations.push_back(intro(75, {keyAt(0, kAway, 132), keyAt(25, kAway, 132), scaledKey(26, wx, 132, 0.05f),
                                         keyAt(36, wx, 132), keyAt(58, wx, 132), keyAt(74, wx, 132, 0.03f)}));
    FlsLayer& tagline = b.layer("tagline", b.sprite("tagline", f.small->render("handheld systems", tag)));
    tagline.animations.push_back(intro(75, {keyAt(0, kAway, 140), keyAt(35, kAway, 140), keyAt(36, wx, 140, 0.05f),
                                            keyAt(46, wx, 140), keyAt(58, wx, 140), keyAt(74, wx, 140, 0.03f)}));
}

void buildWarning(SceneBuilder& b) {
    const SceneFonts& f = b.fonts;
    Canvas frame(320, 240);
    frame.gradientRect(0, 0, 320, 240, 0.0f, 0xFFFFFBF0u, 0xFFF6ECD6u);
    frame.outlineRoundRect(8, 8, 304, 224, 14.0f, 5.0f, 0xFFB3261Eu);
    frame.outlineRoundRect(16, 16, 288, 208, 9.0f, 1.5f, 0x99B3261Eu);
    frame.line(40, 66, 280, 66, 2.0f, 0x66B3261Eu);

    // The sign: a yellow triangle with an exclamation mark, then the word.
    Lettering::Style red;
    red.top = 0xFFE03A2Fu;
    red.bottom = 0xFF9E1C14u;
    red.shadow = 0x40000000u;
    red.shadowPixels = 2;
    const Canvas word = f.medium->render("WARNING", red);
    Canvas title(40 + word.width(), 40);
    title.polygon({17, 3, 33, 33, 1, 33}, 0xFF2B2B2Bu);
    title.polygon({17, 8, 29, 30, 5, 30}, 0xFFFFC83Du);
    title.fillRect(16, 14, 3, 10, 0xFF2B2B2Bu);
    title.fillRect(16, 26, 3, 3, 0xFF2B2B2Bu);
    title.draw(word, 40, 3);

    Lettering::Style ink;
    ink.top = ink.bottom = 0xFF2A2A33u;
    const std::string advice =
        "For your health, take a break of\n"
        "10 to 15 minutes every hour, even\n"
        "if you feel you do not need one.\n"
        "\n"
        "If your hands, wrists, arms or eyes\n"
        "become tired or sore, or if you\n"
        "feel dizzy, stop playing and rest.\n"
        "Play in a well-lit room.";
    const Canvas text = f.small->render(advice, ink);

    // Drawn but never ticked: the one key at time 0 is the picture.
    b.layer("warning_frame", b.sprite("frame", frame)).animations.push_back(intro(1, {keyAt(0, 0, 0)}));
    b.layer("warning_title", b.sprite("title", title))
        .animations.push_back(intro(1, {keyAt(0, static_cast<float>((320 - title.width()) / 2), 24)}));
    b.layer("warning_text", b.sprite("text", text))
        .animations.push_back(intro(1, {keyAt(0, static_cast<float>((320 - text.width()) / 2), 82)}));
}

void buildGameLogo(SceneBuilder& b) {
    const SceneFonts& f = b.fonts;
    constexpr std::int32_t kLength = 120;
    constexpr std::int32_t kPop = 80;     // the jingle plays when "logo_00" is at this frame
    constexpr float kGround = 170.0f;     // where the ball's bottom lands
    constexpr float kBall = 20.0f;

    Canvas ball(20, 20);
    ball.ball(10, 10, 9.5f, kBallOrange);
    Canvas shadow(40, 12);
    shadow.glow(20, 6, 20, 6, 0x801B2440u);
    Canvas ring(64, 64);
    ring.ring(32, 32, 30, 4, 0xFFFFB347u);

    Lettering::Style gold;
    gold.top = 0xFFFFD45Cu;
    gold.bottom = 0xFFE2461Bu;
    gold.outline = kInk;
    gold.outlinePixels = 3;
    gold.shadow = 0x55000000u;
    gold.shadowPixels = 4;
    const Canvas word = f.large->render("RALLUX", gold);
    Lettering::Style navy;
    navy.top = navy.bottom = kInk;
    const Canvas sub = f.small->render("T A B L E   T E N N I S", navy);

    // The ball falls from above the screen and keeps 45 % of its height at every bounce; the
    // keys follow the parabolas frame by frame, squashing the ball on each impact.
    std::vector<FlsKey> ballKeys, shadowKeys;
    const float dropHeight = kGround - kBall + 30.0f;
    const float fallFrames = 16.0f;
    float start = 0.0f, height = dropHeight, duration = fallFrames;   // the first flight is half a bounce
    bool firstFlight = true;
    for (std::int32_t t = 0; t < kLength; ++t) {
        const float ft = static_cast<float>(t);
        while (ft > start + duration && height > 1.0f) {
            start += duration;
            height *= 0.45f;
            duration = 2.0f * fallFrames * std::sqrt(height / dropHeight);
            firstFlight = false;
        }
        float lift = 0.0f;   // pixels above the ground
        if (height > 1.0f) {
            const float s = (ft - start) / duration;   // 0..1 over the flight
            lift = firstFlight ? height * (1.0f - s * s) : height * 4.0f * s * (1.0f - s);
        }
        const bool impact = lift < 0.5f && t > 0 && height > 4.0f;
        FlsKey k = keyAt(ft, 160.0f - kBall / 2.0f, kGround - kBall - lift);
        if (impact) {
            k.scaleX = 1.25f;
            k.scaleY = 0.75f;
            k.y += kBall * 0.125f;
        }
        ballKeys.push_back(k);
        const float nearness = 1.0f - std::fmin(lift / dropHeight, 1.0f);
        shadowKeys.push_back(scaledKey(ft, 140.0f, kGround - 6.0f, 0.4f + 0.6f * nearness, 0.15f + 0.85f * nearness));
    }
    b.layer("logo_shadow", b.sprite("shadow", shadow)).animations.push_back(intro(kLength, shadowKeys));
    b.layer("logo_ball", b.sprite("ball", ball)).animations.push_back(intro(kLength, ballKeys));

    // The ring bursts from the ball as the word appears, then leaves.
    b.layer("logo_ring", b.sprite("ring", ring))
        .animations.push_back(intro(kLength, {keyAt(0, kAway, 128), keyAt(kPop - 1, kAway, 128),
                                              scaledKey(kPop, 128, 128, 0.4f, 0.9f),
                                              scaledKey(kPop + 12, 128, 128, 2.2f, 0.05f), keyAt(kPop + 13, kAway, 128)}));
    // "logo_00" must pass frame 80 exactly once and run beyond it: a length of 81 would hold
    // it at 80 after the stop and replay the jingle on every step.
    const float wx = static_cast<float>(160 - word.width() / 2), wy = 72.0f;
    b.layer("logo_00", b.sprite("word", word))
        .animations.push_back(intro(kLength, {keyAt(0, kAway, wy), keyAt(kPop - 1, kAway, wy),
                                              scaledKey(kPop, wx, wy, 0.3f), scaledKey(kPop + 4, wx, wy, 1.2f),
                                              scaledKey(kPop + 8, wx, wy, 0.95f), keyAt(kPop + 11, wx, wy),
                                              keyAt(kLength - 1, wx, wy)}));
    const float sx = static_cast<float>(160 - sub.width() / 2);
    b.layer("logo_sub", b.sprite("sub", sub))
        .animations.push_back(intro(kLength, {keyAt(0, kAway, 184), keyAt(kPop + 9, kAway, 184),
                                              keyAt(kPop + 10, sx, 190, 0.05f), keyAt(kPop + 20, sx, 184),
                                              keyAt(kLength - 1, sx, 184)}));
}

void buildLoading(SceneBuilder& b) {
    const SceneFonts& f = b.fonts;
    constexpr std::int32_t kLength = 101;   // one frame per percent, 0..100
    constexpr float kBarX = 60.0f, kBarY = 124.0f;
    constexpr std::int32_t kBarW = 200, kBarH = 12;

    Lettering::Style white;
    white.top = 0xFFFFFFFFu;
    white.bottom = 0xFF9DB7FFu;
    const Canvas title = f.medium->render("LOADING", white);

    Canvas fill(kBarW, kBarH);
    fill.gradientRect(0, 0, kBarW, kBarH, 0.0f, 0xFF2EC4B6u, 0xFFB5E655u, false);
    fill.fillRect(0, 2, kBarW, 2, 0x50FFFFFFu);   // a gloss along the top
    Canvas track(kBarW, kBarH, 0xFF1C2333u);
    Canvas mask(320 - static_cast<std::int32_t>(kBarX) - kBarW, kBarH, 0xFF000000u);
    Canvas frame(kBarW + 8, kBarH + 8);
    frame.outlineRoundRect(0, 0, kBarW + 8, kBarH + 8, 5.0f, 2.0f, 0xFFB0B8C8u);

    std::vector<Canvas> digits;
    for (char d = '0'; d <= '9'; ++d) digits.push_back(f.medium->render(std::string(1, d), white));
    digits.push_back(Canvas(16, 32));   // frame 10: no digit
    const std::string digit = b.frames("digit", digits);
    const Canvas percent = f.medium->render("%", white);

    // The filled part is the bar showing left of the track, which moves right 2 pixels per
    // percent; the black mask hides the track where it passes the bar's end.
    const auto still = [](float x, float y) { return intro(kLength, {keyAt(0, x, y), keyAt(kLength - 1, x, y)}); };
    b.layer("load_fill", b.sprite("fill", fill)).animations.push_back(still(kBarX, kBarY));
    std::vector<FlsKey> trackKeys, hundreds, tens, units, sign;
    for (std::int32_t p = 0; p <= 100; ++p) {
        const float t = static_cast<float>(p);
        trackKeys.push_back(keyAt(t, kBarX + 2.0f * t, kBarY));
        // The number and its sign are centred together under the bar.
        const std::int32_t count = p == 100 ? 3 : p >= 10 ? 2 : 1;
        const float left = 160.0f - static_cast<float>((count + 1) * 16) / 2.0f;
        const float y = 150.0f;
        FlsKey h = keyAt(t, left, y), te = keyAt(t, left + 16.0f * static_cast<float>(count - 2), y);
        FlsKey u = keyAt(t, left + 16.0f * static_cast<float>(count - 1), y);
        h.frame = p == 100 ? 1 : 10;
        te.frame = p >= 10 ? (p / 10) % 10 : 10;
        u.frame = p % 10;
        hundreds.push_back(h);
        tens.push_back(te);
        units.push_back(u);
        sign.push_back(keyAt(t, left + 16.0f * static_cast<float>(count), y));
    }
    b.layer("load_track", b.sprite("track", track)).animations.push_back(intro(kLength, trackKeys));
    b.layer("load_mask", b.sprite("mask", mask)).animations.push_back(still(kBarX + kBarW, kBarY));
    b.layer("load_frame", b.sprite("frame", frame)).animations.push_back(still(kBarX - 4.0f, kBarY - 4.0f));
    b.layer("load_title", b.sprite("title", title))
        .animations.push_back(still(static_cast<float>(160 - title.width() / 2), 76.0f));
    b.layer("load_hundreds", digit).animations.push_back(intro(kLength, hundreds));
    b.layer("load_tens", digit).animations.push_back(intro(kLength, tens));
    b.layer("load_units", digit).animations.push_back(intro(kLength, units));
    b.layer("load_percent", b.sprite("percent", percent)).animations.push_back(intro(kLength, sign));
}

namespace {

// The arena: a dark hall, three spotlights and a table in perspective with its net.
Canvas titleBackground() {
    Canvas c(320, 240);
    c.gradientRect(0, 0, 320, 240, 0.0f, 0xFF070B1Cu, 0xFF1A2750u);
    // Stands: rows of faint lights far back.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 40; ++k) {
            const float x = 4.0f + 8.0f * static_cast<float>(k) + static_cast<float>((row * 3) % 8);
            const auto glow = static_cast<std::uint32_t>((k * 7 + row * 5) % 5);   // uneven, as real lights are
            c.disc(x, 104.0f + 5.0f * static_cast<float>(row), 1.0f, withAlpha(0xFFFFE8B0u, 40u + 12u * glow));
        }
    c.gradientRect(0, 122, 320, 118, 0.0f, 0xFF14305Au, 0xFF0B1833u);   // the floor
    // Spotlights falling on the table.
    for (const float x : {70.0f, 160.0f, 250.0f}) {
        c.polygon({x - 6, 0, x + 6, 0, 160.0f + (x - 160.0f) * 0.4f + 46, 170, 160.0f + (x - 160.0f) * 0.4f - 46, 170},
                  0x14FFF2CCu);
        c.glow(x, 0, 22, 10, 0xA0FFF6DDu);
    }
    c.glow(160, 150, 150, 44, 0x40FFF2CCu);
    // The table top: far edge y 120, near edge y 176.
    const std::vector<float> top = {112, 120, 208, 120, 264, 176, 56, 176};
    c.polygon({56, 176, 264, 176, 264, 183, 56, 183}, 0xFF0E2A52u);        // the near side
    c.line(70, 183, 66, 198, 3.0f, 0xFF0A1020u);                           // legs
    c.line(250, 183, 254, 198, 3.0f, 0xFF0A1020u);
    c.line(120, 122, 118, 134, 2.0f, 0xFF0A1020u);
    c.line(200, 122, 202, 134, 2.0f, 0xFF0A1020u);
    c.polygon(top, 0xFF1F5FAFu);
    c.polygon({112, 120, 208, 120, 236, 148, 84, 148}, 0x1AFFFFFFu);       // the far half, lit
    c.line(112, 120, 208, 120, 1.5f, 0xFFF4F7FFu);                         // edge lines
    c.line(208, 120, 264, 176, 2.0f, 0xFFF4F7FFu);
    c.line(264, 176, 56, 176, 2.5f, 0xFFF4F7FFu);
    c.line(56, 176, 112, 120, 2.0f, 0xFFF4F7FFu);
    c.line(160, 120, 160, 176, 1.0f, 0xC0F4F7FFu);                         // centre line
    // The net across the middle, a little nearer the far end in perspective.
    c.fillRect(80, 136, 160, 9, 0x55FFFFFFu);
    for (int x = 82; x < 240; x += 4) c.line(static_cast<float>(x), 136, static_cast<float>(x), 145, 0.6f, 0x40FFFFFFu);
    c.line(80, 136, 240, 136, 2.0f, 0xFFFFFFFFu);
    c.line(79, 134, 79, 147, 2.0f, 0xFFB8C2D6u);
    c.line(241, 134, 241, 147, 2.0f, 0xFFB8C2D6u);
    return c;
}

}  // namespace

void buildTitle(SceneBuilder& b) {
    const SceneFonts& f = b.fonts;
    Lettering::Style gold;
    gold.top = 0xFFFFE27Au;
    gold.bottom = 0xFFF08A1Cu;
    gold.outline = 0xFF10162Eu;
    gold.outlinePixels = 3;
    gold.shadow = 0x90000000u;
    gold.shadowPixels = 4;
    const Canvas logo = f.large->render("Rallux", gold);
    Lettering::Style pale;
    pale.top = pale.bottom = 0xFFB9D2FFu;
    pale.outline = 0xFF10162Eu;
    pale.outlinePixels = 1;
    const Canvas sub = f.small->render("T A B L E   T E N N I S", pale);
    Lettering::Style prompt;
    prompt.top = 0xFFFFFFFFu;
    prompt.bottom = 0xFFFFE08Au;
    prompt.outline = 0xFF10162Eu;
    prompt.outlinePixels = 2;
    const Canvas press = f.medium->render("PRESS RETURN", prompt);

    Canvas ball(12, 12);
    ball.ball(6, 6, 5.5f, kBallOrange);
    Canvas streak(48, 8);
    for (int k = 0; k < 48; ++k) {
        const float t = static_cast<float>(k) / 47.0f;   // the tail at 0, the ball's end at 1
        const std::uint32_t colour = mixColour(0xFFFF6A00u, 0xFFFFF4D0u, t);
        streak.disc(static_cast<float>(k) + 0.5f, 4.0f, 0.5f + 3.0f * t,
                    withAlpha(colour, static_cast<std::uint32_t>(10 + 150 * t * t)));
    }

    b.layer("title_back", b.sprite("back", titleBackground())).animations.push_back(intro(1, {keyAt(0, 0, 0)}));

    // The ball crosses from left to right in 50 frames, bouncing on the far half, then waits
    // 20 frames off the screen; the streak trails behind it along its path.
    constexpr std::int32_t kFlight = 50, kLoop = 70;
    std::vector<FlsKey> ballKeys, streakKeys;
    const auto position = [](float t, float& x, float& y) {
        x = -20.0f + 360.0f * t / kFlight;
        const float half = kFlight / 2.0f;
        // Falling from the top of its arc into the bounce on the far half, then rising out.
        y = t < half ? 70.0f + 58.0f * (t / half) * (t / half)
                     : 128.0f - 60.0f * (1.0f - ((kFlight - t) / half) * ((kFlight - t) / half));
    };
    for (std::int32_t t = 0; t < kLoop; ++t) {
        const float ft = static_cast<float>(t);
        if (t > kFlight) {
            ballKeys.push_back(keyAt(ft, kAway, 100));
            streakKeys.push_back(keyAt(ft, kAway, 100));
            continue;
        }
        float x, y, nx, ny;
        position(ft, x, y);
        position(ft + 0.5f, nx, ny);
        const float angle = std::atan2(ny - y, nx - x);
        ballKeys.push_back(keyAt(ft, x - 6.0f, y - 6.0f));
        // The sprite's right end sits at the ball; a positive rotation turns it counter-clockwise
        // on the screen, so the path's angle goes in negated.
        FlsKey s = keyAt(ft, x - 24.0f * std::cos(angle) - 24.0f, y - 24.0f * std::sin(angle) - 4.0f);
        s.centreRotation = -angle;
        streakKeys.push_back(s);
    }
    b.layer("title_streak", b.sprite("streak", streak)).animations.push_back(intro(kLoop, streakKeys, true));
    b.layer("title_ball", b.sprite("ball", ball)).animations.push_back(intro(kLoop, ballKeys, true));

    // A warm light breathes behind the name, added to what is under it.
    Canvas flare(240, 80);
    flare.glow(120, 40, 120, 40, 0x90FFB347u);
    FlsLayer& glow = b.layer("title_flare", b.sprite("flare", flare));
    glow.blendMode = 5;
    glow.animations.push_back(intro(60, {keyAt(0, 40, 10, 0.45f), keyAt(30, 40, 10, 1.0f), keyAt(59, 40, 10, 0.45f)}, true));

    const float lx = static_cast<float>(160 - logo.width() / 2);
    b.layer("title_logo", b.sprite("logo", logo))
        .animations.push_back(intro(24, {keyAt(0, lx, -80), keyAt(12, lx, 16), scaledKey(15, lx, 18, 1.06f),
                                         keyAt(19, lx, 14), keyAt(23, lx, 14)}));
    const float sx = static_cast<float>(160 - sub.width() / 2);
    b.layer("title_sub", b.sprite("sub", sub))
        .animations.push_back(intro(30, {keyAt(0, sx, 88, 0.05f), keyAt(18, sx, 88, 0.05f), keyAt(29, sx, 88)}));
    // Blinking by frames, not by alpha: frame 1 is an empty sprite.
    const std::string pressSprite = b.frames("press", {press, Canvas(press.width(), press.height())});
    const float px = static_cast<float>(160 - press.width() / 2);
    FlsKey on = keyAt(0, px, 202), onEnd = keyAt(19, px, 202), off = keyAt(20, px, 202), offEnd = keyAt(29, px, 202);
    off.frame = offEnd.frame = 1;
    b.layer("title_press", pressSprite).animations.push_back(intro(30, {on, onEnd, off, offEnd}, true));
}
