#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/DeviceFiles.h"
#include "platform/Mp3Device.h"

// Records every device I/O control request while it exists, and refuses the requests a test
// asks it to: the log shows what a caller sent the decoder device, in order.
class RecordingDeviceTap final : public Platform::DeviceControlTap {
public:
    struct Request {
        Platform::Handle device = Platform::kNoHandle;
        std::uint32_t code = 0;
        std::vector<unsigned char> in;      // a copy of the input bytes
        std::uint32_t outSize = 0;
        std::uint32_t out32 = 0;            // the first 4 bytes of out after the call, 0 when shorter
        bool result = false;
        bool refused = false;               // by this tap, not the device
        bool hasDeviceInfo = false;         // the decoder was open after the call
        Mp3Device::Info deviceInfo;         // what it had done by then
    };

    // Installs itself; the destructor removes it.
    RecordingDeviceTap();
    ~RecordingDeviceTap() override;
    RecordingDeviceTap(const RecordingDeviceTap&) = delete;
    RecordingDeviceTap& operator=(const RecordingDeviceTap&) = delete;

    // Refuses requests of code once skip more of them have gone through.
    void refuse(std::uint32_t code, std::uint32_t skip = 0) { m_refusals[code] = skip; }
    void allowAll() { m_refusals.clear(); }

    void clear() { m_log.clear(); }
    const std::vector<Request>& log() const { return m_log; }
    std::vector<std::uint32_t> codes() const;

    bool allow(Platform::Handle device, std::uint32_t code) override;
    void answered(Platform::Handle device, std::uint32_t code, const void* in, std::uint32_t inSize, const void* out,
                  std::uint32_t outSize, bool result) override;

private:
    std::vector<Request> m_log;
    std::map<std::uint32_t, std::uint32_t> m_refusals;   // code -> requests still let through
    bool m_refusing = false;                             // the decision of the request in flight
};

// The input bytes of a request as a string, for comparing with a file's bytes.
std::string requestBytes(const RecordingDeviceTap::Request& r);

// True when the decoder device "MAS1:" can be opened, so nothing holds it (it takes one opener).
bool decoderDeviceIsFree();
