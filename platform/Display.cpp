#include "platform/Display.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/Device3D.h"
#include "platform/DisplayPacing.h"
#include "platform/EngineCore.h"
#include "platform/EngineSetup.h"
#include "platform/GlDevice3D.h"
#include "platform/ImageLoader.h"
#include "platform/KeyNames.h"
#include "platform/SystemOverlays.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL2/SDL.h>

namespace {

struct FboFunctions {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;

    template <class F>
    static bool load(F& out, const char* name) {
        out = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
        return out != nullptr;
    }
    bool loadAll() {
        return load(genFramebuffers, "glGenFramebuffersOES") && load(deleteFramebuffers, "glDeleteFramebuffersOES") &&
               load(bindFramebuffer, "glBindFramebufferOES") &&
               load(framebufferTexture2D, "glFramebufferTexture2DOES") &&
               load(genRenderbuffers, "glGenRenderbuffersOES") &&
               load(deleteRenderbuffers, "glDeleteRenderbuffersOES") &&
               load(bindRenderbuffer, "glBindRenderbufferOES") &&
               load(renderbufferStorage, "glRenderbufferStorageOES") &&
               load(framebufferRenderbuffer, "glFramebufferRenderbufferOES") &&
               load(checkFramebufferStatus, "glCheckFramebufferStatusOES");
    }
};

struct ScreenshotRequest {
    std::uint32_t frame;
    std::string path;
};

// Requests live outside the display's state: they are made before it opens.
std::vector<ScreenshotRequest>& screenshots() {
    static std::vector<ScreenshotRequest> s_requests;
    return s_requests;
}
// The files of the requests that could not be written, in the order they failed.
std::vector<std::string>& failedScreenshots() {
    static std::vector<std::string> failed;
    return failed;
}

// Why the last open failed; kept after close so that the caller can read it.
Display::OpenFailure s_openFailure = Display::OpenFailure::None;
std::string s_openError;

// A 320 x 240 picture GL can draw into and read from.
struct Picture {
    GLuint framebuffer = 0;
    GLuint colourTexture = 0;
};

struct DisplayState {
    bool open = false;
    DisplayOptions options;
    bool fullscreen = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    FboFunctions fbo;
    Picture game;              // where every drawing goes; it never holds an overlay
    GLuint depthBuffer = 0;    // the game picture's
    Picture shown;             // what the window shows: the game picture of the last present with the overlay over it
    GlDevice3D* device = nullptr;
    std::uint32_t presents = 0;
    bool presentedThisFrame = false;   // the window was swapped in this engine frame
    // The shown picture the window holds (RGBA rows as GL reads them), and whether the window
    // needs it again all the same (new, exposed, resized).
    std::vector<std::uint8_t> inWindow;
    bool windowStale = true;
    // What the shown picture was composed from: the device's draw count, and whether an overlay
    // was drawn over it. Neither changed: the shown picture is still right.
    bool composed = false;
    std::uint32_t drawsAtCompose = 0;
    bool overlayAtCompose = false;
    DisplayPacing pacing;
    std::vector<SDL_GameController*> controllers;
};

DisplayState& state() {
    static DisplayState s_state;
    return s_state;
}

std::uint64_t nowUs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool failOpen(Display::OpenFailure failure, const std::string& why) {
    s_openFailure = failure;
    s_openError = why;
    return false;
}

// SDL's own words for what went wrong, after ours.
std::string withSdlError(const char* what) {
    const char* sdl = SDL_GetError();
    return sdl != nullptr && sdl[0] != 0 ? std::string(what) + ": " + sdl : std::string(what);
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != 0;
}

// SDL falls back to its offscreen driver when no desktop answers, and then a window run looks
// hung: a window needs a real video driver.
bool isWindowless(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}


bool probeOpen() { return Display::isOpen(); }

bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr) return false;
    const std::string list = std::string(" ") + all + " ";
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

// A colour texture in a framebuffer of its own, cleared black (as a screen just switched on),
// and left bound. depthBuffer: attached when not 0.
bool makePicture(DisplayState& s, Picture& picture, GLuint depthBuffer) {
    glGenTextures(1, &picture.colourTexture);
    glBindTexture(GL_TEXTURE_2D, picture.colourTexture);
    // Nearest: the window shows the picture at whole multiples, pixel for pixel.
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGB 565 as the handheld's screen.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, Display::kWidth, Display::kHeight, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                 nullptr);
    s.fbo.genFramebuffers(1, &picture.framebuffer);
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, picture.framebuffer);
    s.fbo.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, picture.colourTexture, 0);
    if (depthBuffer != 0)
        s.fbo.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthBuffer);
    if (s.fbo.checkFramebufferStatus(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) return false;
    glViewport(0, 0, Display::kWidth, Display::kHeight);
    glClearColorx(0, 0, 0, 0x10000);
    glClearDepthx(0x10000);
    glClear(GL_COLOR_BUFFER_BIT | (depthBuffer != 0 ? GL_DEPTH_BUFFER_BIT : 0));
    return true;
}

void deletePicture(DisplayState& s, Picture& picture) {
    if (picture.framebuffer != 0) s.fbo.deleteFramebuffers(1, &picture.framebuffer);
    if (picture.colourTexture != 0) glDeleteTextures(1, &picture.colourTexture);
    picture = Picture{};
}

// The game's picture with its depth buffer, and the picture the window shows; the game's is
// left bound for drawing.
bool makeFramebuffers(DisplayState& s) {
    if (!hasExtension("GL_OES_framebuffer_object") || !s.fbo.loadAll()) return false;
    s.fbo.genRenderbuffers(1, &s.depthBuffer);
    s.fbo.bindRenderbuffer(GL_RENDERBUFFER_OES, s.depthBuffer);
    s.fbo.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, Display::kWidth, Display::kHeight);
    return makePicture(s, s.shown, 0) && makePicture(s, s.game, s.depthBuffer);
}

// Draws texture over the whole viewport, texel for pixel at the picture's own size. GL state
// is changed behind the 3D device, which hands all of its state to GL at every draw.
void drawWholeTexture(GLuint texture) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    static const GLfixed corners[8] = {-0x10000, -0x10000, 0x10000, -0x10000, 0x10000, 0x10000, -0x10000, 0x10000};
    static const GLfixed coords[8] = {0, 0, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000};
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FIXED, 0, corners);
    glTexCoordPointer(2, GL_FIXED, 0, coords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The shown picture becomes the game's picture with the shown overlay drawn over it. The game's
// own picture is never drawn on, so an overlay is gone from the first present after it closed.
void composeShown(DisplayState& s) {
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, s.shown.framebuffer);
    glViewport(0, 0, Display::kWidth, Display::kHeight);
    drawWholeTexture(s.game.colourTexture);
    SystemOverlays::drawShown();
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, s.game.framebuffer);
}

bool readPicture(const Picture& picture, std::uint32_t* out) {
    using Display::kWidth;
    using Display::kHeight;
    DisplayState& s = state();
    if (!s.open || out == nullptr) return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4u);
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, picture.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = &rgba[static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 4u];   // GL's rows go up
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = row + x * 4;
            out[y * kWidth + x] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        }
    }
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, s.game.framebuffer);   // drawing goes on into the game's
    return true;
}

bool savePicture(const Picture& picture, const char* path) {
    using Display::kWidth;
    using Display::kHeight;
    if (path == nullptr) return false;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kWidth) * kHeight);
    if (!readPicture(picture, argb.data())) return false;
    // The framebuffer has no alpha worth keeping: the picture is opaque.
    for (std::uint32_t& p : argb) p |= 0xFF000000u;
    // Written whole or not at all: a full disk never leaves half a picture.
    return ImageLoader::savePngPixels(argb.data(), kWidth, kHeight, path);
}

// Shows the shown picture in the window at the largest whole scale that fits, centred.
void presentToWindow(DisplayState& s) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    int scale = std::min(w / Display::kWidth, h / Display::kHeight);
    if (scale < 1) scale = 1;
    const int pw = Display::kWidth * scale, ph = Display::kHeight * scale;
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColorx(0, 0, 0, 0x10000);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport((w - pw) / 2, (h - ph) / 2, pw, ph);
    drawWholeTexture(s.shown.colourTexture);
    SDL_GL_SwapWindow(s.window);
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, s.game.framebuffer);
}

// Whether the shown picture differs from what the window holds; takes it as held when it does.
bool shownPictureChanged(DisplayState& s) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Display::kWidth) * Display::kHeight * 4u);
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, s.shown.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Display::kWidth, Display::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    s.fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, s.game.framebuffer);
    if (rgba == s.inWindow) return false;
    s.inWindow.swap(rgba);
    return true;
}

void presentHook(void*) {
    DisplayState& s = state();
    if (!s.open) return;
    ++s.presents;
    // The game asks for a present every frame, also when nothing moves: a picture nothing drew
    // on since is not composed again, and one that comes out the same as the window's is not
    // handed to the window again (scaling it into the window and passing it to the desktop
    // costs far more than a look at 320 x 240 pixels). A still screen then costs next to nothing.
    const bool overlay = SystemOverlays::shown() != SystemOverlays::Kind::None;
    const bool recompose = !s.composed || s.device->drawsMade() != s.drawsAtCompose || overlay || s.overlayAtCompose;
    if (recompose) {
        // Headless runs compose too: screenshots read the shown picture.
        composeShown(s);
        s.composed = true;
        s.drawsAtCompose = s.device->drawsMade();
        s.overlayAtCompose = overlay;
    }
    if (s.options.headless) return;
    const bool changed = recompose && shownPictureChanged(s);
    if (!changed && !s.windowStale) return;
    s.windowStale = false;
    presentToWindow(s);
    s.presentedThisFrame = true;
}

void frameEndHook(std::uint32_t frame, void*) {
    DisplayState& s = state();
    for (const ScreenshotRequest& r : screenshots())
        if (r.frame == frame && !savePicture(s.shown, r.path.c_str())) failedScreenshots().push_back(r.path);
    const bool presented = s.presentedThisFrame;
    s.presentedThisFrame = false;
    // Headless runs go as fast as they can; a window rests until its next frame is due.
    if (!s.open || s.options.headless) return;
    const std::uint64_t now = nowUs();
    const std::uint64_t due = s.pacing.frameEnded(now, presented);
    if (due > now) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
}

// The device's keys on the keyboard, by the names of the one key table (platform/KeyNames.h)
// that the headless scripts use too; both shift, both control keys and keypad Enter count.
bool mapKey(SDL_Keycode key, KeyRecord& out) {
    struct Entry {
        SDL_Keycode key;
        const char* name;
    };
    static const Entry kKeys[] = {
        {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},       {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},
        {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"}, {SDLK_LSHIFT, "Shift"},  {SDLK_RSHIFT, "Shift"},
        {SDLK_LCTRL, "Ctrl"},    {SDLK_RCTRL, "Ctrl"},      {SDLK_ESCAPE, "Escape"}, {SDLK_TAB, "Tab"},
        {SDLK_SPACE, "Space"},   {SDLK_z, "Z"},             {SDLK_x, "X"},           {SDLK_a, "A"},
        {SDLK_s, "S"},           {SDLK_F1, "F1"},           {SDLK_F2, "F2"},         {SDLK_F3, "F3"},
        {SDLK_F4, "F4"},
    };
    for (const Entry& e : kKeys)
        if (e.key == key) return keyRecordForName(e.name, out);
    return false;
}

bool mapButton(std::uint8_t button, KeyRecord& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = KeyRecord{38, kControlUp}; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = KeyRecord{40, kControlDown}; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = KeyRecord{37, kControlLeft}; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = KeyRecord{39, kControlRight}; return true;
    case SDL_CONTROLLER_BUTTON_A: out = KeyRecord{13, kControlReturn}; return true;
    case SDL_CONTROLLER_BUTTON_B: out = KeyRecord{16, kControlShift}; return true;
    case SDL_CONTROLLER_BUTTON_X: out = KeyRecord{17, kControlCtrl}; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = KeyRecord{27, kControlEscape}; return true;
    case SDL_CONTROLLER_BUTTON_START: out = KeyRecord{kVirtualKeyF1, kControlF1}; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = KeyRecord{115, kControlHome}; return true;
    default: return false;
    }
}

void closeControllers(DisplayState& s) {
    for (SDL_GameController* c : s.controllers) SDL_GameControllerClose(c);
    s.controllers.clear();
}

}  // namespace

namespace Display {

bool open(const DisplayOptions& options) {
    close();
    s_openFailure = OpenFailure::None;
    s_openError.clear();
    // Until a display is open the GL device and the 2D layer cannot work.
    EngineSetup::setProbe(EngineSetup::Module::GlDevice, probeOpen);
    EngineSetup::setProbe(EngineSetup::Module::Graphics2D, probeOpen);

    // A driver named by the user is theirs to choose; otherwise a window needs a desktop.
    const bool driverChosen = isSet("SDL_VIDEODRIVER");
    if (!options.headless && !driverChosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return failOpen(OpenFailure::NoDisplay, "no display found");

    DisplayState& s = state();
    s.options = options;
    if (s.options.scale < 1) s.options.scale = 1;
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // With only an X display SDL would go on to try Wayland, whose library complains on the
    // terminal when it finds no session. (Null forgets a headless open's choice.)
    else if (!driverChosen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, isSet("WAYLAND_DISPLAY") ? nullptr : "x11");
    // Mesa offers OpenGL ES 1.1 through EGL, not through GLX, which SDL's X11 driver would
    // otherwise pick: without this a desktop window gets no context at all.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    const Uint32 subsystems = SDL_INIT_VIDEO | (options.headless ? 0u : SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(subsystems) != 0) {
        // Without a driver of the user's, video fails only when no desktop answers.
        if (!options.headless && !driverChosen) return failOpen(OpenFailure::NoDisplay, withSdlError("no display found"));
        return failOpen(OpenFailure::Other, withSdlError("no video"));
    }
    if (!options.headless && !driverChosen && isWindowless(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(subsystems);
        return failOpen(OpenFailure::NoDisplay, "no display found");
    }
    // Loaded once for the process, so that the driver outlives every window (see close).
    static const bool s_glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!s_glLoaded) return failOpen(OpenFailure::Other, withSdlError("no OpenGL ES library"));

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    s.fullscreen = options.fullscreen && !options.headless;
    Uint32 windowFlags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    if (s.fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow("Rallux", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * s.options.scale,
                                kHeight * s.options.scale, windowFlags);
    std::string failure;
    if (s.window == nullptr)
        failure = withSdlError("no window");
    else if ((s.context = SDL_GL_CreateContext(s.window)) == nullptr || SDL_GL_MakeCurrent(s.window, s.context) != 0)
        failure = withSdlError("no OpenGL ES 1.1 context");
    else if (!makeFramebuffers(s))
        failure = "no OpenGL ES framebuffer objects";
    else if ((s.device = new (std::nothrow) GlDevice3D) == nullptr)
        failure = "out of memory";
    if (!failure.empty()) {
        s.open = true;   // so that close tears down what was made
        close();
        return failOpen(OpenFailure::Other, failure);
    }
    // Presents wait for the display where the driver can; the pacing finds out whether it does.
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(s.window, &mode) == 0 ? mode.refresh_rate : 0;
    s.pacing = DisplayPacing(!options.headless && SDL_GL_SetSwapInterval(1) == 0,
                             hz > 0 ? 1000000u / static_cast<std::uint32_t>(hz) : 0);
    Device3D::setCurrent(s.device);
    s.presents = 0;
    s.open = true;
    EngineCore::setPresentHook(presentHook, nullptr);
    EngineCore::setFrameEndHook(frameEndHook, nullptr);
    return true;
}

void close() {
    DisplayState& s = state();
    if (!s.open) return;
    EngineCore::setPresentHook(nullptr, nullptr);
    EngineCore::setFrameEndHook(nullptr, nullptr);
    if (Device3D::current() == s.device) Device3D::setCurrent(nullptr);
    delete s.device;   // needs the context: its textures are deleted here
    s.device = nullptr;
    closeControllers(s);
    if (s.context != nullptr) {
        deletePicture(s, s.game);
        deletePicture(s, s.shown);
        if (s.depthBuffer != 0) s.fbo.deleteRenderbuffers(1, &s.depthBuffer);
        SDL_GL_MakeCurrent(s.window, nullptr);
        SDL_GL_DeleteContext(s.context);
    }
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    // SDL's video stays initialised (and the GL driver loaded) until the process ends: a
    // driver unloaded and loaded again for every display costs time and hides where its own
    // allocations came from.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s = DisplayState{};
}

bool isOpen() { return state().open; }

bool pushKeyEventForTesting(const char* keyName, bool down, bool repeat) {
    if (!state().open || keyName == nullptr) return false;
    const SDL_Keycode key = SDL_GetKeyFromName(keyName);
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return SDL_PushEvent(&e) == 1;
}

bool pushQuitEventForTesting() {
    if (!state().open) return false;
    SDL_Event e{};
    e.type = SDL_QUIT;
    return SDL_PushEvent(&e) == 1;
}

void pumpEvents() {
    DisplayState& s = state();
    if (!s.open) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        KeyRecord key;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat != 0) break;   // no auto-repeat reaches the game
            if (e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN) {
                    s.fullscreen = !s.fullscreen;
                    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    s.windowStale = true;
                }
                break;
            }
            if (mapKey(e.key.keysym.sym, key)) EngineCore::postKey(key, e.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (mapButton(e.cbutton.button, key)) EngineCore::postKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) s.controllers.push_back(c);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) EngineCore::postEvent(1, 0, nullptr, 0);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) EngineCore::postEvent(2, 0, nullptr, 0);
            // The desktop may have lost what the window showed: the next present shows it again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                s.windowStale = true;
            break;
        case SDL_QUIT: EngineCore::postEvent(4, 0, nullptr, 0); break;
        default: break;
        }
    }
}

OpenFailure lastOpenFailure() { return s_openFailure; }
const char* lastOpenError() { return s_openError.c_str(); }

bool readPixels(std::uint32_t* out) { return readPicture(state().game, out); }
bool readShownPixels(std::uint32_t* out) { return readPicture(state().shown, out); }
bool saveScreenshot(const char* path) { return savePicture(state().game, path); }

void addScreenshot(std::uint32_t frame, const char* path) {
    if (path != nullptr) screenshots().push_back(ScreenshotRequest{frame, path});
}
std::uint32_t screenshotFailures() { return static_cast<std::uint32_t>(failedScreenshots().size()); }
const char* failedScreenshot(std::uint32_t n) {
    const std::vector<std::string>& failed = failedScreenshots();
    return n < failed.size() ? failed[n].c_str() : nullptr;
}
void clearScreenshots() {
    screenshots().clear();
    failedScreenshots().clear();
}

std::uint32_t presentCount() { return state().presents; }

}  // namespace Display
