#include "tools/sampledata/TrainingArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "testing/ZipWriter.h"
#include "tools/sampledata/PageArt.h"
#include "tools/sampledata/Painter.h"
#include "tools/sampledata/SpriteScenes.h"

namespace {

constexpr std::uint32_t kPanelTop = 0xF0304470u;
constexpr std::uint32_t kPanelBottom = 0xF0152038u;
constexpr std::uint32_t kTableBlue = 0xFF1F5F8Au;
constexpr std::uint32_t kBallOrange = 0xFFFF8A1Eu;
// The blocks' two colours, as the models paint them: the upper row warm, the lower row cool.
constexpr std::uint32_t kUpperBlock = 0xFFE0702Au;
constexpr std::uint32_t kLowerBlock = 0xFF2E86C8u;

// Settling into place from a little below and faint, over the animation's first half.
FlsAnimation rise(const std::string& name, std::int32_t length, float x, float y) {
    const float half = static_cast<float>(length / 2);
    return FlsAnimation::simple(name, length,
                                {keyAt(0, x, y + 12.0f, 0.4f), keyAt(half, x, y),
                                 keyAt(static_cast<float>(length - 1), x, y)});
}

// Growing from small to a little too large and back to its size: a stamp, a praise, a digit.
FlsAnimation pop(const std::string& name, std::int32_t length, float x, float y, float from, float peak) {
    const float end = static_cast<float>(length - 1);
    return FlsAnimation::simple(name, length,
                                {keyAt(0, x, y, 0.6f, from), keyAt(end * 0.35f, x, y, 1.0f, peak),
                                 keyAt(end * 0.6f, x, y), keyAt(end, x, y)});
}

// Gold digits on a dark outline, readable over any court.
Lettering::Style digitText() {
    return {.top = 0xFFFFF4C8u, .bottom = kGold, .outline = kInk, .outlinePixels = 1};
}

Canvas panel(std::int32_t w, std::int32_t h, float radius = 10.0f) {
    Canvas c(w, h);
    c.gradientRect(0, 0, w, h, radius, kPanelTop, kPanelBottom);
    c.outlineRoundRect(0, 0, w, h, radius, 2.0f, kPale);
    return c;
}

// Frames 0-9 of one digit in that font and style, all of one size.
std::vector<Canvas> digitFrames(const Lettering& font, const Lettering::Style& style) {
    std::vector<Canvas> frames;
    for (char d = '0'; d <= '9'; ++d) frames.push_back(font.render(std::string(1, d), style));
    return frames;
}

// ---- Level menu -----------------------------------------------------------------------------

constexpr float kMenuX = 16.0f;             // the entries' and the bar's left edge
constexpr float kFirstEntryY = 85.0f;       // the bar's y on entry c is 85 + 28 c
constexpr float kEntryStep = 28.0f;
constexpr std::int32_t kBarW = 124, kBarH = 24;
// The description panel behind the script's heading and level line.
constexpr float kPanelX = static_cast<float>(kDescriptionX - 6), kPanelY = static_cast<float>(kDescriptionY[0] - 8);
constexpr std::int32_t kPanelW = 174, kPanelH = 54;

}  // namespace

void buildTrainingEnding(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    const Lettering& title = *b.fonts.medium;
    constexpr std::int32_t kBackY = 30;   // 20 pixels stay free above when the menu is lifted

    // The frame and title, then the bar, then the entries over it, then the covers over them.
    Canvas back = panel(304, 178, 12.0f);
    title.drawCentred(back, 152, 8, "SELECT LEVEL", lightText());
    back.fillRect(16, 44, 272, 2, withAlpha(kPale, 0x80));
    FlsLayer& backLayer = b.layer("ending_back", b.sprite("back", back));
    backLayer.animations.push_back(away("INTRO"));
    backLayer.animations.push_back(rise("show", 10, 8, kBackY));

    Canvas bar(kBarW, kBarH);
    bar.gradientRect(0, 0, kBarW, kBarH, 6.0f, 0xFFFF9F3Au, 0xFFC2541Bu);
    bar.outlineRoundRect(0, 0, kBarW, kBarH, 6.0f, 2.0f, 0xFFFFF1D0u);
    // The screen writes the bar's y every step; the bar shows once the menu has settled.
    FlsLayer& barLayer = b.layer("white_00", b.sprite("bar", bar));
    barLayer.animations.push_back(away("INTRO"));
    barLayer.animations.push_back(away("show"));
    barLayer.animations.push_back(still("level", 10, kMenuX, kFirstEntryY));

    const char* const labels[4] = {"LEVEL 1", "LEVEL 2", "LEVEL 3", "QUIT"};
    Canvas entries(kBarW, static_cast<std::int32_t>(3 * kEntryStep) + kBarH);
    for (int c = 0; c < 4; ++c) {
        Lettering::Style s = lightText();
        s.outline = 0xFF0A0F1Eu;
        s.outlinePixels = 1;
        font.draw(entries, 14, static_cast<std::int32_t>(c * kEntryStep) + (kBarH - 16) / 2, labels[c], s);
    }
    FlsLayer& entryLayer = b.layer("ending_entries", b.sprite("entries", entries));
    entryLayer.animations.push_back(away("INTRO"));
    entryLayer.animations.push_back(rise("show", 10, kMenuX, kFirstEntryY));

    // A locked level: greyed over, with a padlock.
    for (int level = 2; level <= 3; ++level) {
        Canvas cover(kBarW, kBarH);
        cover.fillRoundRect(0, 0, kBarW, kBarH, 6.0f, 0xD0303440u);
        font.draw(cover, 14, (kBarH - 16) / 2, "LEVEL " + std::to_string(level), plainText(0xFF80889Au));
        cover.ring(106, 9, 4.0f, 2.0f, 0xFFB8BECCu);
        cover.fillRoundRect(100, 10, 12, 9, 2.0f, 0xFFB8BECCu);
        const std::string role = level == 2 ? "lock_two" : "lock_three";
        FlsLayer& l = b.layer("ending_" + role, b.sprite(role, cover));
        l.animations.push_back(away("INTRO"));
        l.animations.push_back(still(level == 2 ? "level_off00" : "level_off01", 10, kMenuX,
                                     kFirstEntryY + kEntryStep * static_cast<float>(level - 1)));
    }

    // The description panel; the screen writes its heading and the level's line into it.
    Canvas info(kPanelW, kPanelH);
    info.gradientRect(0, 0, kPanelW, kPanelH, 8.0f, 0xE0243A5Eu, 0xE0121C30u);
    info.outlineRoundRect(0, 0, kPanelW, kPanelH, 8.0f, 1.5f, kGold);
    FlsLayer& infoLayer = b.layer("white_01", b.sprite("info", info));
    infoLayer.animations.push_back(away("INTRO"));
    infoLayer.animations.push_back(rise("info", 10, kPanelX, kPanelY));
}

void buildTrainingTotal(SceneBuilder& b) {
    const Lettering& big = *b.fonts.medium;
    constexpr float kX = 70.0f, kY = 54.0f;
    constexpr std::int32_t kW = 180, kH = 112;

    Canvas back = panel(kW, kH, 12.0f);
    big.drawCentred(back, kW / 2, 6, "RESULT", lightText());
    back.fillRoundRect(kW / 2 - 34, 42, 68, 38, 6.0f, 0xC0080C18u);
    FlsLayer& backLayer = b.layer("total_panel", b.sprite("panel", back));
    // Played again while it is the current one, INTRO must start over to bring the panel in.
    FlsAnimation intro = pop("INTRO", 12, kX, kY, 0.7f, 1.05f);
    intro.retrigger = 1;
    backLayer.animations.push_back(intro);

    const std::string digits = b.frames("digit", digitFrames(big, digitText()));
    const float digitW = static_cast<float>(b.sheet.width(digits));
    for (int d = 0; d < 3; ++d) {
        FlsLayer& l = b.layer("training_num_0" + std::to_string(d), digits);
        FlsAnimation a = pop("INTRO", 12, kX + kW / 2.0f - 1.5f * digitW + digitW * static_cast<float>(d), kY + 44.0f,
                             0.7f, 1.05f);
        a.retrigger = 1;
        l.animations.push_back(a);
    }

    // The verdicts: stamped over the panel's foot; the rally's result shows neither.
    struct Stamp {
        const char* role;
        const char* animation;
        const char* text;
        std::uint32_t top, bottom;
    };
    const Stamp stamps[2] = {{"clear", "clear", "CLEAR!", 0xFFFFF4A0u, 0xFFFFB020u},
                             {"fail", "fail", "TRY AGAIN", 0xFFFFFFFFu, 0xFFD8E0F8u}};
    for (const Stamp& s : stamps) {
        Lettering::Style style;
        style.top = s.top;
        style.bottom = s.bottom;
        style.outline = 0xFF301008u;
        style.outlinePixels = 2;
        Canvas art = big.render(s.text, style);
        const float x = std::round(160.0f - static_cast<float>(art.width()) / 2.0f);
        FlsLayer& l = b.layer(std::string("total_") + s.role, b.sprite(s.role, std::move(art)));
        FlsAnimation intro = away("INTRO", 12);
        intro.retrigger = 1;
        l.animations.push_back(intro);
        l.animations.push_back(pop(s.animation, 16, x, kY + kH - 24.0f, 1.8f, 0.9f));
    }
}

void buildTrainingText(SceneBuilder& b) {
    Lettering::Style style;
    style.top = 0xFFFFF8D0u;
    style.bottom = 0xFFFFA020u;
    style.outline = 0xFF5A1A05u;
    style.outlinePixels = 2;
    Canvas art = b.fonts.medium->render("NICE!", style);
    const float x = std::round(160.0f - static_cast<float>(art.width()) / 2.0f), y = 52.0f;
    FlsLayer& l = b.layer("text_nice", b.sprite("nice", std::move(art)));
    l.animations.push_back(away("INTRO"));
    // Pops in, holds, and is put away again on the last frame.
    l.animations.push_back(FlsAnimation::simple(
        "nice", 30,
        {keyAt(0, x, y, 0.7f, 0.4f), keyAt(5, x, y, 1.0f, 1.25f), keyAt(9, x, y), keyAt(27, x, y, 0.8f),
         keyAt(28, kAway, 0), keyAt(29, kAway, 0)}));
}

// ---- HUDs -------------------------------------------------------------------------------------

namespace {

// One label and its digit layers on a HUD: where it sits in the panel, and its layers.
struct HudField {
    const char* label;
    std::int32_t x, y;                      // the label's top-left in the panel
    std::vector<std::string> digitLayers;   // left to right
};

// The panel with its labels at the top left (the level badge owns the top right), the digits
// after each label. Every digit layer shares the frames 0-9 in the scene's one picture, and
// the first three layers carry the score rolls "point_01".."point_03".
void buildHud(SceneBuilder& b, const std::vector<HudField>& fields, std::int32_t w, std::int32_t h,
              const std::vector<std::string>& pointLayers) {
    const Lettering& font = *b.fonts.small;
    constexpr float kX = 6.0f, kY = 6.0f;
    Canvas back(w, h);
    back.fillRoundRect(0, 0, w, h, 6.0f, 0xB0101626u);
    back.outlineRoundRect(0, 0, w, h, 6.0f, 1.5f, withAlpha(kPale, 0xC0));
    for (const HudField& f : fields) font.draw(back, f.x, f.y, f.label, lightText());
    b.layer(b.stem + "_panel", b.sprite("panel", back)).animations.push_back(still("INTRO", 10, kX, kY));

    const std::string digits = b.frames("digit", digitFrames(font, digitText()));
    const float digitW = static_cast<float>(b.sheet.width(digits));
    for (const HudField& f : fields) {
        float x = kX + static_cast<float>(f.x + font.measure(f.label) + 6);
        for (const std::string& name : f.digitLayers) {
            FlsLayer& l = b.layer(name, digits);
            const float y = kY + static_cast<float>(f.y) - 1.0f;
            l.animations.push_back(still("INTRO", 10, x, y));
            for (std::size_t p = 0; p < pointLayers.size(); ++p)
                if (pointLayers[p] == name) {
                    FlsAnimation roll = pop("point_0" + std::to_string(p + 1), 12, x, y, 1.7f, 1.0f);
                    for (FlsKey& k : roll.keys) k.blue = 0.5f;   // a warm flash while it rolls
                    roll.keys.back().blue = 1.0f;
                    l.animations.push_back(roll);
                }
            x += digitW;
        }
    }
}

const std::vector<std::string> kScoreDigits = {"training_num_00", "training_num_01", "training_num_02"};

}  // namespace

void buildServeHud(SceneBuilder& b) {
    buildHud(b, {{"SCORE", 6, 4, kScoreDigits}, {"TIME", 118, 4, {"training_num_03", "training_num_04"}}}, 188, 24,
             kScoreDigits);
}

void buildReceiveHud(SceneBuilder& b) {
    buildHud(b,
             {{"SCORE", 6, 4, kScoreDigits},
              {"RETURNS", 6, 24, {"training_num_03", "training_num_04"}},
              {"/ BALLS", 96, 24, {"training_num_05", "training_num_06"}}},
             190, 44, kScoreDigits);
}

void buildRallyHud(SceneBuilder& b) {
    buildHud(b,
             {{"BEST", 6, 4, kScoreDigits}, {"RALLY", 106, 4, {"game_rally_c_00", "game_rally_c_01", "game_rally_c_02"}}},
             196, 24, kScoreDigits);
}

// ---- How-to pages -----------------------------------------------------------------------------

namespace {

constexpr std::int32_t kScriptTop = 145, kScriptBottom = 212;   // left plain for the script

// The table seen from the player's end: near edge wide at the bottom, far edge narrow.
struct TableView {
    float cx = 86.0f, nearY = 132.0f, farY = 72.0f, nearHalf = 70.0f, farHalf = 40.0f;

    // A point on the table top: across -1 (left) to 1 (right), along 0 (near edge) to 1 (far edge).
    float x(float across, float along) const { return cx + across * (nearHalf + (farHalf - nearHalf) * along); }
    float y(float along) const { return nearY + (farY - nearY) * along; }
};

void drawTable(Canvas& c, const TableView& t) {
    c.polygon({t.x(-1, 0), t.y(0), t.x(1, 0), t.y(0), t.x(1, 1), t.y(1), t.x(-1, 1), t.y(1)}, kTableBlue);
    c.line(t.x(-1, 0), t.y(0), t.x(-1, 1), t.y(1), 1.5f, 0xFFF0F0F0u);
    c.line(t.x(1, 0), t.y(0), t.x(1, 1), t.y(1), 1.5f, 0xFFF0F0F0u);
    c.line(t.x(-1, 0), t.y(0), t.x(1, 0), t.y(0), 1.5f, 0xFFF0F0F0u);
    c.line(t.x(-1, 1), t.y(1), t.x(1, 1), t.y(1), 1.5f, 0xFFF0F0F0u);
    c.line(t.x(0, 0), t.y(0), t.x(0, 1), t.y(1), 1.0f, 0xC0F0F0F0u);
    // The net across the middle, standing up.
    const float ny = t.y(0.5f);
    c.fillRect(static_cast<std::int32_t>(t.x(-1.08f, 0.5f)), static_cast<std::int32_t>(ny) - 7,
               static_cast<std::int32_t>(t.x(1.08f, 0.5f) - t.x(-1.08f, 0.5f)), 7, 0xB0E8ECF4u);
    c.line(t.x(-1.08f, 0.5f), ny - 7, t.x(1.08f, 0.5f), ny - 7, 1.5f, 0xFFFFFFFFu);
}

// A dotted flight from (x0, y0) to (x1, y1), arching up by lift pixels.
void flight(Canvas& c, float x0, float y0, float x1, float y1, float lift) {
    for (int k = 0; k <= 12; ++k) {
        const float t = static_cast<float>(k) / 12.0f;
        c.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t - lift * 4.0f * t * (1.0f - t), 1.4f, 0xE0FFFFFFu);
    }
}

void racketIcon(Canvas& c, float x, float y, std::uint32_t colour) {
    c.line(x, y + 6, x + 6, y + 18, 4.0f, 0xFF8A5A2Bu);
    c.disc(x, y, 9.0f, colour);
    c.ring(x, y, 9.0f, 1.5f, kInk);
}

// One key cap with its use beside it.
struct KeyUse {
    const char* cap;
    const char* use;
};

void drawKeys(Canvas& c, const Lettering& font, const std::vector<KeyUse>& keys) {
    constexpr std::int32_t kCapX = 176, kCapW = 58, kCapH = 20, kTop = 48, kStep = 24;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::int32_t y = kTop + static_cast<std::int32_t>(i) * kStep;
        c.fillRoundRect(kCapX, y + 2, kCapW, kCapH, 4.0f, 0xFF0A0F1Eu);   // the cap's side
        c.gradientRect(kCapX, y, kCapW, kCapH, 4.0f, 0xFFF4F6FAu, 0xFFC4CCDAu);
        c.outlineRoundRect(kCapX, y, kCapW, kCapH, 4.0f, 1.0f, 0xFF6A7488u);
        font.drawCentred(c, kCapX + kCapW / 2, y + 2, keys[i].cap, plainText(kInk));
        font.draw(c, kCapX + kCapW + 8, y + 2, keys[i].use, lightText());
    }
}

// The page: title, the diagram's frame, the keys, the plain band for the script and the way on.
Canvas howToPage(const SceneBuilder& b, const std::string& titleText, const std::vector<KeyUse>& keys) {
    const Lettering& font = *b.fonts.small;
    Canvas c(320, 240);
    c.gradientRect(0, 0, 320, 240, 0.0f, 0xFF1E2A4Au, 0xFF0A0F1Eu);
    c.fillRect(0, 0, 320, 38, 0xFF2F6FA8u);
    c.fillRect(0, 38, 320, 2, kGold);
    b.fonts.medium->drawCentred(c, 160, 3, titleText, lightText());
    c.fillRoundRect(6, 44, 162, 96, 8.0f, 0xFF14203Au);
    c.outlineRoundRect(6, 44, 162, 96, 8.0f, 1.5f, withAlpha(kPale, 0xA0));
    drawKeys(c, font, keys);
    c.fillRect(0, kScriptTop, 320, kScriptBottom - kScriptTop, 0xFF0C1426u);
    c.fillRect(0, kScriptTop, 320, 1, withAlpha(kPale, 0x60));
    c.fillRect(0, kScriptBottom - 1, 320, 1, withAlpha(kPale, 0x60));
    Lettering::Style on = plainText(kGold);
    font.drawCentred(c, 160, 218, "RETURN: continue", on);
    return c;
}

void addPage(SceneBuilder& b, Canvas page) {
    b.layer(b.stem + "_page", b.sprite("page", std::move(page))).animations.push_back(still("INTRO", 10, 0, 0));
}

const std::vector<KeyUse> kReturnKeys = {
    {"\u2190 \u2192", "move"}, {"RETURN", "attack"}, {"SHIFT", "defend"}, {"F1", "pause"}};

}  // namespace

void buildServeHowTo(SceneBuilder& b) {
    Canvas page = howToPage(b, "SERVE TRAINING", {{"\u2190 \u2192", "aim"}, {"RETURN", "serve"}, {"F1", "pause"}});
    const TableView t;
    drawTable(page, t);
    // Two rows of four on the far half, each upper block on its lower partner.
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 4; ++k) {
            const float along = row == 0 ? 0.77f : 0.87f;
            const float across = -0.66f + 0.44f * static_cast<float>(k);
            const float w = row == 0 ? 12.0f : 10.0f, h = row == 0 ? 9.0f : 8.0f;
            const float x = t.x(across, along) - w / 2.0f, y = t.y(along);
            for (int level = 0; level < 2; ++level) {
                const float top = y - h * static_cast<float>(level + 1);
                page.fillRect(static_cast<std::int32_t>(x), static_cast<std::int32_t>(top), static_cast<std::int32_t>(w),
                              static_cast<std::int32_t>(h) - 1, level == 0 ? kLowerBlock : kUpperBlock);
                page.disc(x + w / 2.0f, top + h / 2.0f - 0.5f, 2.0f, 0xFFF4F4F4u);
            }
        }
    // The aim arrow from the server toward a block, turned a little to the right.
    const float ax = t.x(0, 0.06f), ay = t.y(0.06f), tx = t.x(0.3f, 0.45f), ty = t.y(0.45f);
    page.line(ax, ay, tx, ty, 5.0f, 0xE0FFD020u);
    page.polygon({tx + 2, ty - 9, tx + 7, ty + 5, tx - 7, ty + 1}, 0xF0FF8A10u);
    page.ball(ax - 14, ay - 20, 4.5f, kBallOrange);
    racketIcon(page, ax - 26, ay - 6, 0xFF2E86ABu);
    addPage(b, std::move(page));
}

void buildReceiveHowTo(SceneBuilder& b) {
    Canvas page = howToPage(b, "RECEIVE TRAINING", kReturnKeys);
    const TableView t;
    drawTable(page, t);
    // The cannon beyond the far edge, its muzzle at the player.
    const float cx = t.x(0, 1.0f), cy = t.y(1.0f) - 8.0f;
    page.fillRect(static_cast<std::int32_t>(cx) - 2, static_cast<std::int32_t>(cy), 4, 10, 0xFF8A5A2Au);
    page.fillRoundRect(static_cast<std::int32_t>(cx) - 11, static_cast<std::int32_t>(cy) - 12, 22, 14, 5.0f, 0xFF3A4048u);
    page.disc(cx, cy - 5, 5.0f, 0xFF101010u);
    page.ring(cx, cy - 5, 6.0f, 1.5f, 0xFFD0A030u);
    // A ball's path: out of the muzzle, a bounce on the near half, up to the racket.
    const float bx = t.x(-0.3f, 0.25f), by = t.y(0.25f);
    flight(page, cx, cy - 5, bx, by, 18.0f);
    flight(page, bx, by, t.x(-0.55f, 0.0f) - 8, t.y(0.0f) - 12, 8.0f);
    page.ball(bx, by - 3, 4.0f, kBallOrange);
    racketIcon(page, t.x(-0.6f, 0.0f) - 14, t.y(0.0f) - 18, 0xFFD1495Bu);
    addPage(b, std::move(page));
}

void buildRallyHowTo(SceneBuilder& b) {
    Canvas page = howToPage(b, "RALLY TRAINING", kReturnKeys);
    const TableView t;
    drawTable(page, t);
    // The partner beyond the far edge, racket up.
    const float px = t.x(0.2f, 1.0f), py = t.y(1.0f) - 2.0f;
    page.fillRoundRect(static_cast<std::int32_t>(px) - 5, static_cast<std::int32_t>(py) - 14, 10, 14, 3.0f, 0xFFB9A6E0u);
    page.disc(px, py - 18, 4.5f, 0xFFF2CDB8u);
    page.disc(px, py - 21, 4.0f, 0xFFF3E7C2u);
    racketIcon(page, px + 11, py - 16, 0xFF2E86ABu);
    // The ball going back and forth over the net.
    const float nearX = t.x(-0.4f, 0.2f), nearY = t.y(0.2f), farX = t.x(0.3f, 0.78f), farY = t.y(0.78f);
    flight(page, px + 11, py - 16, nearX, nearY, 10.0f);
    flight(page, nearX, nearY, farX, farY, 26.0f);
    page.ball(t.x(0.0f, 0.5f), t.y(0.5f) - 24, 4.0f, kBallOrange);
    racketIcon(page, t.x(-0.6f, 0.0f) - 14, t.y(0.0f) - 18, 0xFFD1495Bu);
    addPage(b, std::move(page));
}

// ---- Scripts ----------------------------------------------------------------------------------

const std::vector<TrainingScript>& trainingScripts() {
    // Each line fits from where it is drawn to the screen's right edge at 8 pixels a letter:
    // 38 letters from x 16, 21 from the description panel.
    static const std::vector<TrainingScript> scripts = {
        {"servescript_eng.txt",
         {"Knock down every block!", "Aim with LEFT/RIGHT, serve: RETURN.", "Clear them all before time runs out."}},
        {"receivescript_eng.txt",
         {"Return the cannon's balls!", "LEFT/RIGHT move, RETURN attacks,", "SHIFT defends. Deep returns count.",
          "TO CLEAR THE LEVEL", "20 balls, return 5", "20 balls, return 10", "20 balls, return 15"}},
        {"rallyscript_eng.txt",
         {"Keep the rally going!", "LEFT/RIGHT move, RETURN attacks,", "SHIFT defends. One miss ends the run."}},
    };
    return scripts;
}

void addTrainingScripts(ZipWriter& archive) {
    for (const TrainingScript& s : trainingScripts()) {
        std::string text;
        for (const std::string& line : s.lines) text += line + "\n";
        archive.addMember(s.file, text);
    }
}
