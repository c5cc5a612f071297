/*
 * Sits on the platform's device control path as the current tap: allow decides whether a request
 * passes, and answered logs it with its result. The decision travels between the two in
 * m_refusing, so each answered must follow the allow of its own request.
 */
#include "testing/RecordingDeviceTap.h"

#include <cstring>
#include <utility>

RecordingDeviceTap::RecordingDeviceTap() { Platform::setDeviceControlTap(this); }

RecordingDeviceTap::~RecordingDeviceTap() { Platform::setDeviceControlTap(nullptr); }

std::vector<std::uint32_t> RecordingDeviceTap::codes() const {
    std::vector<std::uint32_t> out;
    for (const Request& r : m_log) out.push_back(r.code);
    return out;
}

bool RecordingDeviceTap::allow(Platform::Handle, std::uint32_t code) {
    m_refusing = false;
    auto it = m_refusals.find(code);
    if (it != m_refusals.end()) {
        // After refuse(code, 2) the count goes 2, 1, 0 over two allowed requests; the third and
        // later ones are refused, as 0 stays in the map.
        if (it->second == 0)
            m_refusing = true;
        else
            --it->second;
    }
    return !m_refusing;
}

void RecordingDeviceTap::answered(Platform::Handle device, std::uint32_t code, const void* in, std::uint32_t inSize,
                                  const void* out, std::uint32_t outSize, bool result) {
    Request r;
    r.device = device;
    r.code = code;
    if (in != nullptr && inSize > 0) {
        const auto* bytes = static_cast<const unsigned char*>(in);
        r.in.assign(bytes, bytes + inSize);
    }
    r.outSize = outSize;
    // Shorter output leaves out32 at 0, and memcpy needs no alignment of out.
    if (out != nullptr && outSize >= 4) std::memcpy(&r.out32, out, 4);
    r.result = result;
    r.refused = m_refusing;
    m_refusing = false;
    r.hasDeviceInfo = Mp3Device::inspect(r.deviceInfo);
    m_log.push_back(std::move(r));
}

std::string requestBytes(const RecordingDeviceTap::Request& r) { return std::string(r.in.begin(), r.in.end()); }

bool decoderDeviceIsFree() {
    const Platform::Handle h =
        Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
    if (h == Platform::kNoHandle) return false;
    // Closed at once, so the probe itself does not keep the device busy.
    Platform::closeHandle(h);
    return true;
}
