// A small example on the real device: a burst of additive sparks drawn headless and kept as
// a screenshot (particle_burst.png in the build folder), then checked for the shape
// of a burst: sparks all round the point it started from, nothing in the far corners.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/particles/ParticleEmitter.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/Display.h"
#include "framework/math/FixedMath.h"
#include "platform/Surface.h"
#include "testing/HeadlessDisplayTest.h"
#include "tests/framework/particles/ParticleTestSupport.h"

namespace {

// Beside the build's sample data when the test runs under ctest, else the working folder.
std::string screenshotPath() {
    const char* data = std::getenv("RALLUX_SAMPLE_DATA");
    if (data == nullptr || data[0] == '\0') return "particle_burst.png";
    return (std::filesystem::path(data).parent_path() / "particle_burst.png").string();
}

class ParticleBurstScreenshotTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        if (HasFatalFailure()) return;
        device = openHeadlessDisplay();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        DeviceTexture::destroy(spark);
        Display::close();
        ParticleTest::TearDown();
    }

    // A soft round spark, white in the middle and fading out to its rim.
    DeviceTexture* makeSpark() {
        Surface* s = Surface::create(16, 16, kPixelFormatArgb8888);
        if (s == nullptr) return nullptr;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);   // 0 .. 450
                const int a = d2 >= 225 ? 0 : 255 - d2 * 255 / 225;
                s->setPixel(x, y, static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu);
            }
        }
        DeviceTexture* t = device->textureFromSurface(s, 1);
        delete s;
        return t;
    }

    Device3D* device = nullptr;
    DeviceTexture* spark = nullptr;
};

TEST_F(ParticleBurstScreenshotTest, BurstSpreadsAllRound) {
    spark = makeSpark();
    ASSERT_NE(spark, nullptr);
    art.textures = {{"spark.png", spark}};
    NxpData d;
    d.velocity[1] = 0.0f;
    d.velocityJitter[0] = d.velocityJitter[1] = 3.0f;
    d.perEmission = 80;
    d.emissionSteps = 1;
    d.lifeSteps = 30;
    d.startScale[0] = d.startScale[1] = 0.35f;
    d.endScale[0] = d.endScale[1] = 0.1f;
    d.colourStart[0] = 1.0f, d.colourStart[1] = 0.9f, d.colourStart[2] = 0.4f;
    d.colourEnd[0] = 1.0f, d.colourEnd[1] = 0.2f, d.colourEnd[2] = 0.0f;
    d.spinJitter = 0.3f;
    d.blendMode = 16;   // additive
    ParticleEmitter burst;
    ASSERT_TRUE(burst.start(&resources, &define(d), 0, 0, &art));
    burst.randomState() = RandomState{0x1234, 0x5678};   // the same picture every run
    const Vec3 centre{Fixed{}, Fixed{}, Fixed::fromInt(100)};
    ASSERT_TRUE(burst.trigger(centre));
    for (int step = 0; step < 12; ++step) ASSERT_TRUE(burst.updateInPlace());
    ASSERT_EQ(burst.liveCount(), 80);

    // The camera at the origin looking along +z.
    device->setMatrix(kMatrixView, Matrix4::identity());
    device->setMatrix(kMatrixProjection, FixedMath::perspective(Fixed::fromInt(240), Fixed::fromInt(320), kPiOver4,
                                                                kFixedOne, Fixed::fromInt(1000)));
    device->clear(0xFF000000, kFixedOne, kClearColour | kClearDepth);
    device->beginScene();
    ParticleEmitter::beginDraw(device);
    ASSERT_TRUE(burst.draw(device, kFixedOne));
    ParticleEmitter::endDraw(device);
    device->endScene();
    EXPECT_TRUE(Display::saveScreenshot(screenshotPath().c_str()));

    std::vector<std::uint32_t> pixels(320 * 240);
    ASSERT_TRUE(Display::readPixels(pixels.data()));
    auto lit = [&](int x, int y) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y * 320 + x)];
        return ((p >> 16) & 0xFF) > 64;   // the sparks are red-orange to yellow
    };
    // Eight sectors round the screen centre, from 15 to 110 pixels out: each holds sparks.
    int sectors[8] = {};
    int litPixels = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (!lit(x, y)) continue;
            ++litPixels;
            const int dx = x - 160, dy = y - 120;
            const int r2 = dx * dx + dy * dy;
            if (r2 < 15 * 15 || r2 > 110 * 110) continue;
            const double turn = std::atan2(dy, dx) / (2 * 3.14159265358979) + 0.5;   // 0 .. 1
            ++sectors[static_cast<int>(turn * 8) % 8];
        }
    }
    for (int s = 0; s < 8; ++s) EXPECT_GT(sectors[s], 20) << "sector " << s;
    EXPECT_GT(litPixels, 1500);
    EXPECT_LT(litPixels, 320 * 240 / 3) << "a burst, not a flood";
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_FALSE(lit(x, y));
            EXPECT_FALSE(lit(319 - x, 239 - y));
        }
}

}  // namespace
