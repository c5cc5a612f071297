// The first screens' pictures drawn for real, headless through the GL device, as the logo,
// loading and title screens draw them. Each picture is kept as a PNG beside the tests
// (sampledata_screens/) so that people can look at it; the checks read the pixels where the
// art must show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/sprite2d/SpriteScene.h"
#include "tests/tools/sampledata/ScenePictureTest.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;   // the logo screen's clear
constexpr std::uint32_t kBlack = 0xFF000000u;   // the loading picture's
constexpr std::uint32_t kGrey = 0xFF808080u;    // the title's

class StartupPictures : public ScenePictureTest {
protected:
    // Clears, draws the scene, saves "<name>.png" and reads the picture back.
    void draw(std::uint32_t clear, const std::string& name) { drawScenes(clear, {&m_scene}, name); }
};

TEST_F(StartupPictures, DeviceLogoSlidesInOnWhiteAndFadesOut) {
    load("logo_morvenix.fls");
    draw(kWhite, "logo_morvenix_00");
    EXPECT_EQ(differing(0, 0, 320, 240, kWhite), 0) << "nothing has come in yet";
    tick(40);
    draw(kWhite, "logo_morvenix_40");
    EXPECT_GT(differing(45, 72, 109, 168, kWhite), 500) << "the handheld";
    EXPECT_GT(differing(125, 96, 253, 128, kWhite), 500) << "the wordmark";
    tick(34);
    draw(kWhite, "logo_morvenix_74");
    EXPECT_EQ(differing(0, 0, 320, 240, kWhite), 0) << "faded out";
}

TEST_F(StartupPictures, WarningShowsItsFrameTitleAndAdviceAtTimeZero) {
    load("warning.fls");   // drawn, never ticked
    draw(kWhite, "warning");
    EXPECT_GT(differing(8, 8, 14, 232, 0xFFFFFBF0u), 200) << "the frame's left side";
    EXPECT_GT(differing(100, 24, 220, 60, 0xFFFFFBF0u), 300) << "WARNING";
    EXPECT_GT(differing(30, 82, 290, 210, 0xFFFFFBF0u), 2000) << "the advice";
}

TEST_F(StartupPictures, GameLogoDropsTheBallThenPopsTheWord) {
    load("logo.fls");
    tick(10);
    draw(kWhite, "logo_10");
    EXPECT_EQ(differing(80, 72, 240, 130, kWhite), 0) << "no word before frame 80";
    tick(70);
    draw(kWhite, "logo_80");
    tick(30);
    draw(kWhite, "logo_110");
    EXPECT_GT(differing(80, 72, 240, 130, kWhite), 3000) << "RALLUX";
    EXPECT_GT(differing(150, 150, 170, 170, kWhite), 200) << "the ball at rest";
}

TEST_F(StartupPictures, LoadingBarAndDigitsAgreeWithThePercentage) {
    load("loading.fls");
    for (const int percent : {0, 50, 100}) {
        SCOPED_TRACE(percent);
        m_scene.seekAll(Fixed::fromInt(percent));
        draw(kBlack, "loading_" + std::to_string(percent));
        const int end = 60 + 2 * percent;   // the fill's right edge
        if (percent > 0) {
            EXPECT_GT(channelDistance(at(end - 3, 130), 0xFF1C2333u), 40) << "filled left of the edge";
        }
        if (percent < 100) {
            EXPECT_LT(channelDistance(at(end + 3, 130), 0xFF1C2333u), 24) << "empty right of it";
        }
        EXPECT_GT(differing(100, 76, 220, 108, kBlack), 400) << "LOADING";
        EXPECT_GT(differing(128, 150, 192, 182, kBlack), 60) << "the digits";
        EXPECT_EQ(differing(0, 0, 320, 60, kBlack), 0) << "nothing else on black";
    }
}

TEST_F(StartupPictures, TitleHasItsTableLogoBallAndBlinkingPrompt) {
    load("title.fls");
    tick(15);   // the logo has all but landed; the prompt shows for frames 0..19 of 30
    draw(kGrey, "title_15");
    const int promptOn = differing(60, 202, 260, 238, at(10, 230));
    EXPECT_GT(differing(80, 10, 240, 86, at(10, 40)), 1500) << "Rallux";
    tick(10);   // frame 25: the prompt's blank part
    draw(kGrey, "title_25");
    const int promptOff = differing(60, 202, 260, 238, at(10, 230));
    EXPECT_GT(promptOn, 1000);
    EXPECT_LT(promptOff, promptOn / 4) << "PRESS RETURN blinks";
    // The table's blue is in the middle of its top, whatever the frame.
    EXPECT_LT(channelDistance(at(120, 165), 0xFF1F5FAFu), 60);
}

}  // namespace

namespace {

// Until their screens bring their art, the other scenes show a panel with their name.
}  // namespace
