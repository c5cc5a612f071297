#pragma once

#include <cstdint>

#include "platform/EngineInterfaces.h"

// The engine: listener lists, the millisecond clock, the frame loop, quit, archives and the
// system pages. There is one engine per process, so its operations are static.
class EngineCore {
public:
    // Listeners are called in descending priority; equal priorities in the order added.
    // Adding the same listener twice has no effect. Lists may change inside a callback.
    static void addRenderer(FrameRenderer* renderer, std::int32_t priority);
    static void addInputListener(InputListener* listener, std::int32_t priority);
    static void addEventListener(DeviceEventListener* listener, std::int32_t priority);
    static void removeRenderer(FrameRenderer* renderer);
    static void removeInputListener(InputListener* listener);
    static void removeEventListener(DeviceEventListener* listener);

    // Ends the main loop after the current frame.
    static void requestQuit();
    static bool quitRequested();

    // Milliseconds, unsigned 32-bit: differences are taken modulo 2^32.
    static std::uint32_t tickMs();

    // Mounts the archive of that name: a zip file in the data folder, or a folder with that
    // name. Returns false when neither exists or the zip cannot be read. Mounting the same
    // name twice keeps one mount.
    static bool mountArchive(const char* name);

    static void enableSystemKeys(std::int32_t on);
    static void enableCardNotice(std::int32_t on);
    static bool systemKeysEnabled();
    static bool cardNoticeEnabled();

    // The pages of the system overlays. The engine keeps the pointer (not owned) and calls the
    // page's load; a page whose load fails is not used. A replaced page is unloaded.
    static void setCardPage(LevelIndicator* page);
    static void setQuitPage(LevelIndicator* page);
    static void setBacklightIndicator(LevelIndicator* page);
    static void setVolumeIndicator(LevelIndicator* page);
    // Returns the installed page that loaded, or null.
    static LevelIndicator* cardPage();
    static LevelIndicator* quitPage();
    static LevelIndicator* backlightIndicator();
    static LevelIndicator* volumeIndicator();

    // --- The host side: what the program's main loop and the backends call. ---

    enum class ClockMode { Real, Virtual };
    // Real: monotonic time since the first frame. Virtual: advanced by stepMs per frame, from
    // the value set by setTickMs (0 at start).
    static void setClockMode(ClockMode mode, std::uint32_t stepMs);
    static void setTickMs(std::uint32_t ms);
    // The monotonic time source of the real clock, in ms (tests replace it; null restores).
    static void setTimeSource(std::uint64_t (*nowMs)());
    // The machine sleeps ms before the next frame: the clock's source moves on by ms, real or
    // virtual (there on top of the frame's step), and the next frame sees the jump as real time
    // that passed, a suspend when it is over the gap of runFrame below. Sleeps before the first
    // frame are not seen: there is no frame before them to measure from. The headless script's
    // way to show a suspended machine.
    static void sleepBeforeNextFrame(std::uint32_t ms);

    // Queues a key or a device event for the next frame. Events keep up to four values.
    static void postKey(const KeyRecord& key, bool down);
    static void postEvent(std::int32_t type, std::int32_t severity, const std::int32_t* data, int count);

    // Asks for the frame's picture to be shown at the end of the frame.
    static void requestPresent();
    // Called at the end of a frame whose picture was requested; null presents nothing.
    static void setPresentHook(void (*present)(void* context), void* context);

    // Called at the end of every frame, after the present, with the frame's number (0 first;
    // the count framesRun had before it). Null removes it.
    static void setFrameEndHook(void (*hook)(std::uint32_t frame, void* context), void* context);

    // One engine frame: update the clock, deliver queued keys and events (keys for a shown
    // system overlay go to it instead of the listeners; see SystemOverlays.h), call the
    // renderers, update the system overlay (which asks for a present while shown; the present
    // draws it over the picture), present if requested. After a gap of more than 2 s since the
    // last frame (a suspended machine: real time, or on either clock a sleep asked for) focus
    // lost and focus back (events 1 and 2) are delivered first, the tick moving on between them.
    static void runFrame();
    static std::uint32_t framesRun();

    // Forgets every listener, page, mount, queued input, the quit request and the clock
    // (tests and the end of a run).
    static void reset();
};
