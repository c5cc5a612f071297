/*
 * Keeps events and open decoder devices in one table keyed by handle. Opening or creating adds an
 * entry, closing erases it, and the other calls look the handle up each time. No thread is started
 * here: pumpDevices lets the decoders advance, they signal through setEvent, and waitForEvent
 * pumps before it looks at the signal.
 */
#include "platform/DeviceFiles.h"

#include <chrono>
#include <map>
#include <thread>

#include "platform/Mp3Device.h"
#include "platform/StringUtil.h"

namespace {

// An open handle is either an event, with isEvent set, or a device, with a decoder that the entry
// owns until closeHandle.
struct Entry {
    bool isEvent = false;
    bool manualReset = false;
    bool signalled = false;
    Mp3Device::Decoder* decoder = nullptr;
};

struct Table {
    std::map<Platform::Handle, Entry> entries;
    Platform::Handle last = 0;
};

Table& table() {
    static Table s_table;
    return s_table;
}

Platform::Handle addEntry(const Entry& entry) {
    Table& t = table();
    // Far fewer than 2^32 handles are ever open, so a free number is always near.
    for (std::uint32_t tries = 0; tries < 1024; ++tries) {
        // Skips 0 on wrap-around, because 0 is kNoHandle: after 4294967295 comes 1. Closing a
        // handle does not move the counter back, which delays reuse of its number.
        t.last = t.last == UINT32_MAX ? 1 : t.last + 1;
        if (t.entries.count(t.last) == 0) {
            t.entries[t.last] = entry;
            return t.last;
        }
    }
    return Platform::kNoHandle;
}

Platform::DeviceControlTap* s_tap = nullptr;

Entry* find(Platform::Handle handle) {
    auto it = table().entries.find(handle);
    return it == table().entries.end() ? nullptr : &it->second;
}

bool anyRealTimeDevice() {
    for (const auto& [handle, entry] : table().entries)
        if (entry.decoder != nullptr && Mp3Device::playsInRealTime(entry.decoder)) return true;
    return false;
}

// Takes the signal of a signalled event (auto-reset events are cleared by it).
bool takeSignal(Platform::Handle event) {
    Entry* e = find(event);
    if (e == nullptr || !e->signalled) return false;
    if (!e->manualReset) e->signalled = false;
    return true;
}

}  // namespace

namespace Platform {

Handle openDeviceFile(const char* name, std::uint32_t access, std::uint32_t /*share*/) {
    if (name == nullptr || (access & (kAccessRead | kAccessWrite)) == 0) return kNoHandle;
    if (StringUtil::compareNoCase(name, "MAS1:") != 0) return kNoHandle;
    Entry entry;
    entry.decoder = Mp3Device::openDecoder();
    if (entry.decoder == nullptr) return kNoHandle;
    const Handle handle = addEntry(entry);
    // No entry took the decoder, so it is closed here; otherwise it would stay open with no handle
    // to close it by.
    if (handle == kNoHandle) Mp3Device::closeDecoder(entry.decoder);
    return handle;
}

bool deviceIoControl(Handle device, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                     std::uint32_t outSize, std::uint32_t* bytesReturned) {
    if (bytesReturned != nullptr) *bytesReturned = 0;
    // Copied once so that allow and answered go to the same tap, even if it is replaced during the
    // request.
    DeviceControlTap* tap = s_tap;
    if (tap != nullptr && !tap->allow(device, code)) {
        tap->answered(device, code, in, inSize, out, outSize, false);
        return false;
    }
    // Looked up after allow has run. An event's entry has no decoder, so its handle is refused
    // here.
    Entry* e = find(device);
    const bool result =
        e != nullptr && e->decoder != nullptr && Mp3Device::control(e->decoder, code, in, inSize, out, outSize, bytesReturned);
    if (tap != nullptr) tap->answered(device, code, in, inSize, out, outSize, result);
    return result;
}

void setDeviceControlTap(DeviceControlTap* tap) { s_tap = tap; }

Handle createEvent(bool manualReset, bool initiallySignalled) {
    Entry entry;
    entry.isEvent = true;
    entry.manualReset = manualReset;
    entry.signalled = initiallySignalled;
    return addEntry(entry);
}

bool isEvent(Handle handle) {
    const Entry* e = find(handle);
    return e != nullptr && e->isEvent;
}

bool setEvent(Handle event) {
    Entry* e = find(event);
    if (e == nullptr || !e->isEvent) return false;
    e->signalled = true;
    return true;
}

WaitResult waitForEvent(Handle event, std::uint32_t timeoutMs) {
    {
        const Entry* e = find(event);
        if (e == nullptr || !e->isEvent) return WaitResult::Failed;
    }
    pumpDevices();
    if (takeSignal(event)) return WaitResult::Signalled;
    if (timeoutMs == 0 || !anyRealTimeDevice()) return WaitResult::TimedOut;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pumpDevices();
        // Looked up again after each pump, so an event closed in the meantime ends the wait as
        // Failed and not as a timeout.
        const Entry* e = find(event);
        if (e == nullptr) return WaitResult::Failed;
        if (takeSignal(event)) return WaitResult::Signalled;
    }
    return WaitResult::TimedOut;
}

bool closeHandle(Handle handle) {
    auto it = table().entries.find(handle);
    if (it == table().entries.end()) return false;
    // Saved first, since erase invalidates the iterator. The entry goes before the decoder is
    // closed, so no lookup can find a decoder that is being closed.
    Mp3Device::Decoder* decoder = it->second.decoder;
    table().entries.erase(it);
    if (decoder != nullptr) Mp3Device::closeDecoder(decoder);
    return true;
}

void pumpDevices() {
    // A device signals events through setEvent, which never adds or removes entries.
    for (auto& [handle, entry] : table().entries)
        if (entry.decoder != nullptr) Mp3Device::pump(entry.decoder);
}

// Takes the first entry afresh each time, because closeHandle erases it; an iterator kept across
// the call would be invalid.
void closeAllHandles() {
    while (!table().entries.empty()) closeHandle(table().entries.begin()->first);
}

}  // namespace Platform
