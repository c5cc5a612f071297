// The rally viewer on every sample character, in-process: the pictures are kept in the build
// (rallyview_screens/) for people to look at, and checked where the eye would look first: the
// figure's costume where the figure stands, its red racket where its "swing" node is, a size
// the follow view reads at, and a serve that moves from frame to frame.
#include "tools/rallyview/RallyView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "testing/EngineTest.h"
#include "tools/courtview/CourtView.h"
#include "tools/sampledata/CharacterLooks.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const RallyPicture& p, int x, int y) {
    x = std::clamp(x, 0, 319);
    y = std::clamp(y, 0, 239);
    const std::uint32_t c = p.pixels[static_cast<std::size_t>(y * 320 + x)];
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

bool screenOf(const RallyPicture& p, const double world[3], double& x, double& y) {
    return projectToScreen(p.eye, p.target, p.fieldOfView, world, x, y);
}

// The figure's box on the screen: from its feet to the top of its head, as wide as it is tall
// (the arms and the racket reach out), clipped to the screen.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    double tallPixels = 0.0;
};
Box figureBox(const RallyPicture& p) {
    const double head[3] = {p.feet[0], p.feet[1] + p.height, p.feet[2]};
    double fx = 0.0, fy = 0.0, hx = 0.0, hy = 0.0;
    Box b;
    if (!screenOf(p, p.feet, fx, fy) || !screenOf(p, head, hx, hy)) return b;
    b.tallPixels = fy - hy;
    const double half = 0.5 * b.tallPixels;
    b.x0 = std::max(0, static_cast<int>(fx - half));
    b.x1 = std::min(319, static_cast<int>(fx + half));
    b.y0 = std::max(0, static_cast<int>(hy));
    b.y1 = std::min(239, static_cast<int>(fy));
    return b;
}

// A pixel of the colour in some shade of the baked light.
bool shadeOf(Rgb p, std::uint32_t colour) {
    const double s[3] = {static_cast<double>((colour >> 16) & 0xFF), static_cast<double>((colour >> 8) & 0xFF),
                         static_cast<double>(colour & 0xFF)};
    const double q[3] = {static_cast<double>(p.r), static_cast<double>(p.g), static_cast<double>(p.b)};
    const double ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    if (ss <= 0.0) return false;
    const double k = (q[0] * s[0] + q[1] * s[1] + q[2] * s[2]) / ss;
    if (k < 0.35 || k > 1.15) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(q[i] - k * s[i]) > 30.0) return false;
    return true;
}

int countIn(const RallyPicture& p, const Box& b, std::uint32_t colour) {
    int n = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) n += shadeOf(pixel(p, x, y), colour) ? 1 : 0;
    return n;
}

// Racket red (the forward face, lit or in shade) within radius of the "swing" node; with
// backFace also its black back.
bool redNearRacket(const RallyPicture& p, int radius, bool backFace = false) {
    double cx = 0.0, cy = 0.0;
    if (!screenOf(p, p.racket, cx, cy)) return false;
    for (int y = static_cast<int>(cy) - radius; y <= static_cast<int>(cy) + radius; ++y)
        for (int x = static_cast<int>(cx) - radius; x <= static_cast<int>(cx) + radius; ++x) {
            const Rgb c = pixel(p, x, y);
            if (c.r >= 80 && c.g <= 50 && c.b <= 50 && c.r >= 2 * (c.g + c.b)) return true;
            if (backFace && c.r <= 24 && c.g <= 24 && c.b <= 24) return true;
        }
    return false;
}

int differingPixels(const RallyPicture& a, const RallyPicture& b, const Box& box) {
    int n = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    return n;
}

class RallyViewTest : public EngineTest {};

TEST_F(RallyViewTest, EachCharacterServesReturnsAndCheersInItsOwnColours) {
    RallyViewReport report;
    ASSERT_TRUE(runRallyView(RALLUX_SCREENSHOT_DIR, "", report)) << "needs the build's sample data and a GL display";
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(testing::Message() << "character " << c);
        const RallyViewCharacter& ch = report.characters[c];
        const CostumeColours& costume = kCharacterLooks[c].costume[0];
        EXPECT_TRUE(ch.served);
        EXPECT_TRUE(ch.returned);

        // The follow view: about 100 pixels tall for the tallest, the racket at the ball.
        const Box contact = figureBox(ch.contact);
        EXPECT_GT(contact.tallPixels, 70.0);
        EXPECT_LT(contact.tallPixels, 120.0);
        EXPECT_GE(countIn(ch.contact, contact, costume.shirt), 15) << ch.contact.file;
        EXPECT_TRUE(redNearRacket(ch.contact, 4)) << ch.contact.file;

        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(ch.serve[f].file);
            const Box box = figureBox(ch.serve[f]);
            EXPECT_GE(countIn(ch.serve[f], box, costume.shirt), 60);
            EXPECT_GE(countIn(ch.serve[f], box, costume.bottom), 30);
            // Drawn back at frame 10, the racket turns its black face to the net.
            EXPECT_TRUE(redNearRacket(ch.serve[f], 6, kRallyViewServeFrames[f] == 10));
            // Toss, racket back, the strike, the follow-through: each frame a new pose.
            if (f > 0) {
                EXPECT_GT(differingPixels(ch.serve[f - 1], ch.serve[f], box), 150);
            }
        }

        const Box point = figureBox(ch.point);
        EXPECT_GE(countIn(ch.point, point, costume.shirt), 200) << ch.point.file;
        EXPECT_GE(countIn(ch.point, point, costume.bottom), 100) << ch.point.file;

        // Conceding, the figure fills the picture from above its head (hat and hair too) to
        // below its knees: its topmost pixel, against the view without it, is clear of the top
        // edge, and it still reaches the bottom.
        const RallyPicture& conceded = ch.conceded;
        ASSERT_EQ(conceded.backdrop.size(), conceded.pixels.size()) << conceded.file;
        int top = -1, bottom = -1;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (conceded.pixels[static_cast<std::size_t>(y * 320 + x)] !=
                    conceded.backdrop[static_cast<std::size_t>(y * 320 + x)]) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        EXPECT_GE(top, 6) << conceded.file;
        EXPECT_LE(top, 60) << conceded.file << ": the head is not at the top of the picture";
        EXPECT_EQ(bottom, 239) << conceded.file;
        double kneeX = 0.0, kneeY = 0.0;
        const double knee[3] = {conceded.feet[0], conceded.feet[1] + 0.3 * conceded.height, conceded.feet[2]};
        ASSERT_TRUE(screenOf(conceded, knee, kneeX, kneeY));
        EXPECT_LT(kneeY, 240.0) << conceded.file << ": the knees are below the picture";
    }
}

}  // namespace
