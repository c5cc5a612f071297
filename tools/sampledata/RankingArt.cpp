#include "tools/sampledata/RankingArt.h"

#include <string>
#include <vector>

#include "tools/sampledata/PageArt.h"
#include "tools/sampledata/Painter.h"
#include "tools/sampledata/SpriteScenes.h"

namespace {

constexpr std::int32_t kIntroFrames = 20;

// The screen puts row r's pictures at y 74 + 32 r and its digits a pixel lower; the bar goes
// 5 pixels above the row. The first row's place is where the layers wait.
constexpr std::int32_t kFirstRowY = 74;
constexpr std::int32_t kRowStep = 32;
constexpr std::int32_t kBarX = 4, kBarW = 312, kBarH = 30, kBarAbove = 5;

// Digits are 10 x 20 with the 8 x 16 glyph 2 pixels down; separators, drawn a pixel higher
// than digits, carry their glyph 3 pixels down so that the two line up.
constexpr std::int32_t kDigitW = 10, kDigitH = 20, kGlyphTop = 2;
constexpr std::int32_t kNameW = 76, kNameH = 22, kFace = 22;

// Where the row layers wait: x is the screen's, y the first row's.
struct RowPlace {
    const char* layer;
    std::int32_t x;
};
constexpr RowPlace kRankDigits[] = {{"c_01", 12}, {"c_00", 22}};
constexpr RowPlace kTimeDigits[] = {{"c_02", 150}, {"c_03", 160}, {"c_04", 176}, {"c_05", 186}};
constexpr RowPlace kDateDigits[] = {{"c_06", 222}, {"c_07", 232}, {"c_08", 250},
                                    {"c_09", 260}, {"c_10", 278}, {"c_11", 288}};
constexpr std::int32_t kNameX = 48, kFaceX = 125, kColonX = 170, kSlashX[2] = {242, 270};

constexpr const char* kNames[6] = {"IRISH", "COWGIRL", "FOXY", "BUNNYGIRL", "BRAZILIAN", "JAPANESE"};
// Shirt, hair and skin of each character, as the figures wear them.
struct FaceColours {
    std::uint32_t shirt, hair, skin;
};
constexpr FaceColours kFaces[6] = {
    {0xFF20A048u, 0xFFC8501Eu, 0xFFF2C8A8u}, {0xFFC8282Eu, 0xFF7A4520u, 0xFFEEC09Cu},
    {0xFFF8F4EEu, 0xFFE8741Eu, 0xFFF5D2B8u}, {0xFFF070A8u, 0xFFF0D070u, 0xFFFAD8C8u},
    {0xFFF8D020u, 0xFF1A1410u, 0xFF8A5A3Au}, {0xFFF8F8F8u, 0xFF101018u, 0xFFF4D6B6u},
};

FlsAnimation still(std::int32_t x, std::int32_t y, std::int32_t frame = 0) {
    FlsKey first = FlsKey::at(0, static_cast<float>(x), static_cast<float>(y));
    FlsKey last = FlsKey::at(static_cast<float>(kIntroFrames - 1), static_cast<float>(x), static_cast<float>(y));
    first.frame = last.frame = frame;
    return FlsAnimation::simple("INTRO", kIntroFrames, {first, last});
}

// White on the dark page and on the gold bar alike: a dark rim keeps it apart from either.
Lettering::Style rowText(std::uint32_t colour) {
    return {.top = colour, .bottom = mixColour(colour, 0xFFB0B8D0u, 0.35f), .outline = 0xE0080C18u, .outlinePixels = 1};
}

Lettering::Style shadowedText(std::uint32_t colour) {
    return {.top = colour, .bottom = colour, .shadow = 0xA0000000u, .shadowPixels = 1};
}

Canvas page(const SceneFonts& fonts) {
    Canvas c = navyPage();
    Lettering::Style title = shadowedText(kGold);
    title.bottom = 0xFFE08A2Au;
    fonts.medium->draw(c, 65, 6, "RANKING", title);
    c.line(16, 44, 304, 44, 1.0f, 0x80B9D2FFu);
    const Lettering& font = *fonts.small;
    font.drawCentred(c, 22, 50, "RANK", shadowedText(kPale));
    font.draw(c, kNameX, 50, "NAME", shadowedText(kPale));
    font.drawCentred(c, 173, 50, "TIME", shadowedText(kPale));
    font.drawCentred(c, 260, 50, "DATE", shadowedText(kPale));
    // The slots the five rows are drawn into, alternately lighter.
    for (std::int32_t r = 0; r < 5; ++r) {
        const std::int32_t y = kFirstRowY - kBarAbove + kRowStep * r;
        c.fillRoundRect(kBarX, y, kBarW, kBarH, 6.0f, r % 2 == 0 ? 0x38B9D2FFu : 0x20B9D2FFu);
    }
    return c;
}

Canvas difficultyBadge(const Lettering& font, const char* label) {
    Canvas c(64, 24);
    c.gradientRect(0, 0, 64, 24, 6.0f, 0xF0304470u, 0xF0152038u);
    c.outlineRoundRect(0, 0, 64, 24, 6.0f, 1.5f, kGold);
    font.drawCentred(c, 32, 4, label, shadowedText(0xFFFFFFFFu));
    return c;
}

Canvas highlightBar() {
    Canvas c(kBarW, kBarH);
    c.gradientRect(0, 0, kBarW, kBarH, 6.0f, 0xC0F0A040u, 0xC0B0601Cu);
    c.outlineRoundRect(0, 0, kBarW, kBarH, 6.0f, 2.0f, 0xFFFFE6A0u);
    return c;
}

Canvas glyph(const Lettering& font, const std::string& text, std::int32_t w, std::int32_t top) {
    Canvas c(w, kDigitH);
    font.draw(c, (w - font.measure(text)) / 2, top, text, rowText(0xFFFFFFFFu));
    return c;
}

Canvas nameTag(const Lettering& font, const char* name) {
    Canvas c(kNameW, kNameH);
    font.draw(c, 2, kGlyphTop + 1, name, rowText(0xFFFFFFFFu));
    return c;
}

Canvas faceArt(const FaceColours& f) {
    Canvas c(kFace, kFace);
    c.fillRoundRect(0, 0, kFace, kFace, 4.0f, f.shirt);
    c.disc(11, 10, 7.5f, f.hair);
    c.disc(11, 12, 6.0f, f.skin);
    c.disc(9, 12, 0.9f, kInk);
    c.disc(13, 12, 0.9f, kInk);
    c.outlineRoundRect(0, 0, kFace, kFace, 4.0f, 1.5f, 0xFFE8F0FFu);
    return c;
}

}  // namespace

void buildRanking(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    // The page first: every other layer is drawn over it.
    b.layer("ranking_page", b.sprite("page", page(b.fonts))).animations.push_back(still(0, 0));
    const std::string badge = b.frames("level", {difficultyBadge(font, "EASY"), difficultyBadge(font, "HARD")});
    b.layer("easy_00", badge).animations.push_back(still(191, 11));
    b.layer("ranking_title01_01", b.sprite("bar", highlightBar()))
        .animations.push_back(still(kBarX, kFirstRowY - kBarAbove));

    std::vector<Canvas> digits, names, faces;
    for (char d = '0'; d <= '9'; ++d) digits.push_back(glyph(font, std::string(1, d), kDigitW, kGlyphTop));
    for (const char* name : kNames) names.push_back(nameTag(font, name));
    for (const FaceColours& f : kFaces) faces.push_back(faceArt(f));
    const std::string digit = b.frames("digit", digits);
    const std::string colon = b.sprite("colon", glyph(font, ":", 6, kGlyphTop + 1));
    const std::string slash = b.sprite("slash", glyph(font, "/", 8, kGlyphTop + 1));
    const auto digitLayers = [&](const auto& places) {
        for (const RowPlace& p : places) b.layer(p.layer, digit).animations.push_back(still(p.x, kFirstRowY + 1));
    };

    // In the order the screen draws a row.
    digitLayers(kRankDigits);
    b.layer("ranking_ch_name_00", b.frames("name", names)).animations.push_back(still(kNameX, kFirstRowY));
    digitLayers(std::vector<RowPlace>(kTimeDigits, kTimeDigits + 2));
    b.layer("game_c_line_00", colon).animations.push_back(still(kColonX, kFirstRowY));
    digitLayers(std::vector<RowPlace>(kTimeDigits + 2, kTimeDigits + 4));
    digitLayers(std::vector<RowPlace>(kDateDigits, kDateDigits + 2));
    b.layer("game_c_line01_00", slash).animations.push_back(still(kSlashX[0], kFirstRowY));
    digitLayers(std::vector<RowPlace>(kDateDigits + 2, kDateDigits + 4));
    b.layer("game_c_line01_01", slash).animations.push_back(still(kSlashX[1], kFirstRowY));
    digitLayers(std::vector<RowPlace>(kDateDigits + 4, kDateDigits + 6));
    b.layer("game_ch_face_00", b.frames("face", faces)).animations.push_back(still(kFaceX, kFirstRowY));
}
