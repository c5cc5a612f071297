/*
 * Paints the menu screens' pictures and gives them named layers and animations. The build
 * functions share one path: shapes and lettering go onto a Canvas, the SceneBuilder's sprite or
 * frames files it under a role, and layer places that sprite and returns the layer that receives
 * the animations. Layers added later lie over earlier ones, so the order of the calls decides what
 * covers what. Artwork that must move, hide or change apart from its page gets its own layer. The
 * layout constants and tables serve both the painting and the keys, so a change to one reaches
 * both.
 */
#include "tools/sampledata/MenuArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/sampledata/PageArt.h"
#include "tools/sampledata/Painter.h"
#include "tools/sampledata/SpriteScenes.h"

namespace {

// Covers the full 320 x 240 page in black with alpha 0x90, about 56 percent, so the screen beneath
// stays visible behind a question or the pause panel.
Canvas dimmer() { return Canvas(320, 240, 0x90000000u); }

// A lit choice: bright fill, light rim, the label in white over a dark outline.
Canvas litChoice(const Lettering& font, const std::string& label, std::int32_t w, std::int32_t h) {
    // The choice has a canvas of its own, with its corner at 0, 0, because it becomes one frame of
    // the answer sprite and is placed by that layer's keys.
    Canvas c(w, h);
    c.gradientRect(0, 0, w, h, 6.0f, 0xFFFF9F3Au, 0xFFC2541Bu);
    c.outlineRoundRect(0, 0, w, h, 6.0f, 2.0f, 0xFFFFF1D0u);
    Lettering::Style s = lightText();
    s.outline = 0xFF4A1A05u;
    s.outlinePixels = 1;
    font.drawCentred(c, w / 2, (h - 16) / 2, label, s);
    return c;
}

// Unlike litChoice, this paints straight into the caller's canvas at x, y. The label is centred by
// treating a line as 16 pixels high, so a box 26 high has its text 5 pixels below the top.
void unlitChoice(Canvas& c, const Lettering& font, const std::string& label, std::int32_t x, std::int32_t y,
                 std::int32_t w, std::int32_t h) {
    c.fillRoundRect(x, y, w, h, 6.0f, 0xFF26324Fu);
    c.outlineRoundRect(x, y, w, h, 6.0f, 1.5f, 0xFF7F93BFu);
    font.drawCentred(c, x + w / 2, y + (h - 16) / 2, label, lightText());
}

// A framed question with YES and NO unlit; the answer layer lights one over it.
constexpr std::int32_t kQuestionW = 208, kQuestionH = 100;
// The size of a lit answer. The unlit ones are 4 pixels smaller each way.
constexpr std::int32_t kAnswerW = 76, kAnswerH = 30;
// The two answers sit evenly in the 208-pixel panel: YES spans 22 to 98, NO spans 110 to 186,
// which leaves 22 pixels at either side and 12 between them.
constexpr std::int32_t kYesX = 22, kNoX = 110, kAnswerY = 56;   // in the question panel

Canvas questionPanel(const Lettering& font, const std::string& question) {
    Canvas c(kQuestionW, kQuestionH);
    c.gradientRect(0, 0, kQuestionW, kQuestionH, 10.0f, 0xF0304470u, 0xF0152038u);
    c.outlineRoundRect(0, 0, kQuestionW, kQuestionH, 10.0f, 2.0f, kPale);
    font.drawCentred(c, kQuestionW / 2, 16, question, lightText());
    // The unlit box is inset by 2 pixels on each side, 72 x 26 inside the 76 x 30 answer, so the
    // lit one covers it with its rim and no unlit edge shows round it.
    unlitChoice(c, font, "YES", kYesX + 2, kAnswerY + 2, kAnswerW - 4, kAnswerH - 4);
    unlitChoice(c, font, "NO", kNoX + 2, kAnswerY + 2, kAnswerW - 4, kAnswerH - 4);
    return c;
}

// The question's layers, centred on the screen: "show" opens it on NO, "sel_yes" and "sel_no"
// light an answer, and "close" (where asked) puts everything away again. INTRO keeps it away.
void addQuestion(SceneBuilder& b, const std::string& prefix, bool withClose) {
    const Lettering& font = *b.fonts.small;
    // The panel's corner falls at (320 - 208) / 2 = 56 across and 70 down. Adding the offsets
    // within the panel puts YES at 78, NO at 166 and both tops at 126 on the screen.
    const float px = static_cast<float>((320 - kQuestionW) / 2), py = 70.0f;
    const float yesX = px + kYesX, noX = px + kNoX, answerY = py + kAnswerY;
    // The order fixes the frame numbers used by the keys below: frame 0 is YES and frame 1 is NO.
    std::vector<Canvas> lit{litChoice(font, "YES", kAnswerW, kAnswerH), litChoice(font, "NO", kAnswerW, kAnswerH)};

    // Each layer is finished before the next is added: adding one may move the others.
    struct Part {
        const char* role;
        Canvas art;
        float x, y;
    };
    // The dimmer comes first so that it darkens the page but not the panel, which is added after
    // it.
    Part parts[] = {{"dim", dimmer(), 0, 0}, {"question", questionPanel(font, "Are you sure?"), px, py}};
    for (Part& p : parts) {
        FlsLayer& l = b.layer(prefix + p.role, b.sprite(p.role, std::move(p.art)));
        l.animations.push_back(away("INTRO"));
        l.animations.push_back(still("show", 10, p.x, p.y));
        if (withClose) l.animations.push_back(away("close"));
    }
    // Added last, so the lit answer covers its unlit twin in the panel. One layer serves both
    // answers by changing its place and frame together, so two answers can never be lit at once.
    FlsLayer& answer = b.layer(prefix + "answer", b.frames("answer", lit));
    answer.animations.push_back(away("INTRO"));
    answer.animations.push_back(still("show", 10, noX, answerY, 1));
    answer.animations.push_back(still("sel_no", 10, noX, answerY, 1));
    // Both the position and the frame change here. Moving the layer alone would lay a lit NO over
    // the YES box.
    answer.animations.push_back(still("sel_yes", 10, yesX, answerY, 0));
    if (withClose) answer.animations.push_back(away("close"));
}

// ---- Main menu ------------------------------------------------------------------------------

// The carousel in ring order: panel i is in front at pose i (INTRO frame 5 x i), and pose 6 is
// pose 0 again, so the ring closes.
struct Panel {
    // A line break in the label makes panelArt start the text higher.
    const char* label;
    // These names do not follow the ring order: panel 0 answers to "sel_03" and panel 2 to
    // "sel_01". Work from this field, not from the index.
    const char* choice;   // its pulse when confirmed
    std::uint32_t top, bottom;
};
// The index is the panel's place on the ring, its case in panelIcon and the letter in its layer's
// name, so reordering the rows means reordering the icons too.
constexpr Panel kPanels[6] = {
    {"RECEIVE\nTRAINING", "sel_03", 0xFF2F7F6Fu, 0xFF14403Au}, {"SERVE\nTRAINING", "sel_02", 0xFF2F6FA8u, 0xFF173A63u},
    {"TOURNAMENT", "sel_01", 0xFFB0452Fu, 0xFF5E1E14u},        {"QUIT", "sel_06", 0xFF5C5F6Eu, 0xFF2B2D38u},
    {"OPTIONS", "sel_05", 0xFF6A4FA0u, 0xFF33245Au},           {"RALLY\nTRAINING", "sel_04", 0xFFA8782Au, 0xFF5A3A10u},
};
// The icon and label positions in panelArt and the ring's size in buildMainMenu are set to fit
// this panel.
constexpr std::int32_t kPanelW = 120, kPanelH = 96;
constexpr float kFrontX = 160.0f, kFrontY = 140.0f;   // the front panel's centre

// Here x, y is the point where the handle starts; it runs 14 pixels down, and the head's centre
// lies 8 above. Tilt mirrors the racket: 1 leans the head left and the handle right, -1 the
// reverse.
void racket(Canvas& c, float x, float y, float tilt, std::uint32_t colour) {
    c.line(x, y, x + 10.0f * tilt, y + 14.0f, 4.0f, 0xFF8A5A2Bu);
    c.disc(x - 4.0f * tilt, y - 8.0f, 10.0f, colour);
    c.ring(x - 4.0f * tilt, y - 8.0f, 10.0f, 1.5f, 0xFF10162Eu);
}

// The shapes are placed relative to cx, cy, which panelArt sets to 60, 30, in the upper part of
// the panel above the label. Any kind outside 0 to 4 gets the rally icon.
void panelIcon(Canvas& c, int kind, float cx, float cy) {
    const std::uint32_t ball = 0xFFFF8A1Eu, white = 0xFFF3F5F9u;
    switch (kind) {
        case 0:   // receive: a ball coming in at the racket
            racket(c, cx + 10, cy + 4, 1.0f, 0xFFD1495Bu);
            // The three dots step 6 right and 2 down, from cx - 26 to cx - 14, and so lead into
            // the ball at cx - 6 as its trail.
            for (int k = 0; k < 3; ++k) c.disc(cx - 26 + 6.0f * k, cy - 12 + 2.0f * k, 1.5f, white);
            c.ball(cx - 6, cy - 6, 5.5f, ball);
            break;
        case 1:   // serve: the ball tossed up
            c.line(cx, cy + 16, cx, cy - 6, 3.0f, white);
            c.polygon({cx - 8, cy - 4, cx, cy - 14, cx + 8, cy - 4}, white);
            c.ball(cx + 14, cy - 12, 6.0f, ball);
            racket(c, cx - 14, cy + 6, -1.0f, 0xFF2E86ABu);
            break;
        case 2:   // tournament: a trophy
            c.polygon({cx - 14, cy - 18, cx + 14, cy - 18, cx + 8, cy + 2, cx - 8, cy + 2}, kGold);
            c.ring(cx - 15, cy - 10, 6.0f, 2.5f, kGold);
            c.ring(cx + 15, cy - 10, 6.0f, 2.5f, kGold);
            c.fillRect(static_cast<std::int32_t>(cx) - 3, static_cast<std::int32_t>(cy) + 2, 6, 9, kGold);
            c.fillRoundRect(static_cast<std::int32_t>(cx) - 12, static_cast<std::int32_t>(cy) + 10, 24, 7, 2.0f, 0xFFC9962Eu);
            break;
        case 3:   // quit: a door and the way out
            c.fillRoundRect(static_cast<std::int32_t>(cx) - 16, static_cast<std::int32_t>(cy) - 18, 20, 36, 2.0f, 0xFF8A94A6u);
            c.disc(cx, cy, 2.0f, kInk);
            c.line(cx + 2, cy, cx + 18, cy, 3.0f, white);
            c.polygon({cx + 14, cy - 7, cx + 22, cy, cx + 14, cy + 7}, white);
            break;
        case 4:   // options: a cog
            for (int k = 0; k < 8; ++k) {
                // The step is an eighth of a turn (pi / 4), so eight teeth close the circle. They
                // start at radius 9, inside the disc of radius 12 drawn next, which hides their
                // inner ends.
                const float a = 0.785398f * static_cast<float>(k);
                c.line(cx + 9 * std::cos(a), cy + 9 * std::sin(a), cx + 17 * std::cos(a), cy + 17 * std::sin(a), 5.0f, white);
            }
            c.disc(cx, cy, 12.0f, white);
            // The hub has the same colour as the bottom of the options panel's gradient, so it
            // looks like a hole. Change it along with that entry of kPanels.
            c.disc(cx, cy, 5.0f, 0xFF33245Au);
            break;
        default:   // rally: two rackets and the ball between them
            racket(c, cx - 20, cy + 4, -1.0f, 0xFFD1495Bu);
            racket(c, cx + 20, cy + 4, 1.0f, 0xFF2E86ABu);
            for (int k = 0; k < 5; ++k) {
                // t runs from 0 to 1 across the 24 pixels between the rackets. The sine lifts the
                // dots by up to 8, so the middle one is at cy - 18, where the ball then covers it.
                const float t = static_cast<float>(k) / 4.0f;
                c.disc(cx - 12 + 24 * t, cy - 10 - 8 * std::sin(3.14159f * t), 1.5f, white);
            }
            c.ball(cx, cy - 18, 4.5f, ball);
            break;
    }
}

Canvas panelArt(const Lettering& font, int kind) {
    const Panel& p = kPanels[kind];
    Canvas c(kPanelW, kPanelH);
    c.gradientRect(0, 0, kPanelW, kPanelH, 10.0f, p.top, p.bottom);
    c.outlineRoundRect(0, 0, kPanelW, kPanelH, 10.0f, 2.0f, 0xFFE8F0FFu);
    panelIcon(c, kind, kPanelW / 2.0f, 30.0f);
    const std::string label = p.label;
    // A single line starts 8 pixels lower than a pair, which keeps either kind of label about the
    // middle of the space under the icon.
    const bool twoLines = label.find('\n') != std::string::npos;
    font.drawCentred(c, kPanelW / 2, twoLines ? 56 : 64, label, lightText());
    return c;
}

// Panel i at pose p: round a ring seen from above and in front, so the front panel is large
// and low, the far one small, high and faint.
FlsKey poseKey(int panel, int pose, float time) {
    // One step is a sixth of a turn (pi / 3), and only the difference between panel and pose
    // counts. Panel 1 at pose 0 is 60 degrees round: depth 0.75, scale about 0.74, centre near
    // 264, 113. When panel equals pose the angle is 0, which gives full size and full alpha at the
    // front. Pose 6 lies a whole turn from pose 0 and so gives the same picture.
    const float angle = 1.0471976f * static_cast<float>(panel - pose);
    const float depth = (1.0f + std::cos(angle)) / 2.0f;   // 1 in front, 0 behind
    // Squaring the depth makes panels shrink quickly as they leave the front: 1 in front, about
    // 0.74 one step away, 0.44 two steps away and 0.4 at the back.
    const float scale = 0.4f + 0.6f * depth * depth;
    const float cx = kFrontX + 120.0f * std::sin(angle);
    const float cy = kFrontY - 108.0f * (1.0f - depth);
    // The scale is about the sprite's centre, so the key's corner is that of the unscaled panel;
    // whole pixels keep the front panel's lettering sharp.
    return keyAt(time, std::round(cx - kPanelW / 2.0f), std::round(cy - kPanelH / 2.0f), 0.45f + 0.55f * depth, scale);
}

}  // namespace

// The page comes first, then the six panels, then the ring, which therefore lies over the front
// panel whichever one that is.
void buildMainMenu(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    Canvas back = navyPage();
    back.glow(kFrontX, kFrontY + 52, 90, 14, 0x802E6FD6u);   // the stage under the front panel
    font.draw(back, 8, 6, "RALLUX", plainText(kPale));
    font.drawCentred(back, 160, 216, "UP/DOWN choose   RETURN select", plainText(0xFFC8D4EEu));
    // Held for 31 frames, the same length as the panels' INTRO, so the page and the carousel cover
    // the same range.
    b.layer("main_back", b.sprite("back", back)).animations.push_back(still("INTRO", 31, 0, 0));

    for (int i = 0; i < 6; ++i) {
        const std::string role = std::string("panel_") + static_cast<char>('a' + i);
        FlsLayer& l = b.layer(std::string("main_") + role, b.sprite(role, panelArt(font, i)));
        std::vector<FlsKey> keys;
        // Seven keys at times 0, 5 and so on to 30 fill the 31 frames. The seventh repeats the
        // first pose, so a seek can wrap from 30 to 0 without a jump.
        for (int pose = 0; pose <= 6; ++pose) keys.push_back(poseKey(i, pose, 5.0f * static_cast<float>(pose)));
        l.animations.push_back(animation("INTRO", 31, keys));
        // Once an entry is confirmed the screen stops seeking INTRO, so every panel carries every
        // entry's animation: the chosen one beats twice in front and settles, the others hold
        // the pose they had, instead of INTRO turning the ring on under the choice.
        for (int chosen = 0; chosen < 6; ++chosen) {
            // The pose the ring had when entry "chosen" was in front. For the chosen panel itself
            // this is the front pose, since then i equals chosen.
            const FlsKey pose = poseKey(i, chosen, 0);
            FlsKey beat = pose, last = pose;
            beat.scaleX = beat.scaleY = 1.12f;
            last.time = 30;
            // A panel that was not chosen gets two equal keys, at 0 and 30, and so stands still
            // for the length of the pulse.
            std::vector<FlsKey> keys{pose, last};
            if (chosen == i) {
                keys = {pose, beat, pose, beat, pose, last};
                // Sets the times of keys 1 to 4 to 5, 10, 15 and 20. Key 0 stays at 0 and the last
                // at 30, so the two beats peak at 5 and 15 and the panel rests from 20 on.
                for (int k = 1; k < 5; ++k) keys[static_cast<std::size_t>(k)].time = 5.0f * static_cast<float>(k);
            }
            l.animations.push_back(animation(kPanels[chosen].choice, 31, keys));
        }
    }

    // The ring round the front panel: seeked over 0..17 and back while choosing, then over
    // 0..30 of "sel" as the choice is taken.
    constexpr std::int32_t kRingW = kPanelW + 14, kRingH = kPanelH + 14;
    Canvas ring(kRingW, kRingH);
    // A wide, faint outline goes down first and a narrow, solid one over it, which gives the gold
    // line a soft edge.
    ring.outlineRoundRect(0, 0, kRingW, kRingH, 14.0f, 4.0f, withAlpha(kGold, 0x70));
    ring.outlineRoundRect(2, 2, kRingW - 4, kRingH - 4, 12.0f, 2.5f, kGold);
    const float rx = kFrontX - kRingW / 2.0f, ry = kFrontY - kRingH / 2.0f;
    FlsLayer& glow = b.layer("white_01", b.sprite("ring", ring));
    // Only alpha changes here, from 0.3 to 1, so seeking forwards and back makes the ring brighten
    // and dim in place.
    glow.animations.push_back(animation("INTRO", 18, {keyAt(0, rx, ry, 0.3f), keyAt(17, rx, ry, 1.0f)}));
    glow.animations.push_back(animation("sel", 31, {keyAt(0, rx, ry, 1.0f), keyAt(30, rx, ry, 0.05f, 1.35f)}));
}

// No "close" animation is made here: INTRO is the only one of these that takes the question off
// the screen.
void buildYesNo(SceneBuilder& b) { addQuestion(b, "yes_no_", false); }

// ---- Character select -----------------------------------------------------------------------

namespace {

struct Player {
    const char* name;
    std::int32_t age;
    std::int32_t skill;   // pips of five
    std::uint32_t colour, hair, skin;
};
// The index is the character number throughout this screen: the grid cell, the face frame, the
// "sel_0" suffix and the frames for name, age and skill. A new order here changes them together.
constexpr Player kPlayers[6] = {
    {"Siobhan", 22, 3, 0xFF2E9E4Fu, 0xFFB5462Au, 0xFFF5D3C0u}, {"Dakota", 25, 4, 0xFFC2692Bu, 0xFF8A5A2Bu, 0xFFEBC3A3u},
    {"Roxy", 21, 3, 0xFFD94F8Cu, 0xFFE0702Au, 0xFFF2CDB8u},    {"Bonnie", 19, 2, 0xFFB9A6E0u, 0xFFF3E7C2u, 0xFFF7DCCBu},
    {"Luiza", 24, 5, 0xFFE0A92Eu, 0xFF3A2418u, 0xFFC98E64u},   {"Akemi", 20, 4, 0xFF3C6FD6u, 0xFF15151Cu, 0xFFF0D5BCu},
};
constexpr std::int32_t kFace = 48;                         // pixels, inside a 54-pixel cell
constexpr float kGridX = 106.0f, kGridY = 40.0f, kCell = 54.0f;
constexpr float kLeftInfoX = 6.0f, kRightInfoX = 226.0f;   // inside the two preview frames
constexpr std::int32_t kInfoW = 88;

// The grid has two columns and three rows, filled row by row: the low bit gives the column and the
// whole-number half gives the row. Character 3 lands at 160, 94.
float cellX(int c) { return kGridX + kCell * static_cast<float>(c & 1); }
float cellY(int c) { return kGridY + kCell * static_cast<float>(c / 2); }

Canvas faceArt(const Player& p) {
    Canvas c(kFace, kFace);
    c.gradientRect(0, 0, kFace, kFace, 6.0f, p.colour, mixColour(p.colour, 0xFF000000u, 0.5f));
    // The hair goes down first and the smaller skin disc over it, 4 pixels lower, which leaves
    // hair showing at the top and sides. The fringe then covers the forehead, so this order
    // matters.
    c.disc(24, 21, 14, p.hair);
    c.disc(24, 25, 11, p.skin);
    c.fillRoundRect(13, 10, 22, 8, 4.0f, p.hair);   // the fringe
    c.disc(20, 25, 1.6f, kInk);
    c.disc(28, 25, 1.6f, kInk);
    c.line(21, 31, 27, 31, 1.5f, 0xFFB0485Au);
    // The shoulders use the character's colour lightened by 40 percent, because the plain colour
    // would merge into the backdrop made from it.
    c.polygon({10, 48, 14, 38, 34, 38, 38, 48}, mixColour(p.colour, 0xFFFFFFFFu, 0.4f));
    c.outlineRoundRect(0, 0, kFace, kFace, 6.0f, 2.0f, 0xFFE8F0FFu);
    return c;
}

Canvas coverArt() {
    Canvas c(kFace, kFace);
    // The fill is slightly see-through, with alpha 0xE0, so the locked face still shows faintly
    // beneath.
    c.fillRoundRect(0, 0, kFace, kFace, 6.0f, 0xE0202430u);
    c.ring(24, 19, 7.5f, 3.0f, 0xFFB8BECCu);   // the padlock's shackle
    // The body is painted over the lower part of the ring, which leaves just the arch standing
    // above it as a shackle.
    c.fillRoundRect(13, 20, 22, 17, 3.0f, 0xFFB8BECCu);
    c.disc(24, 27, 2.5f, 0xFF202430u);
    c.fillRect(23, 28, 2, 5, 0xFF202430u);
    return c;
}

// At 88 pixels the box fits a 92-pixel preview frame with 2 to spare on either side: 6 to 94 on
// the left, 226 to 314 on the right.
Canvas infoBox(const Lettering& font, const std::string& text) {
    Canvas c(kInfoW, 18);
    c.fillRoundRect(0, 0, kInfoW, 18, 4.0f, 0xB0101626u);
    font.draw(c, 4, 1, text, lightText());
    return c;
}

Canvas skillArt(const Lettering& font, std::int32_t pips) {
    Canvas c = infoBox(font, "SKILL");
    for (int k = 0; k < 5; ++k) {
        // The five pips have their centres at 51, 59, 67, 75 and 83, so the last still ends inside
        // the 88-pixel box. The first "pips" of them are gold: a skill of 3 lights three and
        // leaves two dark.
        const float x = 51.0f + 8.0f * static_cast<float>(k);
        c.disc(x, 9, 3.2f, k < pips ? kGold : 0xFF4A5470u);
    }
    return c;
}

// One corner of the cursor round a face: corner 0 top left, 1 top right, 2 bottom left, 3 bottom right.
Canvas cornerArt(int corner) {
    Canvas c(14, 14);
    // Bit 0 of the corner means right and bit 1 means bottom. The two arms meet at x, y and run 10
    // pixels back towards the face.
    const float x = (corner & 1) ? 12.0f : 2.0f, y = (corner & 2) ? 12.0f : 2.0f;
    c.line(x, y, (corner & 1) ? 2.0f : 12.0f, y, 3.0f, kGold);
    c.line(x, y, x, (corner & 2) ? 2.0f : 12.0f, 3.0f, kGold);
    return c;
}

}  // namespace

void buildCharacterSelect(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    Canvas back = navyPage();
    font.drawCentred(back, 160, 4, "SELECT YOUR PLAYER", lightText());
    font.drawCentred(back, 50, 22, "YOU", plainText(kGold));
    font.drawCentred(back, 270, 22, "RIVAL", plainText(kPale));
    // The previews are drawn into x 4-96 and 224-316, y 42-230.
    for (const std::int32_t x : {4, 224}) {
        back.gradientRect(x, 42, 92, 188, 0.0f, 0xFF2A3A60u, 0xFF121A30u);
        back.outlineRoundRect(x - 3, 39, 98, 194, 6.0f, 2.0f, kPale);
    }
    back.fillRoundRect(100, 34, 114, 166, 8.0f, 0x40B9D2FFu);
    b.layer("select_back", b.sprite("back", back)).animations.push_back(still("INTRO", 20, 0, 0));

    std::vector<Canvas> faces;
    for (const Player& p : kPlayers) faces.push_back(faceArt(p));
    // The six face layers share this one sprite and differ only in the frame their keys name, so a
    // key without its k would not show that layer's own character.
    const std::string faceSprite = b.frames("face", faces);
    for (int k = 0; k < 6; ++k) {
        const float x = cellX(k), y = cellY(k);
        // Builds the names game_ch_face_06 to game_ch_face_11: k = 3 gives "0" and 9, k = 4 gives
        // "1" and 10 % 10 = 0.
        FlsLayer& l = b.layer("game_ch_face_" + std::string(k < 4 ? "0" : "1") + std::to_string((6 + k) % 10), faceSprite);
        l.animations.push_back(still("INTRO", 20, x, y, k));
        // The pick flashes: it jumps out, fades and comes back twice.
        l.animations.push_back(animation("sel_0" + std::to_string(k), 20,
                                         {keyAt(0, x, y, 1.0f, 1.25f, k), keyAt(5, x, y, 0.4f, 1.0f, k),
                                          keyAt(10, x, y, 1.0f, 1.15f, k), keyAt(15, x, y, 0.5f, 1.0f, k),
                                          keyAt(19, x, y, 1.0f, 1.0f, k)}));
    }

    // Characters 2 to 5 wear a padlock while locked; the screen plays the cover's animation.
    const std::string cover = b.sprite("cover", coverArt());
    // Cover k lies on cell k + 1, so k = 3 hides character 4. The covers answer in pairs:
    // "gray_01" shows those over characters 2 and 3, "gray_02" those over 4 and 5.
    for (int k = 1; k <= 4; ++k) {
        FlsLayer& l = b.layer("select_ch_gray0" + std::to_string(k) + "_00", cover);
        l.animations.push_back(away("INTRO", 20));
        l.animations.push_back(still(k <= 2 ? "gray_01" : "gray_02", 20, cellX(k + 1), cellY(k + 1)));
    }

    // Everything from here is drawn over the previews.
    for (int corner = 0; corner < 4; ++corner) {
        const std::string role = std::string("corner_") + static_cast<char>('a' + corner);
        FlsLayer& l = b.layer("select_face_cursor_0" + std::to_string(corner), b.sprite(role, cornerArt(corner)));
        // The corners are placed round character 0's cell. The left pieces start 4 pixels outside
        // it and the right ones 42 further on, which puts the brackets' angles 2 pixels off the
        // 48-pixel face on both sides.
        const float x = cellX(0) - 4.0f + ((corner & 1) ? kFace - 6.0f : 0.0f);
        const float y = cellY(0) - 4.0f + ((corner & 2) ? kFace - 6.0f : 0.0f);
        const float out = 5.0f;   // "show" closes in on the face from a little outside
        const float dx = (corner & 1) ? out : -out, dy = (corner & 2) ? out : -out;
        l.animations.push_back(still("INTRO", 20, x, y));
        l.animations.push_back(animation("show", 10, {keyAt(0, x + dx, y + dy), keyAt(9, x, y)}));
    }

    // Frame k of each of these sprites belongs to character k, so the three lists must be filled
    // in the same order as kPlayers.
    std::vector<Canvas> names, ages, skills;
    for (const Player& p : kPlayers) {
        names.push_back(infoBox(font, p.name));
        ages.push_back(infoBox(font, "Age " + std::to_string(p.age)));
        skills.push_back(skillArt(font, p.skill));
    }
    const std::string nameSprite = b.frames("name", names);
    const std::string ageSprite = b.frames("age", ages);
    const std::string skillSprite = b.frames("skill", skills);
    // Both sides use the same three sprites and differ only in layer name and x. The rows are 18
    // apart, the height of a box, so they stack without a gap and end at 228, inside the frame.
    for (int side = 0; side < 2; ++side) {
        const std::string n = side == 0 ? "00" : "01";
        const float x = side == 0 ? kLeftInfoX : kRightInfoX;
        b.layer("ch_name_" + n, nameSprite).animations.push_back(still("INTRO", 20, x, 174));
        b.layer("name_age_" + n, ageSprite).animations.push_back(still("INTRO", 20, x, 192));
        b.layer("select_skill_" + n, skillSprite).animations.push_back(still("INTRO", 20, x, 210));
    }
}

// ---- Options --------------------------------------------------------------------------------

namespace {

// The row number ties the page together: it sets the label's height, the highlight's "sel_0" name,
// the rows the values and sliders are placed on and the rows that are greyed.
constexpr const char* kOptionRows[9] = {"DIFFICULTY", "DEUCE",         "POINTS",         "EFFECTS", "MUSIC",
                                        "KEY HELP",   "RESET RANKING", "RESET SETTINGS", "OK"};
// The ninth row starts at 38 + 22 x 8 = 214 and its highlight ends at 232, so the 240-pixel page
// has no room for a tenth at this step.
constexpr std::int32_t kFirstRowY = 38, kRowStep = 22;
constexpr std::int32_t kValueX = 200;
constexpr std::int32_t kArrowLeft = 220, kArrowTravel = 64, kArrowW = 9;

std::int32_t rowY(int row) { return kFirstRowY + kRowStep * row; }

// The canvas is cut to the text, which starts at its left edge, so values of different widths line
// up in the same column.
Canvas textFrame(const Lettering& font, const std::string& text) {
    Canvas c(font.measure(text) + 2, 18);
    font.draw(c, 0, 0, text, lightText());
    return c;
}

}  // namespace

void buildOptions(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    Canvas back = navyPage();
    font.drawCentred(back, 160, 10, "O P T I O N S", plainText(kGold));
    back.line(40, 31, 280, 31, 1.0f, 0x80B9D2FFu);
    // The sliders' tracks, under the arrows' points at 220 + 4 .. 284 + 4.
    for (int row : {3, 4}) {
        // The track lies 14 below the row's top. The arrow starts 2 below it and is 10 high, so
        // its tip just reaches the tops of the tick marks.
        const float y = static_cast<float>(rowY(row) + 14);
        const float left = static_cast<float>(kArrowLeft + kArrowW / 2);
        back.line(left, y, left + kArrowTravel, y, 2.0f, 0xFF7F93BFu);
        // Five ticks divide the travel of 64 into steps of 16, at 224, 240, 256, 272 and 288.
        for (int k = 0; k <= 4; ++k) {
            const float x = left + static_cast<float>(kArrowTravel * k) / 4.0f;
            back.line(x, y - 2, x, y + 2, 1.0f, 0xFF7F93BFu);
        }
    }
    b.layer("option_back", b.sprite("back", back)).animations.push_back(still("INTRO", 10, 0, 0));

    // Row k's highlight is lit by "sel_0k" and put out by "sel_0k_off".
    Canvas bar(300, 20);
    bar.gradientRect(0, 0, 300, 20, 5.0f, 0xC0E0883Au, 0xC09A4A1Au);
    bar.outlineRoundRect(0, 0, 300, 20, 5.0f, 1.5f, 0xFFFFE0B0u);
    const std::string barSprite = b.sprite("bar", bar);
    for (int row = 0; row < 9; ++row) {
        const std::string sel = "sel_0" + std::to_string(row);
        FlsLayer& l = b.layer("option_row_0" + std::to_string(row), barSprite);
        l.animations.push_back(away("INTRO"));
        l.animations.push_back(still(sel, 10, 10, static_cast<float>(rowY(row) - 2)));
        l.animations.push_back(away(sel + "_off"));
    }

    // The labels have a layer of their own, added after the highlights. Painted on the page itself
    // they would be covered by the lit row.
    Canvas labels(320, 240);
    for (int row = 0; row < 9; ++row) font.draw(labels, 20, rowY(row), kOptionRows[row], lightText());
    b.layer("option_labels", b.sprite("labels", labels)).animations.push_back(still("INTRO", 10, 0, 0));

    const std::string level = b.frames("level", {textFrame(font, "EASY"), textFrame(font, "HARD")});
    // ON is frame 0 and OFF is frame 1, so the frame number is not the value of the switch taken
    // as 0 or 1.
    const std::string onOff = b.frames("switch", {textFrame(font, "ON"), textFrame(font, "OFF")});
    std::vector<Canvas> digits;
    // The digits go in from '0' upwards, so the frame number is the digit itself. The two layers
    // for POINTS sit 8 pixels apart, with option_num_00 on the left.
    for (char d = '0'; d <= '9'; ++d) digits.push_back(textFrame(font, std::string(1, d)));
    const std::string digit = b.frames("digit", digits);
    b.layer("option_level_00", level).animations.push_back(still("INTRO", 10, kValueX, static_cast<float>(rowY(0))));
    b.layer("option_on_00", onOff).animations.push_back(still("INTRO", 10, kValueX, static_cast<float>(rowY(1))));
    b.layer("option_num_00", digit).animations.push_back(still("INTRO", 10, kValueX, static_cast<float>(rowY(2))));
    b.layer("option_num_01", digit).animations.push_back(still("INTRO", 10, kValueX + 8, static_cast<float>(rowY(2))));

    // The screen moves the arrows along their tracks; the keys give them their rows.
    Canvas arrow(kArrowW, 10);
    arrow.polygon({0, 0, kArrowW, 0, kArrowW / 2.0f, 10}, kGold);
    const std::string arrowSprite = b.sprite("arrow", arrow);
    b.layer("option_arrow_06", arrowSprite).animations.push_back(still("INTRO", 10, kArrowLeft, static_cast<float>(rowY(3) + 2)));
    b.layer("option_arrow_07", arrowSprite).animations.push_back(still("INTRO", 10, kArrowLeft, static_cast<float>(rowY(4) + 2)));

    // Over a match, the rules and the resets cannot be changed: "off" greys those rows.
    Canvas grey(320, 240);
    // These boxes have the size and place of the row highlights. Their layer follows the labels
    // and values, so it veils those as well. Rows 3, 4, 5 and 8 stay clear.
    for (int row : {0, 1, 2, 6, 7}) grey.fillRoundRect(10, rowY(row) - 2, 300, 20, 5.0f, 0xB0262A36u);
    FlsLayer& off = b.layer("option_grey", b.sprite("grey", grey));
    off.animations.push_back(away("INTRO"));
    off.animations.push_back(still("off", 10, 0, 0));

    // Added last so that its dimmer covers the whole page, the greyed rows included.
    addQuestion(b, "option_", true);
}

void buildKeyHelper(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    Canvas page = navyPage();
    font.drawCentred(page, 160, 6, "K E Y S", plainText(kGold));
    struct Row {
        const char* key;
        const char* use;
    };
    const Row keyboard[] = {
        {"Arrows", "move, choose"},   {"Return  Z", "select, attack"},       {"Shift   X", "defend"},
        {"Ctrl    A", "back"},        {"Escape  S", "button 4"},             {"F1", "pause"},
        {"F2 F3 F4", "volume, light, home"},
    };
    const Row controller[] = {{"Pad", "move, choose"}, {"Buttons 1-4", "as Return .. Escape"}};
    // y runs down the page as the lines are drawn. The last controller row starts at 210 and
    // leaves y at 228, so another 18-pixel row would run past the bottom at 240.
    std::int32_t y = 28;
    font.draw(page, 12, y, "KEYBOARD", plainText(kPale));
    y += 18;
    for (const Row& r : keyboard) {
        font.draw(page, 20, y, r.key, plainText(kGold));
        font.draw(page, 124, y, r.use, lightText());
        y += 18;
    }
    y += 2;
    font.draw(page, 12, y, "CONTROLLER", plainText(kPale));
    y += 18;
    for (const Row& r : controller) {
        font.draw(page, 20, y, r.key, plainText(kGold));
        font.draw(page, 124, y, r.use, lightText());
        y += 18;
    }
    b.layer("key_helper_page", b.sprite("page", page)).animations.push_back(still("INTRO", 10, 0, 0));
}

void buildPauseMenu(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    constexpr std::int32_t kPanelX = 60, kPanelY = 26, kW = 200, kH = 156;
    constexpr std::int32_t kBarX = 72, kBarW = 176, kBarH = 24;
    // Highlight, label and grey cover all take their height from this table, so an entry moves as
    // a whole when its number changes.
    constexpr std::int32_t kEntryY[3] = {75, 111, 147};   // the highlight's tops, one per entry
    const char* const entries[3] = {"RESUME", "QUIT TO MENU", "OPTIONS"};

    Canvas panel(kW, kH);
    panel.gradientRect(0, 0, kW, kH, 12.0f, 0xF0304470u, 0xF0152038u);
    panel.outlineRoundRect(0, 0, kW, kH, 12.0f, 2.0f, kPale);
    b.fonts.medium->draw(panel, (kW - b.fonts.medium->measure("PAUSE")) / 2, 6, "PAUSE", lightText());
    panel.line(24, 42, kW - 24, 42, 1.0f, 0x80B9D2FFu);

    Canvas bar(kBarW, kBarH);
    bar.gradientRect(0, 0, kBarW, kBarH, 6.0f, 0xD0E0883Au, 0xD09A4A1Au);
    bar.outlineRoundRect(0, 0, kBarW, kBarH, 6.0f, 1.5f, 0xFFFFE0B0u);

    Canvas labels(kW, kH);
    // Turns the screen height into one inside the panel and adds 4 to centre the text in the
    // 24-pixel bar: RESUME is drawn at 75 - 26 + 4 = 53.
    for (int k = 0; k < 3; ++k) font.drawCentred(labels, kW / 2, kEntryY[k] - kPanelY + 4, entries[k], lightText());

    // Over a screen that has no options page to offer, its entry is covered in grey.
    Canvas greyed(kBarW, kBarH);
    // The fill is fully opaque because it must hide the white label and any highlight beneath. Its
    // own text falls on the same spot as the label it replaces.
    greyed.fillRoundRect(0, 0, kBarW, kBarH, 6.0f, 0xFF1E2A44u);
    font.drawCentred(greyed, kBarW / 2, 4, entries[2], plainText(0xFF69728Au));

    struct Part {
        const char* layer;
        const char* role;
        Canvas art;
        float x, y;
    };
    // Listed from back to front. The labels are kept off the panel so that the highlight can slide
    // between the two.
    Part parts[] = {
        {"pause_dim", "dim", dimmer(), 0, 0},
        {"pause_panel", "panel", panel, kPanelX, kPanelY},
        {"white_00", "bar", bar, kBarX, static_cast<float>(kEntryY[0])},
        {"pause_labels", "labels", labels, kPanelX, kPanelY},
    };
    for (Part& p : parts) {
        FlsLayer& l = b.layer(p.layer, b.sprite(p.role, std::move(p.art)));
        l.animations.push_back(away("INTRO"));
        l.animations.push_back(still("show", 10, p.x, p.y));
    }
    // Shown by "optons" alone: "show" must leave it where it is.
    FlsLayer& grey = b.layer("game_if_option_01", b.sprite("greyed", greyed));
    grey.animations.push_back(away("INTRO"));
    grey.animations.push_back(still("optons", 10, kBarX, static_cast<float>(kEntryY[2])));
}

void buildLevelBadge(SceneBuilder& b) {
    const Lettering& font = *b.fonts.small;
    std::vector<Canvas> badges;
    // Frame 0 reads LEVEL 1, so the frame to show is the level minus one.
    for (int level = 1; level <= 3; ++level) {
        Canvas c(84, 24);
        c.gradientRect(0, 0, 84, 24, 6.0f, 0xF0304470u, 0xF0152038u);
        c.outlineRoundRect(0, 0, 84, 24, 6.0f, 1.5f, kGold);
        font.drawCentred(c, 42, 4, "LEVEL " + std::to_string(level), lightText());
        badges.push_back(c);
    }
    b.layer("tr_c_00", b.frames("badge", badges)).animations.push_back(still("INTRO", 20, 230, 8));
}
