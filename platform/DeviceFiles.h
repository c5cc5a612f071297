#pragma once

#include <cstdint>

// The operating system's device files and events, as the game's music streaming uses them:
// open a device by name, send it device I/O control requests, and wait for the auto-reset
// event it signals. Devices and events share one table of 32-bit handles; 0 is never one, and
// a closed handle's number is not given again until the numbers wrap.
//
// The one device is "MAS1:", our stand-in for the handheld's MP3 decoder (Mp3Device.h).
namespace Platform {

using Handle = std::uint32_t;
inline constexpr Handle kNoHandle = 0;

inline constexpr std::uint32_t kAccessRead = 1u;
inline constexpr std::uint32_t kAccessWrite = 2u;
inline constexpr std::uint32_t kShareNone = 0u;

// Opens an existing device file. Devices are never shared: whatever share asks, a device
// already open elsewhere cannot be opened again until that handle is closed. Returns the
// handle, or kNoHandle when no device has the name (letter case ignored), access asks for
// neither reading nor writing, or the device is busy.
Handle openDeviceFile(const char* name, std::uint32_t access, std::uint32_t share);

// Sends request code to an open device with in (inSize bytes, may be null when 0) and out
// (outSize bytes). *bytesReturned, when given, gets the number of bytes written to out.
// Returns true when the device carried out the request; false for a handle that is not an
// open device and for a request the device refuses (out untouched then).
bool deviceIoControl(Handle device, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                     std::uint32_t outSize, std::uint32_t* bytesReturned);

// Creates an event. An auto-reset event (manualReset false) is cleared by the wait it ends.
// Returns kNoHandle only when the handle table is full.
Handle createEvent(bool manualReset, bool initiallySignalled);
// Returns false for a handle that is not an event.
bool setEvent(Handle event);

enum class WaitResult { Signalled, TimedOut, Failed };
// Waits at most timeoutMs for the event. The devices catch up first, so a device on the
// engine's virtual clock signals what became due by the current tick; only a device that
// plays in real time can signal during the wait, so without one the wait returns at once.
// Failed for a handle that is not an event.
WaitResult waitForEvent(Handle event, std::uint32_t timeoutMs);

// Closes a device or an event. Returns false for a handle that is not open.
bool closeHandle(Handle handle);

// --- For tests: watching and refusing requests. ---

// Sees every deviceIoControl call. allow runs first, and false refuses the request: the
// device never sees it and the call returns false. answered runs after the device, with
// what it wrote to out and the call's result (also for refused requests).
class DeviceControlTap {
public:
    virtual ~DeviceControlTap() = default;
    virtual bool allow(Handle device, std::uint32_t code) = 0;
    virtual void answered(Handle device, std::uint32_t code, const void* in, std::uint32_t inSize, const void* out,
                          std::uint32_t outSize, bool result) = 0;
};
// Installs tap (not owned), replacing any other; null removes it. Nothing is installed
// unless a test does it.
void setDeviceControlTap(DeviceControlTap* tap);

// --- The platform side. ---

// True for an open event.
bool isEvent(Handle handle);
// Lets every open device catch up with the clock (the engine's frame end calls it).
void pumpDevices();
// Closes every handle (tests and the end of a run).
void closeAllHandles();

}  // namespace Platform
