/*
 * Opens an offscreen display around each test and reads single pixels back from it, so a test can
 * draw through device and check the resulting colour.
 */
#include "testing/HeadlessDisplayTest.h"

#include <cstddef>
#include <vector>

#include "platform/Device3D.h"
#include "platform/Display.h"

Device3D* openHeadlessDisplay() {
    DisplayOptions options;
    options.headless = true;
    if (!Display::open(options)) return nullptr;
    return Device3D::current();
}

std::uint32_t framebufferPixel(int x, int y) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Display::kWidth * Display::kHeight));
    if (!Display::readPixels(pixels.data())) {
        ADD_FAILURE() << "the display is not open";
        return 0;
    }
    // Rows lie kWidth pixels apart, and the mask drops the top byte to leave 0xRRGGBB.
    return pixels[static_cast<std::size_t>(y * Display::kWidth + x)] & 0xFFFFFFu;
}

void HeadlessDisplayTest::SetUp() {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    device = openHeadlessDisplay();
    ASSERT_NE(device, nullptr) << "the offscreen display did not open";
}

void HeadlessDisplayTest::TearDown() { Display::close(); }
