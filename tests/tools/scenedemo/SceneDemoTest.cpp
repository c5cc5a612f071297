#include "tools/scenedemo/SceneDemo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"

namespace {

// The mean column of the crate's pixels (orange: red well above green, green above blue), and
// how many there are.
struct CrateSpot {
    double x = 0;
    int pixels = 0;
};

CrateSpot findCrate(const std::string& png) {
    CrateSpot spot;
    const std::unique_ptr<Surface> s(ImageLoader::loadSurface(png.c_str(), 32));
    if (!s) return spot;
    double sum = 0;
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x) {
            const std::uint32_t p = s->pixel(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 150 && r > g + 40 && g > b) {
                sum += x;
                ++spot.pixels;
            }
        }
    if (spot.pixels > 0) spot.x = sum / spot.pixels;
    return spot;
}

using SceneDemoTest = EngineTest;

TEST_F(SceneDemoTest, TheBoxIsDrawnWhereTheAnimationPutsIt) {
    SceneDemoReport report;
    ASSERT_TRUE(runSceneDemo(m_data.path(), 31, {0, 10, 20, 30}, report));
    EXPECT_TRUE(report.sceneLoaded);
    EXPECT_TRUE(report.animationBound);
    EXPECT_EQ(report.framesDrawn, 31);
    ASSERT_EQ(report.screenshots.size(), 4u);

    // The screenshots are read back as files of the data folder.
    CrateSpot spots[4];
    for (int i = 0; i < 4; ++i) {
        spots[i] = findCrate("demo_" + std::to_string(10 * i) + ".png");
        EXPECT_GT(spots[i].pixels, 300) << "frame " << 10 * i;
    }
    // x = -3 at frame 0, 0 at frame 10, 3 at frame 20 and back to 0 at frame 30.
    EXPECT_LT(spots[0].x + 30, spots[1].x);
    EXPECT_LT(spots[1].x + 30, spots[2].x);
    EXPECT_NEAR(spots[3].x, spots[1].x, 2.0);
    EXPECT_NEAR(spots[1].x, 160.0, 10.0) << "centred under the camera";
}

TEST_F(SceneDemoTest, AFolderNotThereYetIsMade) {
    TempFolder folder;
    const std::string shots = folder.file("not/made/yet");
    SceneDemoReport report;
    EXPECT_TRUE(runSceneDemo(shots, 1, {0}, report));
    EXPECT_TRUE(std::filesystem::exists(shots + "/demo_0.png"));
}

}  // namespace
