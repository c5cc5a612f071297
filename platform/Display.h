#pragma once

#include <cstdint>

// The program's picture: an SDL window (or SDL's offscreen driver when headless) with an
// OpenGL ES 1.1 context, and the one persistent 320 x 240 framebuffer object every drawing
// goes to. The 3D device drawing into it is installed as Device3D::current() while the
// display is open.
//
// Presenting: Device3D::requestSwap asks the engine for a present; at the end of that engine
// frame the framebuffer is shown, integer-scaled and centred in the window. The engine's system
// overlay, when one is shown, is drawn over it at that moment into a second picture, the shown
// one, so that the game's framebuffer never holds an overlay and a closed overlay is gone from
// the next present. A frame that presents nothing leaves the last picture on the display.
//
// Pace: a window presents at most once per display refresh. Swap interval 1 is asked for; where
// the swap does not wait (see DisplayPacing.h), and for frames that present nothing, the frame
// loop sleeps until the next 1/60 s is due. Headless runs are not paced. A present of the very
// picture the window already shows is not handed to the window again.
struct DisplayOptions {
    bool headless = false;     // SDL's offscreen video driver: no display needed
    std::int32_t scale = 3;    // window size as a multiple of 320 x 240 (1 when below 1)
    bool fullscreen = false;   // desktop-sized; F11 toggles in a window
};

namespace Display {

inline constexpr std::int32_t kWidth = 320;    // pixels of the framebuffer
inline constexpr std::int32_t kHeight = 240;

// Opens the window, the GL ES 1.1 context (RGB 565, 16-bit depth asked for), the framebuffer
// and the 3D device; installs the engine's present hook and the probes of the GL device and
// the 2D layer. Returns false (and leaves nothing open) when SDL, the window, the context or
// the framebuffer cannot be made, and when a window is asked for with no desktop to put it on
// (neither DISPLAY nor WAYLAND_DISPLAY set, or SDL finds only its offscreen driver) unless
// SDL_VIDEODRIVER names a driver; lastOpenFailure says which. An open display is closed first.
bool open(const DisplayOptions& options);

enum class OpenFailure { None, NoDisplay, Other };
// Why the last open failed (None after a successful one), and in one line of text.
OpenFailure lastOpenFailure();
const char* lastOpenError();
// Closes everything open made. Device textures still alive become empty (their GL names are
// gone with the context). Safe when nothing is open.
void close();
bool isOpen();

// Takes SDL's pending events: keys and controller buttons go to the engine's key queue (no
// auto-repeat), focus lost and back become device events 1 and 2, closing the window event 4.
// F11 toggles fullscreen. Does nothing when the display is not open.
void pumpEvents();
// Queues a keyboard event as SDL would deliver it, for the next pumpEvents (tests): keyName is
// SDL's name of the key ("Left Shift", "Keypad Enter", "Z", ...). Returns false for an unknown
// name or when the display is not open.
bool pushKeyEventForTesting(const char* keyName, bool down, bool repeat);
// Queues a window-close request the same way (tests).
bool pushQuitEventForTesting();

// Copies the framebuffer, the game's picture as drawn so far, into out (kWidth x kHeight words
// 0xAARRGGBB, top row first). Returns false when the display is not open.
bool readPixels(std::uint32_t* out);
// Copies the shown picture, as readPixels: the framebuffer of the last present with the overlay
// shown then; black before the first present. Returns false when the display is not open.
bool readShownPixels(std::uint32_t* out);
// Writes the framebuffer as a PNG file. Returns false when the display is not open or the
// file cannot be written.
bool saveScreenshot(const char* path);

// Asks for the shown picture as it is at the end of engine frame (0 first), what the window
// shows then, to be written to path as PNG (repeatable; several files for one frame are all
// written). Kept across open/close.
void addScreenshot(std::uint32_t frame, const char* path);
// How many requested screenshots could not be written (no display, or a file error).
std::uint32_t screenshotFailures();
// The file of the n-th screenshot that could not be written (0 first), or null past the last.
const char* failedScreenshot(std::uint32_t n);
// Forgets the screenshot requests and failures.
void clearScreenshots();

// How many presents the engine made since open (headless runs count them too). A window is
// handed only pictures that differ from the one it shows (or that it lost: exposed, resized).
std::uint32_t presentCount();

}  // namespace Display
