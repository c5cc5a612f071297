#pragma once

#include <cstdint>

// The interfaces through which the engine calls the game. The game derives from them;
// the engine keeps pointers and calls in the order of their priorities.

// A key code as the engine delivers it: 0xbc00000 + n for the device's keys.
using ControlCode = std::int32_t;

inline constexpr ControlCode kControlBase = 0xbc00000;
inline constexpr ControlCode kControlUp = kControlBase + 0x0;
inline constexpr ControlCode kControlDown = kControlBase + 0x1;
inline constexpr ControlCode kControlLeft = kControlBase + 0x2;
inline constexpr ControlCode kControlRight = kControlBase + 0x3;
inline constexpr ControlCode kControlTab = kControlBase + 0x7;
inline constexpr ControlCode kControlEscape = kControlBase + 0x8;
inline constexpr ControlCode kControlReturn = kControlBase + 0x9;
inline constexpr ControlCode kControlCtrl = kControlBase + 0xa;
inline constexpr ControlCode kControlShift = kControlBase + 0xb;
inline constexpr ControlCode kControlSpace = kControlBase + 0xc;
inline constexpr ControlCode kControlF1 = kControlBase + 0xd;
inline constexpr ControlCode kControlVolume = kControlBase + 0xe;
inline constexpr ControlCode kControlBacklight = kControlBase + 0xf;
inline constexpr ControlCode kControlHome = kControlBase + 0x10;

// One key going down or up: the Windows virtual-key number (F1 = 112) and its control code.
struct KeyRecord {
    std::int32_t virtualKey = 0;
    ControlCode code = 0;
};

inline constexpr std::int32_t kVirtualKeyF1 = 112;

// The engine's start-up preferences. The engine hands the record over zeroed; the game
// fills what it needs. Sizes are bytes.
struct AppPrefs {
    const std::uint32_t* heapSizes = nullptr;   // list of heap sizes ending with 0
    std::uint32_t minFreeMemory = 0;            // bytes an allocation must leave free
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    const char* title = nullptr;
    std::uint32_t appNumber = 0;
    std::uint32_t testAllocationSize = 0;       // bytes the engine allocates once to prove the heap works
    const char* outOfMemoryText = nullptr;      // null: the engine's own text
    std::uint32_t platformFlags = 0;
    const char* catalogueId = nullptr;
};

// Called once per engine frame, in descending priority.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render() = 0;
    // A renderer that presents its own picture; the engine then makes no present of its own.
    virtual bool presentsItself() { return false; }
};

// Keys and pointer input. Every operation defaults to doing nothing.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void pointerDown(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void pointerMove(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void pointerUp(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void controlDown(const KeyRecord& /*key*/) {}
    virtual void controlUp(const KeyRecord& /*key*/) {}
    virtual void charInput(std::int32_t /*character*/) {}
};

// Device events: focus lost (1) and back (2), close request (4), memory card (5), notices and
// battery (6, 7, 8, 10), graphics restored (9). data points at the event's 32-bit values or is
// null. Returns true when the event was handled; the engine stops offering it then.
class DeviceEventListener {
public:
    virtual ~DeviceEventListener() = default;
    virtual bool onEvent(std::int32_t type, std::int32_t severity, const std::int32_t* data) = 0;
};

// The one application. Constructing an AppBase makes it the engine's application; destroying
// it clears that again.
class AppBase {
public:
    AppBase();
    AppBase(const AppBase&) = delete;
    AppBase& operator=(const AppBase&) = delete;
    virtual ~AppBase();

    virtual void init() {}
    virtual void deinit() {}

    // Returns the application constructed last that still exists, or null.
    static AppBase* instance();
};

// A page the engine's system overlays show (volume, backlight, memory card, quit).
class LevelIndicator {
public:
    virtual ~LevelIndicator() = default;
    virtual void open(std::int32_t /*level*/) {}
    virtual void close(bool /*confirmed*/, std::int32_t /*level*/) {}
    // Returns false when the page cannot be used; the engine keeps its own page then.
    virtual bool load() { return false; }
    virtual void unload() {}
    virtual void draw(std::int32_t value, std::int32_t language) = 0;
    virtual void onKey(ControlCode /*code*/, bool /*down*/) {}
};
