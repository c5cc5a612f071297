#include "tools/sampledata/MatchArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CharacterLooks.h"
#include "tools/sampledata/PageArt.h"
#include "tools/sampledata/Painter.h"
#include "tools/sampledata/SpriteScenes.h"

namespace {

// ---- The characters' looks -------------------------------------------------------------------

// How each character is painted, in the game's character order: the figures' own colours, so
// a face on the HUD matches the figure on the court. Headwear and hair are drawn by paintFace,
// which knows each one's shape.
struct FaceLook {
    const char* label;
    std::uint32_t skin, hair, shirt, trim;
};

FaceLook faceLook(int n) {
    static constexpr const char* kLabels[6] = {"IRISH", "COWGIRL", "FOXY", "BUNNYGIRL", "BRAZILIAN", "JAPANESE"};
    const CharacterLook& look = kCharacterLooks[n];
    return {kLabels[n], look.skin, look.hair, look.costume[0].shirt, look.costume[0].accent};
}

// Draws in the 48 x 48 units faces are designed in, scaled to the canvas.
struct Pen {
    Canvas& c;
    float k;

    void disc(float x, float y, float r, std::uint32_t colour) const { c.disc(x * k, y * k, r * k, colour); }
    void line(float x0, float y0, float x1, float y1, float thickness, std::uint32_t colour) const {
        c.line(x0 * k, y0 * k, x1 * k, y1 * k, std::max(1.0f, thickness * k), colour);
    }
    void polygon(std::vector<float> xy, std::uint32_t colour) const {
        for (float& v : xy) v *= k;
        c.polygon(xy, colour);
    }
    // An ellipse turned by tilt radians.
    void ellipse(float x, float y, float rx, float ry, std::uint32_t colour, float tilt = 0.0f) const {
        std::vector<float> xy;
        const float ct = std::cos(tilt), st = std::sin(tilt);
        for (int i = 0; i < 32; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
            const float ex = rx * std::cos(a), ey = ry * std::sin(a);
            xy.push_back(x + ct * ex - st * ey);
            xy.push_back(y + st * ex + ct * ey);
        }
        polygon(xy, colour);
    }
};

}  // namespace

Canvas paintFace(int character, std::int32_t size) {
    const int n = std::clamp(character, 0, 5);
    const FaceLook look = faceLook(n);
    Canvas c(size, size);
    const Pen p{c, static_cast<float>(size) / 48.0f};
    const float radius = std::max(2.0f, 6.0f * p.k);
    c.gradientRect(0, 0, size, size, radius, mixColour(look.shirt, 0xFF1E2A4Au, 0.55f),
                   mixColour(look.shirt, 0xFF000000u, 0.8f));

    // What is behind the head: long hair, ears.
    switch (n) {
        case 1:   // long blonde hair down to the shoulders
            p.polygon({13, 20, 35, 20, 38, 40, 10, 40}, look.hair);
            break;
        case 2:   // fox ears, black at the tips, pale inside
            p.polygon({11, 20, 13, 2, 22, 13}, look.hair);
            p.polygon({26, 13, 35, 2, 37, 20}, look.hair);
            p.polygon({12.2f, 9, 13, 2, 16.8f, 6.8f}, 0xFF15151Cu);
            p.polygon({31.2f, 6.8f, 35, 2, 35.8f, 9}, 0xFF15151Cu);
            p.polygon({13.5f, 17, 14.5f, 8, 19, 13}, 0xFFF7E0C8u);
            p.polygon({29, 13, 33.5f, 8, 34.5f, 17}, 0xFFF7E0C8u);
            p.ellipse(24, 22, 12, 12, look.hair);
            break;
        case 3:   // two long ears standing up, then the bob round the face
            p.ellipse(18, 6, 3.4f, 10, look.hair, -0.15f);
            p.ellipse(30, 6, 3.4f, 10, look.hair, 0.15f);
            p.ellipse(18, 6.5f, 1.6f, 7.5f, look.trim, -0.15f);
            p.ellipse(30, 6.5f, 1.6f, 7.5f, look.trim, 0.15f);
            p.ellipse(24, 26, 13, 12.5f, look.hair);
            break;
        case 4:   // curls all round
            for (int i = 0; i < 11; ++i) {
                const float a = 2.7f + 4.0f * static_cast<float>(i) / 10.0f;
                p.disc(24 + 11.5f * std::cos(a), 24 + 12.0f * std::sin(a), 4.6f, look.hair);
            }
            break;
        default:
            p.ellipse(24, 22, 12, 12.5f, look.hair);
            break;
    }

    // Shoulders with a collar in the trim colour, the neck, the head.
    p.polygon({4, 48, 9, 39, 17, 36, 31, 36, 39, 39, 44, 48}, look.shirt);
    p.polygon({19, 36, 24, 42, 29, 36}, look.trim);
    p.polygon({20.5f, 36, 24, 40, 27.5f, 36}, mixColour(look.skin, 0xFF000000u, 0.12f));
    c.fillRect(static_cast<std::int32_t>(21 * p.k), static_cast<std::int32_t>(31 * p.k),
               std::max(1, static_cast<std::int32_t>(6 * p.k)), std::max(1, static_cast<std::int32_t>(5 * p.k)),
               mixColour(look.skin, 0xFF000000u, 0.12f));
    p.ellipse(24, 25, 9.5f, 11, look.skin);

    // What is in front of the forehead.
    switch (n) {
        case 0:   // a red fringe and freckles
            p.polygon({14, 23, 16, 14, 24, 12, 32, 14, 34, 23, 30, 18, 24, 17, 18, 18}, look.hair);
            for (const float x : {18.5f, 20.0f, 28.0f, 29.5f}) p.disc(x, 29.5f, 0.6f, 0xFFD0804Cu);
            break;
        case 1:   // a parted fringe under a wide brown hat with a dark band
            p.polygon({14, 22, 17, 15, 31, 15, 34, 22, 28, 18, 20, 18}, look.hair);
            p.ellipse(24, 15, 20, 3.6f, look.trim);
            p.polygon({15, 15, 17, 5, 24, 3.5f, 31, 5, 33, 15}, look.trim);
            p.polygon({16.2f, 12, 31.8f, 12, 32.3f, 14.5f, 15.7f, 14.5f}, 0xFF4A2C14u);
            break;
        case 2:   // a spiky fringe
            p.polygon({14, 23, 15, 15, 24, 13, 33, 15, 34, 23, 31, 18, 28, 21, 25, 17, 21, 21, 18, 18}, look.hair);
            break;
        case 3:   // a straight bob fringe
            p.polygon({14, 21, 16, 15, 24, 13, 32, 15, 34, 21}, look.hair);
            break;
        case 4:   // curls over the forehead
            for (int i = 0; i < 5; ++i) p.disc(16.5f + 3.75f * static_cast<float>(i), 16.5f, 3.2f, look.hair);
            break;
        default:   // the top-knot, smooth hair and a red headband
            p.disc(24, 7, 4.5f, look.hair);
            p.polygon({14, 22, 15, 15, 24, 12.5f, 33, 15, 34, 22, 30, 18, 18, 18}, look.hair);
            p.polygon({14.6f, 17.5f, 33.4f, 17.5f, 33.8f, 20.5f, 14.2f, 20.5f}, look.trim);
            p.polygon({33, 18, 38, 15, 38.5f, 19, 33.5f, 20.5f}, look.trim);   // its loose ends
            break;
    }

    // Eyes, cheeks and a smile.
    p.disc(20, 26, 1.4f, kInk);
    p.disc(28, 26, 1.4f, kInk);
    p.disc(18, 29.5f, 1.4f, withAlpha(0xFFE8707Au, 0x50));
    p.disc(30, 29.5f, 1.4f, withAlpha(0xFFE8707Au, 0x50));
    p.line(21.5f, 31.5f, 26.5f, 31.5f, 1.2f, 0xFFB0485Au);
    c.outlineRoundRect(0, 0, size, size, radius, std::max(1.0f, 1.5f * p.k), 0xFFE8F0FFu);
    return c;
}

namespace {

// ---- Lettering ---------------------------------------------------------------------------

Lettering::Style bannerText() {
    return {.top = 0xFFFFFFFFu, .bottom = 0xFFE0E8FFu, .outline = 0xFF10162Eu, .outlinePixels = 2};
}

Lettering::Style digitText(std::int32_t outlinePixels) {
    return {.top = 0xFFFFFFFFu, .bottom = 0xFFFFE7A0u, .outline = kInk, .outlinePixels = outlinePixels};
}

// The text centred in a w x h canvas.
Canvas centred(const Lettering& font, const std::string& text, const Lettering::Style& style, std::int32_t w,
               std::int32_t h) {
    Canvas c(w, h);
    const Canvas t = font.render(text, style);
    c.draw(t, (w - t.width()) / 2, (h - t.height()) / 2);
    return c;
}

// Frames 0-9: the digits, all of one size (a layer's quad keeps its first frame's size).
std::vector<Canvas> digitFrames(const Lettering& font, std::int32_t w, std::int32_t h, std::int32_t outlinePixels) {
    std::vector<Canvas> frames;
    for (char d = '0'; d <= '9'; ++d) frames.push_back(centred(font, std::string(1, d), digitText(outlinePixels), w, h));
    return frames;
}

// ---- Keys and animations ----------------------------------------------------------------------

float lastFrame(std::int32_t length) { return static_cast<float>(length - 1); }

// Grows out of a larger, faint copy of itself into place over 8 frames and stays there.
FlsAnimation popIn(const std::string& name, std::int32_t length, float x, float y) {
    return animation(name, length,
                     {keyAt(0, x, y, 0.35f, 1.6f), keyAt(6, x, y, 1.0f, 0.94f), keyAt(8, x, y), keyAt(lastFrame(length), x, y)});
}

// Pops in, holds, and fades away over its last frames; hidden at its end.
FlsAnimation popInAndOut(const std::string& name, std::int32_t length, float x, float y) {
    const float end = lastFrame(length);
    return animation(name, length,
                     {keyAt(0, x, y, 0.35f, 1.6f), keyAt(6, x, y, 1.0f, 0.94f), keyAt(8, x, y), keyAt(end - 8, x, y),
                      keyAt(end - 1, x, y, 0.15f, 1.1f), keyAt(end, kAway, y)});
}

// The same animation started over by every play, also when it is the layer's current one: the
// point panel and the serve banners come again at every point and every serve.
FlsAnimation everyTime(FlsAnimation a) {
    a.retrigger = 1;
    return a;
}

// Slides in from the right, holds, leaves to the left; hidden at its end. The serve banners.
FlsAnimation slideThrough(const std::string& name, std::int32_t length, float x, float y) {
    const float end = lastFrame(length);
    return animation(name, length,
                     {keyAt(0, 330, y, 0.5f), keyAt(7, x - 6, y), keyAt(9, x, y), keyAt(end - 8, x, y),
                      keyAt(end - 1, -210, y, 0.5f), keyAt(end, kAway, y)});
}

// ---- The score display ----------------------------------------------------------------------

constexpr std::int32_t kBarH = 22;
constexpr std::int32_t kDigitW = 10, kDigitH = 18;            // the bar's digits
constexpr float kDigitY = 2;
constexpr float kClockX = 120;                                // hh:mm:ss, a digit or colon every 10 pixels
constexpr float kPlayerScoreX = 32, kOpponentScoreX = 268;
constexpr float kRallyX = 122, kRallyY = 22;                  // the tab under the clock
constexpr std::int32_t kRallyW = 76, kRallyH = 18;
constexpr std::int32_t kPanelW = 168, kPanelH = 68;
constexpr float kPanelX = (320 - kPanelW) / 2, kPanelY = 78;
constexpr std::int32_t kBigDigitW = 20, kBigDigitH = 36;

float clockDigitX(int k) { return kClockX + 10.0f * static_cast<float>(k + k / 2); }   // colons between pairs

Canvas scoreBar(const Lettering& font) {
    Canvas c(320, kBarH);
    c.gradientRect(0, 0, 320, kBarH, 0.0f, 0xD0243252u, 0xD00C1222u);
    c.line(0, kBarH - 1.0f, 320, kBarH - 1.0f, 1.0f, 0xC0B9D2FFu);
    // The score wells and the clock's well, a little darker.
    for (const float x : {kPlayerScoreX, kOpponentScoreX})
        c.fillRoundRect(static_cast<std::int32_t>(x) - 3, 1, 2 * kDigitW + 6, kBarH - 3, 4.0f, 0xC0060A14u);
    c.fillRoundRect(static_cast<std::int32_t>(kClockX) - 4, 1, 88, kBarH - 3, 4.0f, 0xC0060A14u);
    const Canvas colon = font.render(":", digitText(1));
    for (const int k : {2, 5}) c.draw(colon, static_cast<std::int32_t>(kClockX + 10.0f * static_cast<float>(k)) + (kDigitW - colon.width()) / 2, 1);
    const Canvas you = font.render("YOU", digitText(1));
    c.draw(you, static_cast<std::int32_t>(kPlayerScoreX) + 2 * kDigitW + 8, 2);
    const Canvas cpu = font.render("CPU", digitText(1));
    c.draw(cpu, static_cast<std::int32_t>(kOpponentScoreX) - cpu.width() - 8, 2);
    return c;
}

Canvas rallyTab(const Lettering& font) {
    Canvas c(kRallyW, kRallyH);
    c.fillRoundRect(0, -6, kRallyW, kRallyH + 6, 5.0f, 0xD00C1222u);
    c.outlineRoundRect(0, -6, kRallyW, kRallyH + 6, 5.0f, 1.0f, 0xC0B9D2FFu);
    Lettering::Style s;
    s.top = s.bottom = kPale;
    font.draw(c, 6, 1, "RALLY", s);
    return c;
}

Canvas pointPanel(const Lettering& font) {
    Canvas c(kPanelW, kPanelH);
    c.gradientRect(0, 0, kPanelW, kPanelH, 10.0f, 0xF0B0452Fu, 0xF05E1E14u);
    c.outlineRoundRect(0, 0, kPanelW, kPanelH, 10.0f, 2.0f, 0xFFFFE0B0u);
    Lettering::Style s = bannerText();
    s.outlinePixels = 1;
    font.drawCentred(c, kPanelW / 2, 3, "POINT", s);
    c.fillRoundRect(kPanelW / 2 - 8, 42, 16, 5, 2.0f, 0xFFFFFFFFu);   // the dash between the scores
    return c;
}

}  // namespace

void buildMatchScore(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    b.layer("game_score_bar", b.sprite("bar", scoreBar(font))).animations.push_back(still("INTRO", 10, 0, 0));
    b.layer("game_score_rally", b.sprite("rally", rallyTab(font))).animations.push_back(still("INTRO", 10, kRallyX, kRallyY));

    std::vector<Canvas> faces;
    for (int n = 0; n < 6; ++n) faces.push_back(paintFace(n, 20));
    const std::string face = b.frames("face", faces);
    b.layer("game_ch_face_00", face).animations.push_back(still("INTRO", 10, 4, 1));
    b.layer("game_ch_face_01", face).animations.push_back(still("INTRO", 10, 296, 1));

    const std::string digit = b.frames("digit", digitFrames(font, kDigitW, kDigitH, 1));
    for (int k = 0; k < 6; ++k) {
        const std::string name = "option_num_0" + std::to_string(k);
        b.layer(name, digit).animations.push_back(still("INTRO", 10, clockDigitX(k), kDigitY));
    }
    for (int k = 0; k < 2; ++k)
        b.layer("game_rally_c_0" + std::to_string(k), digit)
            .animations.push_back(still("INTRO", 10, kRallyX + 52 + static_cast<float>(kDigitW * k), kRallyY));

    // Each score digit rolls in from above, lit gold, when it changes.
    for (int k = 0; k < 4; ++k) {
        const float x = (k < 2 ? kPlayerScoreX : kOpponentScoreX) + static_cast<float>(kDigitW * (k % 2));
        FlsLayer& l = b.layer("game_score_0" + std::to_string(k), digit);
        l.animations.push_back(still("INTRO", 10, x, kDigitY));
        FlsKey from = keyAt(0, x, kDigitY - 10, 0.3f), to = keyAt(9, x, kDigitY);
        from.blue = 0.3f;
        from.green = 0.8f;
        l.animations.push_back(animation("score_ro" + std::to_string(k + 1), 10, {from, keyAt(6, x, kDigitY + 1), to}));
    }

    // The point panel with the new score in large digits: it pops up at the point and is gone
    // after 20 frames, when the bar's digits take the new score and roll.
    // Its INTRO ends at once: while this layer plays, the bar's digits hold the old score.
    FlsLayer& panel = b.layer("game_score__00", b.sprite("panel", pointPanel(font)));
    panel.animations.push_back(away("INTRO", 1));
    panel.animations.push_back(everyTime(popInAndOut("score_in", 20, kPanelX, kPanelY)));
    const std::string big = b.frames("bigdigit", digitFrames(*b.fonts.medium, kBigDigitW, kBigDigitH, 2));
    const float bigX[4] = {kPanelX + 22, kPanelX + 22 + kBigDigitW, kPanelX + kPanelW - 22 - 2 * kBigDigitW,
                           kPanelX + kPanelW - 22 - kBigDigitW};
    for (int k = 0; k < 4; ++k) {
        FlsLayer& l = b.layer("game_score_0" + std::to_string(4 + k), big);
        l.animations.push_back(away("INTRO"));
        l.animations.push_back(everyTime(popInAndOut("score_in", 20, bigX[k], kPanelY + 26)));
    }
}

// ---- The banners ------------------------------------------------------------------------------

namespace {

constexpr std::int32_t kBannerW = 200, kBannerH = 32;
constexpr float kBannerX = (320 - kBannerW) / 2;
constexpr float kMiddleY = 96;   // round, serve, results, continue, game over
constexpr float kTopY = 44;      // deuce and match point, under the score bar and its rally tab

struct BannerStyle {
    std::uint32_t top, bottom, rim;
};
constexpr BannerStyle kRoundColours{0xFF2F6FA8u, 0xFF173A63u, 0xFFB9D2FFu};
constexpr BannerStyle kYourColours{0xFF2F9E5Au, 0xFF145A30u, 0xFFD0FFE0u};
constexpr BannerStyle kOpponentColours{0xFFD0602Au, 0xFF7A2A10u, 0xFFFFE0C0u};
constexpr BannerStyle kDeuceColours{0xFF7A4FC0u, 0xFF3A2270u, 0xFFE8D8FFu};
constexpr BannerStyle kMatchPointColours{0xFFE8A82Au, 0xFF8A5A10u, 0xFFFFF1C0u};
constexpr BannerStyle kWinColours{0xFFF0C040u, 0xFFB07010u, 0xFFFFFFFFu};
constexpr BannerStyle kCongratulationsColours{0xFFE85A9Au, 0xFF8A1E50u, 0xFFFFE0F0u};
constexpr BannerStyle kLoseColours{0xFF5C6478u, 0xFF2B2F3Cu, 0xFFC8D0E0u};
constexpr BannerStyle kContinueColours{0xFF2A9A9Au, 0xFF105050u, 0xFFD0FFFFu};
constexpr BannerStyle kGameOverColours{0xFFA02020u, 0xFF400A0Au, 0xFFFFC0C0u};

// A 200 x 32 banner in its colours with the text centred, in the largest of the fonts that
// leaves it a margin. textCentreX moves the text left to leave room for a digit layer.
Canvas banner(const std::vector<const Lettering*>& fonts, const std::string& text, const BannerStyle& colours,
              std::int32_t textCentreX = kBannerW / 2) {
    Canvas c(kBannerW, kBannerH);
    c.gradientRect(0, 0, kBannerW, kBannerH, 8.0f, colours.top, colours.bottom);
    c.outlineRoundRect(0, 0, kBannerW, kBannerH, 8.0f, 2.0f, colours.rim);
    const Lettering* font = fonts.back();
    for (const Lettering* f : fonts)
        if (f->measure(text) + 12 <= kBannerW) {
            font = f;
            break;
        }
    const Canvas t = font->render(text, bannerText());
    c.draw(t, textCentreX - t.width() / 2, (kBannerH - t.height()) / 2);
    return c;
}

Canvas serveStrip() {
    Canvas c(kBannerW, 8);
    c.fillRoundRect(0, 0, kBannerW, 8, 3.0f, 0xE0F3F5F9u);
    for (int k = 0; k < 10; ++k) {
        const float x = 14.0f + 19.0f * static_cast<float>(k);
        c.polygon({x, 1, x + 6, 4, x, 7}, 0xFF2E86ABu);   // arrows toward the table
    }
    return c;
}

}  // namespace

void buildMatchText(SceneBuilder& b) {
    // Unifont's cells at 32 pixels make the short words; the long ones need 24.
    Lettering between;
    std::vector<const Lettering*> fonts{b.fonts.medium};
    if (between.open(24)) fonts.push_back(&between);
    fonts.push_back(b.fonts.small);

    // Played every step, "deuce_in" and "deuce_out" never retrigger; this layer has nothing
    // else, so no other animation can start it over.
    FlsLayer& deuce = b.layer("game_text_deuce", b.sprite("deuce", banner(fonts, "DEUCE", kDeuceColours)));
    deuce.animations.push_back(away("INTRO"));
    deuce.animations.push_back(animation("deuce_in", 10, {keyAt(0, kBannerX, -40, 0.5f), keyAt(7, kBannerX, kTopY + 3),
                                                          keyAt(9, kBannerX, kTopY)}));
    deuce.animations.push_back(away("deuce_out"));

    FlsLayer& match = b.layer("game_text_match", b.sprite("match", banner(fonts, "MATCH POINT", kMatchPointColours)));
    match.animations.push_back(away("INTRO"));
    match.animations.push_back(popInAndOut("match_in", 50, kBannerX, kTopY));

    // ROUND n opens the match: INTRO shows it for 45 frames, then hides it.
    const auto roundIntro = [](float x, float y) {
        return animation("INTRO", 45, {keyAt(0, x - 260, y, 0.5f), keyAt(7, x + 6, y), keyAt(9, x, y), keyAt(38, x, y),
                                       keyAt(43, x, y, 0.2f), keyAt(44, kAway, y)});
    };
    constexpr std::int32_t kRoundDigitW = 18, kRoundDigitX = 136;
    b.layer("game_round_00", b.sprite("round", banner(fonts, "ROUND", kRoundColours, 84)))
        .animations.push_back(roundIntro(kBannerX, kMiddleY));
    b.layer("game_con_c_01", b.frames("digit", digitFrames(*b.fonts.medium, kRoundDigitW, kBannerH, 1)))
        .animations.push_back(roundIntro(kBannerX + kRoundDigitX, kMiddleY));

    // The serve banners slide through in 46 frames; the strip under them goes with either.
    FlsLayer& your = b.layer("game_your_00", b.sprite("your", banner(fonts, "YOUR SERVE", kYourColours)));
    your.animations.push_back(away("INTRO"));
    your.animations.push_back(everyTime(slideThrough("yourserve_in", 46, kBannerX, kMiddleY)));
    FlsLayer& com = b.layer("game_com_00", b.sprite("com", banner(fonts, "OPPONENT SERVES", kOpponentColours)));
    com.animations.push_back(away("INTRO"));
    com.animations.push_back(everyTime(slideThrough("com_in", 46, kBannerX, kMiddleY)));
    FlsLayer& strip = b.layer("game_change01_00", b.sprite("strip", serveStrip()));
    strip.animations.push_back(away("INTRO"));
    strip.animations.push_back(everyTime(slideThrough("yourserve_in", 46, kBannerX, kMiddleY + kBannerH + 2)));
    strip.animations.push_back(everyTime(slideThrough("com_in", 46, kBannerX, kMiddleY + kBannerH + 2)));

    // The results stay up until the match moves on.
    FlsLayer& win = b.layer("game_text_win", b.sprite("win", banner(fonts, "YOU WIN", kWinColours)));
    win.animations.push_back(away("INTRO"));
    win.animations.push_back(popIn("win_in", 60, kBannerX, kMiddleY));
    FlsLayer& congratulations =
        b.layer("game_text_congrats", b.sprite("congrats", banner(fonts, "CONGRATULATIONS", kCongratulationsColours)));
    congratulations.animations.push_back(away("INTRO"));
    congratulations.animations.push_back(
        animation("con_in", 90, {keyAt(0, kBannerX, kMiddleY, 0.35f, 1.6f), keyAt(6, kBannerX, kMiddleY, 1.0f, 0.94f),
                                 keyAt(8, kBannerX, kMiddleY), keyAt(30, kBannerX, kMiddleY, 1.0f, 1.08f),
                                 keyAt(40, kBannerX, kMiddleY), keyAt(89, kBannerX, kMiddleY)}));

    // The lost match: YOU LOSE goes, CONTINUE? comes and stays while the digit counts down.
    FlsLayer& lose = b.layer("game_lose_00", b.sprite("lose", banner(fonts, "YOU LOSE", kLoseColours)));
    lose.animations.push_back(away("INTRO"));
    lose.animations.push_back(popInAndOut("lose_in", 60, kBannerX, kMiddleY));
    FlsLayer& ask = b.layer("game_continue01_00", b.sprite("continue", banner(fonts, "CONTINUE?", kContinueColours)));
    ask.animations.push_back(away("INTRO"));
    ask.animations.push_back(popIn("continue_in", 30, kBannerX, kMiddleY));
    ask.animations.push_back(animation("continue_off", 10, {keyAt(0, kBannerX, kMiddleY), keyAt(7, kBannerX, kMiddleY, 0.2f),
                                                            keyAt(9, kAway, kMiddleY)}));
    constexpr std::int32_t kCountW = 40, kCountH = 68;
    constexpr float kCountX = (320 - kCountW) / 2, kCountY = kMiddleY + kBannerH + 4;
    FlsLayer& count = b.layer("game_con_c_02", b.frames("count", digitFrames(*b.fonts.large, kCountW, kCountH, 2)));
    count.animations.push_back(away("INTRO"));
    count.animations.push_back(animation("continue_c_on", 20, {keyAt(0, kCountX, kCountY, 0.4f, 1.8f),
                                                               keyAt(6, kCountX, kCountY, 1.0f, 0.92f),
                                                               keyAt(9, kCountX, kCountY), keyAt(19, kCountX, kCountY)}));

    // GAME OVER comes last, over the ROUND banner that the countdown's INTRO brings back, and
    // at once at full cover; "over_out" follows on its own and ends the match.
    FlsLayer& over = b.layer("game_game_00", b.sprite("over", banner(fonts, "GAME OVER", kGameOverColours)));
    over.animations.push_back(away("INTRO", 1));
    FlsAnimation overIn = animation("over_in", 60, {keyAt(0, kBannerX, kMiddleY, 1.0f, 1.2f), keyAt(5, kBannerX, kMiddleY),
                                                    keyAt(59, kBannerX, kMiddleY)});
    overIn.followUp = 1;
    overIn.followUpName = "over_out";
    over.animations.push_back(overIn);
    over.animations.push_back(animation("over_out", 20, {keyAt(0, kBannerX, kMiddleY), keyAt(17, kBannerX, kMiddleY + 12, 0.15f),
                                                         keyAt(19, kAway, kMiddleY)}));
}

// ---- The versus page --------------------------------------------------------------------------

namespace {

constexpr std::int32_t kBust = 112;
constexpr float kLeftBustX = 14, kRightBustX = 194, kBustY = 62;
constexpr std::int32_t kNameW = 112, kNameH = 22;
constexpr float kNameY = 180;

Canvas versusBackdrop() {
    Canvas c(320, 240);
    c.gradientRect(0, 0, 320, 240, 0.0f, 0xFF1E3C7Au, 0xFF0A1430u);
    // The opponent's half, red, split on a slant through the middle.
    c.polygon({182, 0, 320, 0, 320, 240, 138, 240}, 0xFF7A1E24u);
    c.polygon({230, 0, 320, 0, 320, 240, 186, 240}, 0x40000000u);
    c.line(182, 0, 138, 240, 3.0f, 0xFFFFF1D0u);
    c.glow(80, 120, 90, 100, 0x402E6FD6u);
    c.glow(240, 120, 90, 100, 0x40D64F2Eu);
    return c;
}

Canvas versusEmblem(const Lettering& font) {
    Canvas c(72, 56);
    c.polygon({36, 0, 72, 28, 36, 56, 0, 28}, 0xFFFFC857u);
    c.polygon({36, 5, 66, 28, 36, 51, 6, 28}, 0xFFB0452Fu);
    const Canvas t = font.render("VS", bannerText());
    c.draw(t, (72 - t.width()) / 2, (56 - t.height()) / 2);
    return c;
}

Canvas nameLabel(const Lettering& font, const std::string& name) {
    Canvas c(kNameW, kNameH);
    c.fillRoundRect(0, 0, kNameW, kNameH, 5.0f, 0xD0101626u);
    c.outlineRoundRect(0, 0, kNameW, kNameH, 5.0f, 1.5f, 0xFFFFC857u);
    Lettering::Style s = bannerText();
    s.outlinePixels = 1;
    const Canvas t = font.render(name, s);
    c.draw(t, (kNameW - t.width()) / 2, (kNameH - t.height()) / 2);
    return c;
}

Canvas roundPlate(const Lettering& font) {
    Canvas c(142, 38);
    c.gradientRect(0, 0, 142, 38, 8.0f, 0xF0304470u, 0xF0152038u);
    c.outlineRoundRect(0, 0, 142, 38, 8.0f, 2.0f, kPale);
    const Canvas t = font.render("ROUND", bannerText());
    c.draw(t, 8, (38 - t.height()) / 2);
    return c;
}

}  // namespace

void buildVersus(SceneBuilder& b) {
    constexpr std::int32_t kIntro = 81;   // in place by frame 80, where it stops
    const float end = lastFrame(kIntro);
    b.layer("vs_back", b.sprite("back", versusBackdrop())).animations.push_back(still("INTRO", kIntro, 0, 0));

    std::vector<Canvas> busts, names;
    for (int n = 0; n < 6; ++n) {
        busts.push_back(paintFace(n, kBust));
        names.push_back(nameLabel(*b.fonts.small, faceLook(n).label));
    }
    const std::string bust = b.frames("bust", busts);
    const std::string name = b.frames("name", names);
    // The busts slide in from their own sides and overshoot a little.
    b.layer("vs_ch_00", bust).animations.push_back(animation(
        "INTRO", kIntro, {keyAt(0, -kBust - 8, kBustY), keyAt(14, kLeftBustX + 8, kBustY), keyAt(18, kLeftBustX, kBustY),
                          keyAt(end, kLeftBustX, kBustY)}));
    b.layer("vs_ch_01", bust).animations.push_back(animation(
        "INTRO", kIntro, {keyAt(0, 328, kBustY), keyAt(14, kRightBustX - 8, kBustY), keyAt(18, kRightBustX, kBustY),
                          keyAt(end, kRightBustX, kBustY)}));
    // Then the names rise into place under them.
    for (const auto& [layer, x] : {std::pair{"vs_name_00", kLeftBustX}, std::pair{"vs_name_01", kRightBustX}})
        b.layer(layer, name).animations.push_back(animation(
            "INTRO", kIntro, {keyAt(0, kAway, kNameY), keyAt(17, kAway, kNameY), keyAt(18, x, kNameY + 12, 0.3f),
                              keyAt(26, x, kNameY), keyAt(end, x, kNameY)}));

    // VS slams down between them.
    constexpr float kEmblemX = 124, kEmblemY = 90;
    b.layer("vs_emblem", b.sprite("emblem", versusEmblem(*b.fonts.medium)))
        .animations.push_back(animation("INTRO", kIntro,
                                        {keyAt(0, kAway, kEmblemY), keyAt(23, kAway, kEmblemY),
                                         keyAt(24, kEmblemX, kEmblemY, 0.3f, 3.0f), keyAt(31, kEmblemX, kEmblemY, 1.0f, 0.9f),
                                         keyAt(34, kEmblemX, kEmblemY), keyAt(end, kEmblemX, kEmblemY)}));

    // ROUND nn drops in from the top last.
    constexpr float kPlateX = 89, kPlateY = 10;
    const auto dropIn = [end](float x) {
        return animation("INTRO", kIntro, {keyAt(0, kAway, kPlateY), keyAt(35, kAway, kPlateY), keyAt(36, x, -40, 0.4f),
                                           keyAt(44, x, kPlateY + 2), keyAt(47, x, kPlateY), keyAt(end, x, kPlateY)});
    };
    b.layer("vs_round", b.sprite("round", roundPlate(*b.fonts.medium))).animations.push_back(dropIn(kPlateX));
    const std::string digit = b.frames("digit", digitFrames(*b.fonts.medium, 18, 38, 1));
    b.layer("vs_round_c_00", digit).animations.push_back(dropIn(kPlateX + 100));
    b.layer("vs_round_c_01", digit).animations.push_back(dropIn(kPlateX + 118));
}
