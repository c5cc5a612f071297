// The court viewer on every sample venue, in-process: the pictures are kept in the build
// (courtview_screens/) for people to look at, and checked where the eye would look first: the
// table's colour on its half, the net's white tape, the ball and its shadow where they are,
// each venue's own floor, and the fires of the two venues that have them.
#include "tools/courtview/CourtView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "testing/EngineTest.h"

namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

Rgb pixel(const CourtPicture& p, int x, int y) {
    x = std::clamp(x, 0, 319);
    y = std::clamp(y, 0, 239);
    const std::uint32_t c = p.pixels[static_cast<std::size_t>(y * 320 + x)];
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

bool screenOf(const CourtPicture& p, const double world[3], int& x, int& y) {
    double sx = 0.0, sy = 0.0;
    if (!projectToScreen(p.eye, p.target, 0.75, world, sx, sy)) return false;
    x = static_cast<int>(std::lround(sx));
    y = static_cast<int>(std::lround(sy));
    return x >= 0 && x < 320 && y >= 0 && y < 240;
}

// Whether some pixel within radius of the world point's projection passes the test.
template <typename Test>
bool near(const CourtPicture& p, const double world[3], int radius, Test test) {
    int cx = 0, cy = 0;
    if (!screenOf(p, world, cx, cy)) return false;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (test(pixel(p, x, y))) return true;
    return false;
}

// The mean colour of a small square round the projection.
Rgb mean(const CourtPicture& p, const double world[3]) {
    int cx = 0, cy = 0;
    if (!screenOf(p, world, cx, cy)) return {-1000, -1000, -1000};
    Rgb m{0, 0, 0};
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const Rgb c = pixel(p, x, y);
            m.r += c.r, m.g += c.g, m.b += c.b;
        }
    return {m.r / 25, m.g / 25, m.b / 25};
}

bool white(Rgb c) { return std::min({c.r, c.g, c.b}) > 170; }

class CourtViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA not set";
        m_data = folder;
    }
    std::string m_data;
};

TEST_F(CourtViewTest, EverySampleVenueShowsItsCourtBallAndPlace) {
    const char* names[] = {"west", "china", "canada", "france", "italy", "hawai"};
    std::vector<Rgb> floors;
    for (std::int32_t v = 0; v < 6; ++v) {
        SCOPED_TRACE(names[v]);
        EXPECT_EQ(courtVenueIndex(names[v]), v);
        CourtViewReport report;
        ASSERT_TRUE(runCourtView(v, RALLUX_SCREENSHOT_DIR, m_data, report))
            << "loaded " << report.loaded << " bounced " << report.bounced << " net " << report.reachedNet;

        // The top's colour (dark blue or green) in the middle of the near half's left side,
        // clear of the centre line and the ball.
        const double half[3] = {-0.5, 0.76, -0.7};
        const Rgb top = mean(report.serve, half);
        EXPECT_GT(std::max(top.g, top.b), top.r + 30) << top.r << "," << top.g << "," << top.b;
        EXPECT_LT(top.sum(), 3 * 200);
        // The net's white tape along its top, away from the ball's line.
        const double tape[3] = {-0.6, 0.905, 0.0};
        EXPECT_TRUE(near(report.serve, tape, 2, white));
        // After the bounce: the white ball where it is, seen from behind and from the side.
        EXPECT_TRUE(near(report.bounce, report.bounce.ball, 3, white));
        EXPECT_TRUE(near(report.side, report.side.ball, 3, white));
        // From the side the trail runs at the ball's height, clear of the shadow on the top
        // below it: darker there than the top a little further on, where nothing lies yet.
        const double* s = report.side.shadow;
        const double ahead[3] = {s[0], s[1], s[2] + 0.2};
        const int bare = mean(report.side, ahead).sum();
        EXPECT_TRUE(near(report.side, s, 3, [&](Rgb c) { return c.sum() < bare * 3 / 4; })) << "top " << bare;
        // The floor beside the table's far half, left.
        const double floor[3] = {-2.6, 0.0, 2.6};
        floors.push_back(mean(report.serve, floor));
        // Fires burn over the bowls beside the far end in west and china only.
        const double fire[3] = {3.2, 1.35, 4.2};
        const auto flame = [](Rgb c) { return c.r > 230 && c.g > 90 && c.g < 210 && c.b < 90; };
        EXPECT_EQ(near(report.serve, fire, 4, flame), v <= 1);
    }
    for (std::size_t a = 0; a < floors.size(); ++a)
        for (std::size_t b = a + 1; b < floors.size(); ++b) {
            const int d = std::abs(floors[a].r - floors[b].r) + std::abs(floors[a].g - floors[b].g) +
                          std::abs(floors[a].b - floors[b].b);
            EXPECT_GT(d, 30) << names[a] << " and " << names[b] << " have the same floor";
        }
}

}  // namespace
