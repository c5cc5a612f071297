#pragma once

#include <cstdint>

#include "testing/EngineTest.h"

class Device3D;

// Opens the offscreen display of headless runs, with the program's default options (no
// window is shown). Returns its 3D device, installed as Device3D::current(), or null when the
// display cannot be opened. Display::close (or the engine fixture) closes it.
Device3D* openHeadlessDisplay();

// The framebuffer's pixel at (x, y), top row first, as 0xRRGGBB. Fails the test and gives 0
// when the display is not open.
std::uint32_t framebufferPixel(int x, int y);

// The engine fixture with the offscreen display open for the whole test: device draws into
// the framebuffer that pixelAt reads.
class HeadlessDisplayTest : public EngineTest {
protected:
    void SetUp() override;
    // Closes the display while the test's own members (textures, buffers) still live.
    void TearDown() override;

    std::uint32_t pixelAt(int x, int y) const { return framebufferPixel(x, y); }

    Device3D* device = nullptr;
};
