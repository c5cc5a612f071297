// Any bytes as the music stream of "MAS1:", fed the way the game's music player feeds it:
// prepare, a first chunk with the event, then one chunk per signal on the engine clock until
// the device reports the end. The first byte picks the chunk size, so chunk borders fall
// everywhere. No input may crash, read out of bounds, or keep the device running for ever.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/AudioOutput.h"
#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"
#include "platform/Mp3Device.h"

namespace {

constexpr std::uint32_t kStepMs = 40;     // one logic step of the game
constexpr int kMaxSteps = 3000;            // two minutes of music at most per input

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    EngineCore::reset();
    AudioOutput::useNull();
    const std::size_t chunkBytes = 16 + std::size_t{data[0]} * 16;
    ++data;
    --size;

    const Platform::Handle device =
        Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
    std::uint8_t unused = 0;
    const Platform::Handle event = Platform::createEvent(false, false);
    std::size_t position = 0;
    const auto nextChunk = [&](std::uint32_t& n) {
        n = static_cast<std::uint32_t>(std::min(chunkBytes, size - position));
        const std::uint8_t* chunk = data + position;
        position += n;
        return chunk;
    };
    bool ok = device != Platform::kNoHandle && event != Platform::kNoHandle &&
              Platform::deviceIoControl(device, Mp3Device::kPrepare, nullptr, 0, &unused, 1, nullptr);
    if (ok) {
        std::uint32_t n = 0;
        const std::uint8_t* chunk = nextChunk(n);
        std::uint32_t eventField = event;
        ok = Platform::deviceIoControl(device, Mp3Device::kFirstChunk, chunk, n, &eventField, 4, nullptr);
    }
    if (ok) {
        std::uint32_t n = 0;
        const std::uint8_t* chunk = nextChunk(n);
        ok = Platform::deviceIoControl(device, Mp3Device::kQueueChunk, chunk, n, nullptr, 0, nullptr);
    }
    for (int step = 0; ok && step < kMaxSteps; ++step) {
        EngineCore::setTickMs(EngineCore::tickMs() + kStepMs);
        Platform::pumpDevices();
        if (Platform::waitForEvent(event, 2) != Platform::WaitResult::Signalled) continue;
        std::int32_t state = -1;
        if (!Platform::deviceIoControl(device, Mp3Device::kQueryState, nullptr, 0, &state, 4, nullptr)) break;
        if (state > 6) break;
        std::uint32_t n = 0;
        const std::uint8_t* chunk = nextChunk(n);
        ok = Platform::deviceIoControl(device, Mp3Device::kQueueChunk, chunk, n, nullptr, 0, nullptr);
    }
    Platform::closeAllHandles();
    EngineCore::reset();
    return 0;
}
