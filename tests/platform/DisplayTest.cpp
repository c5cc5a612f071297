/*
 * Checks the display through a real frame loop: renderers draw and ask for a swap,
 * EngineCore::runFrame runs them, and the tests then read back pixels, present counts or
 * screenshot files. Two pictures are compared throughout, the game's own and the one shown in the
 * window, which may also hold a system overlay. Input goes the other way: a pushed window event is
 * picked up by Display::pumpEvents and reaches listeners in the next runFrame. Renderers and
 * listeners live on the test's stack and are registered by pointer, so they are taken off again
 * before they go out of scope.
 */
#include "platform/Display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineSetup.h"
#include "platform/SystemOverlays.h"
#include "testing/HeadlessDisplayTest.h"

namespace {

using DisplayTest = HeadlessDisplayTest;

// Frames run through the engine: the renderer draws on its own frames only.
struct ClearRenderer final : FrameRenderer {
    // Must be set before the first frame that draws, since render() uses it unchecked.
    Device3D* device = nullptr;
    bool draw = true;
    std::uint32_t colour = 0;
    void render() override {
        // Returning before requestSwap is what makes this an undrawn frame: neither a clear nor a
        // present is asked for.
        if (!draw) return;
        device->clear(colour, kFixedOne, kClearColour | kClearDepth);
        device->requestSwap(nullptr);
    }
};

TEST_F(DisplayTest, ClearFillsTheFramebufferAndAnUndrawnFrameKeepsThePicture) {
    ClearRenderer renderer;
    renderer.device = device;
    renderer.colour = 0xFFFF0000;
    EngineCore::addRenderer(&renderer, 0);
    EngineCore::runFrame();
    EXPECT_EQ(Display::presentCount(), 1u);
    EXPECT_EQ(pixelAt(0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(319, 239), 0xFF0000u);

    // The second frame still runs the renderer, but it draws nothing. The count staying at 1 and
    // the red pixel together show that the old picture was neither presented again nor wiped.
    renderer.draw = false;
    EngineCore::runFrame();
    EXPECT_EQ(Display::presentCount(), 1u);   // nothing asked for a present
    EXPECT_EQ(pixelAt(160, 120), 0xFF0000u);
    EngineCore::removeRenderer(&renderer);
}

// These clears go straight to the device, with no frame around them, and are read back at once.
TEST_F(DisplayTest, ClearStaysInsideTheViewportCountedFromTheTop) {
    device->clear(0xFF000000, kFixedOne, kClearColour);
    // The strip covers rows 0 to 59 from the top. Were the rows counted from the bottom instead,
    // it would land on rows 180 to 239, so row 200 would turn green and row 10 stay black; the two
    // probes below tell the cases apart.
    device->setViewport(0, 0, 320, 60, kFixedOne, Fixed::fromInt(100));
    device->clear(0xFF00FF00, kFixedOne, kClearColour);
    EXPECT_EQ(pixelAt(10, 10), 0x00FF00u);     // top strip
    EXPECT_EQ(pixelAt(10, 200), 0x000000u);    // the rest untouched
}

TEST_F(DisplayTest, ScreenshotOfAFrameIsWrittenAtTheFramebufferSize) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "rallux_display_shot.png";
    std::filesystem::remove(file);
    ClearRenderer renderer;
    renderer.device = device;
    renderer.colour = 0xFF0000FF;
    EngineCore::addRenderer(&renderer, 0);
    // Frames count from 0, so 1 names the second runFrame below. The file must be missing after
    // the first and there after the second.
    Display::addScreenshot(1, file.c_str());
    EngineCore::runFrame();
    EXPECT_FALSE(std::filesystem::exists(file));   // frame 0: not yet
    EngineCore::runFrame();
    EngineCore::removeRenderer(&renderer);
    ASSERT_TRUE(std::filesystem::exists(file));
    // PNG header: width and height as big-endian words at bytes 16 and 20.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[24] = {};
    EXPECT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    // The width 320 is stored as the bytes 0, 0, 1, 64, and 1 << 8 | 64 gives 320 again.
    EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), 320);
    EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), 240);
    EXPECT_EQ(Display::screenshotFailures(), 0u);
    std::filesystem::remove(file);
}

// A picture drawn once, in bands the overlays' panels and bars cross; then it asks for a present
// every frame, or never again.
struct StillPicture final : FrameRenderer {
    Device3D* device = nullptr;
    bool presentsEveryFrame = true;
    bool drawn = false;
    void render() override {
        if (!drawn) {
            const std::uint32_t bands[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
            for (int i = 0; i < 6; ++i) {
                // Six bands of 40 rows fill the 240 rows exactly; the last starts at row 200. The
                // clear is bounded by the viewport, so each band keeps its own colour.
                device->setViewport(0, i * 40, 320, 40, Fixed{}, kFixedOne);
                device->clear(bands[i], kFixedOne, kClearColour | kClearDepth);
            }
            // Back to the whole screen, so that the last band's viewport does not stay in force
            // for later frames.
            device->setViewport(0, 0, 320, 240, Fixed{}, kFixedOne);
            drawn = true;
        } else if (!presentsEveryFrame) {
            // The picture has been presented once by now; from here on this renderer asks for
            // nothing, so a change in the window has to come from elsewhere.
            return;
        }
        device->requestSwap(nullptr);
    }
};

std::vector<std::uint32_t> shownPicture() {
    // One 32-bit value per pixel, row by row, for the 320 by 240 screen.
    std::vector<std::uint32_t> pixels(320 * 240);
    EXPECT_TRUE(Display::readShownPixels(pixels.data()));
    return pixels;
}
std::vector<std::uint32_t> gamePicture() {
    std::vector<std::uint32_t> pixels(320 * 240);
    EXPECT_TRUE(Display::readPixels(pixels.data()));
    return pixels;
}

// Opens and closes each overlay over the still picture; every frame after a close shows the
// picture pixel for pixel, and the game's own picture never holds an overlay.
void openAndCloseEachOverlay(Device3D* device, bool presentsEveryFrame) {
    StillPicture game;
    game.device = device;
    game.presentsEveryFrame = presentsEveryFrame;
    EngineCore::addRenderer(&game, 0);
    // The key overlays and the card notice are switched on separately, and the cases below need
    // both.
    EngineCore::enableSystemKeys(1);
    EngineCore::enableCardNotice(1);
    EngineCore::runFrame();
    const std::vector<std::uint32_t> picture = shownPicture();
    ASSERT_EQ(picture, gamePicture());
    // Compares the first pixel of the top row with the first of the bottom row, red against
    // magenta. A blank picture would otherwise let every later comparison pass.
    ASSERT_NE(picture[0], picture[239 * 320]) << "the bands are drawn";

    // Down and up are posted together, so one runFrame delivers a whole key press.
    const auto press = [](ControlCode code) {
        EngineCore::postKey(KeyRecord{0, code}, true);
        EngineCore::postKey(KeyRecord{0, code}, false);
    };
    const std::int32_t cardOut[] = {1}, cardIn[] = {0};
    struct Case {
        const char* what;
        SystemOverlays::Kind kind;
        std::function<void()> open, close;
    };
    // Volume closes with the key that opened it, backlight and quit with escape, and the card
    // notice with a second event 5 carrying 0 instead of 1.
    const Case cases[] = {
        {"volume", SystemOverlays::Kind::Volume, [&] { press(kControlVolume); }, [&] { press(kControlVolume); }},
        {"backlight", SystemOverlays::Kind::Backlight, [&] { press(kControlBacklight); }, [&] { press(kControlEscape); }},
        {"quit", SystemOverlays::Kind::Quit, [&] { press(kControlHome); }, [&] { press(kControlEscape); }},
        {"card", SystemOverlays::Kind::Card, [&] { EngineCore::postEvent(5, 0, cardOut, 1); },
         [&] { EngineCore::postEvent(5, 0, cardIn, 1); }},
    };
    for (const Case& c : cases) {
        c.open();
        EngineCore::runFrame();
        ASSERT_EQ(SystemOverlays::shown(), c.kind) << c.what;
        EXPECT_NE(shownPicture(), picture) << c.what << ": the window shows the overlay";
        EXPECT_EQ(gamePicture(), picture) << c.what << ": the game's picture never holds it";
        c.close();
        // More than one frame is checked because the overlay must stay gone, also when the game
        // never presents again.
        for (int frame = 0; frame < 3; ++frame) {
            EngineCore::runFrame();
            EXPECT_EQ(SystemOverlays::shown(), SystemOverlays::Kind::None) << c.what;
            EXPECT_EQ(shownPicture(), picture) << c.what << ", frame " << frame << " after the close";
        }
    }
    EngineCore::removeRenderer(&game);
}

TEST_F(DisplayTest, AClosedOverlayLeavesThePictureAsItWas) {
    openAndCloseEachOverlay(device, true);
}

TEST_F(DisplayTest, AClosedOverlayLeavesThePictureEvenWhenTheGamePresentsNoMore) {
    openAndCloseEachOverlay(device, false);
}

// Screenshots are what the window shows: the overlay is in the picture of the frame it is open.
TEST_F(DisplayTest, AScreenshotHoldsTheOverlayOfItsFrameOnly) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path open = folder / "rallux_display_overlay_open.png";
    const std::filesystem::path closed = folder / "rallux_display_overlay_closed.png";
    StillPicture game;
    game.device = device;
    EngineCore::addRenderer(&game, 0);
    EngineCore::enableSystemKeys(1);
    // Both shots are booked before frame 0, which only draws the still picture. Home is posted
    // before frame 1 and escape before frame 2, so each shot catches one state of the dialog.
    Display::addScreenshot(1, open.c_str());
    Display::addScreenshot(2, closed.c_str());
    EngineCore::runFrame();
    EngineCore::postKey(KeyRecord{0, kControlHome}, true);
    EngineCore::runFrame();
    EngineCore::postKey(KeyRecord{0, kControlEscape}, true);
    EngineCore::runFrame();
    EngineCore::removeRenderer(&game);
    EXPECT_EQ(Display::screenshotFailures(), 0u);

    // The game's framebuffer holds the still picture alone; the same pixels make the same file.
    const std::filesystem::path still = folder / "rallux_display_overlay_still.png";
    // Taken after the last frame from the game's own picture, it is the reference for both files.
    // Whole files are compared byte for byte, so no PNG decoding is needed.
    ASSERT_TRUE(Display::saveScreenshot(still.c_str()));
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_FALSE(bytes(still).empty());
    EXPECT_NE(bytes(open), bytes(still)) << "frame 1: the quit dialog is open";
    EXPECT_EQ(bytes(closed), bytes(still)) << "frame 2: it closed";
    std::filesystem::remove(still);
    std::filesystem::remove(open);
    std::filesystem::remove(closed);
}

// The order matters: the device probe is true while the display is open, and after the close and
// the reset both it and the pixel read report false.
TEST_F(DisplayTest, ProbesFollowTheDisplay) {
    EXPECT_TRUE(EngineSetup::useGlDevice(0));
    Display::close();
    EXPECT_EQ(Device3D::current(), nullptr);
    EngineSetup::reset();
    EXPECT_FALSE(EngineSetup::useGlDevice(0));
    EXPECT_FALSE(Display::readPixels(nullptr));
}

}  // namespace

namespace {

struct KeyLog final : InputListener {
    void controlDown(const KeyRecord& k) override { keys.push_back({k, true}); }
    void controlUp(const KeyRecord& k) override { keys.push_back({k, false}); }
    struct Key {
        KeyRecord record;
        bool down;
    };
    // Records are copied in, so they can be checked after the callbacks have returned.
    std::vector<Key> keys;
};

// Keeps only the type of each event and reports it as handled.
struct EventLog final : DeviceEventListener {
    bool onEvent(std::int32_t type, std::int32_t, const std::int32_t*) override {
        types.push_back(type);
        return true;
    }
    std::vector<std::int32_t> types;
};

TEST_F(DisplayTest, KeyboardKeysReachTheEngineAsDeviceKeysWithoutRepeats) {
    KeyLog log;
    EngineCore::addInputListener(&log, 0);
    // The virtual key and the control code are checked separately because they can differ: Z keeps
    // its own virtual key but acts as return, and F4 acts as home.
    struct Case { const char* sdlName; std::int32_t vk; ControlCode code; };
    const Case cases[] = {
        {"Left Shift", 0x10, kControlShift}, {"Right Ctrl", 0x11, kControlCtrl}, {"Keypad Enter", 0x0d, kControlReturn},
        {"Z", 'Z', kControlReturn},          {"Up", 0x26, kControlUp},           {"F1", 112, kControlF1},
        {"F4", 115, kControlHome},
    };
    for (const Case& c : cases) {
        log.keys.clear();
        ASSERT_TRUE(Display::pushKeyEventForTesting(c.sdlName, true, false)) << c.sdlName;
        ASSERT_TRUE(Display::pushKeyEventForTesting(c.sdlName, true, true));   // auto-repeat
        ASSERT_TRUE(Display::pushKeyEventForTesting(c.sdlName, false, false));
        Display::pumpEvents();
        EngineCore::runFrame();
        // Three events were pushed, but the repeated down is dropped, leaving one down and one up.
        ASSERT_EQ(log.keys.size(), 2u) << c.sdlName;
        EXPECT_TRUE(log.keys[0].down);
        EXPECT_FALSE(log.keys[1].down);
        EXPECT_EQ(log.keys[0].record.virtualKey, c.vk) << c.sdlName;
        EXPECT_EQ(log.keys[0].record.code, c.code) << c.sdlName;
    }
    // Keys the device does not have, and F11 (fullscreen), reach nobody.
    log.keys.clear();
    ASSERT_TRUE(Display::pushKeyEventForTesting("Q", true, false));
    ASSERT_TRUE(Display::pushKeyEventForTesting("F11", true, false));
    Display::pumpEvents();
    EngineCore::runFrame();
    EXPECT_TRUE(log.keys.empty());
    EngineCore::removeInputListener(&log);
}

TEST_F(DisplayTest, ClosingTheWindowIsACloseRequest) {
    EventLog log;
    EngineCore::addEventListener(&log, 0);
    ASSERT_TRUE(Display::pushQuitEventForTesting());
    Display::pumpEvents();
    EngineCore::runFrame();
    // Exactly one event, of type 4, must arrive; a second one or another type fails the
    // comparison.
    EXPECT_EQ(log.types, (std::vector<std::int32_t>{4}));
    EngineCore::removeEventListener(&log);
}

}  // namespace
