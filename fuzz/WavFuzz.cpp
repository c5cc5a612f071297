// Sound effects from any bytes: AudioSample::loadWav converts to the mixer's format, mono and
// stereo. No input may crash, read out of bounds, or hold more frames than it allocated.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/AudioSample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool s_ready = [] {
        AudioOutput::useNull();
        return true;
    }();
    static_cast<void>(s_ready);
    const FuzzInputFile input("sound.wav", data, size);
    AudioSample* sample = AudioSample::loadWav("sound.wav");
    if (sample != nullptr) {
        const std::int64_t count = std::int64_t{sample->frameCount()} * sample->channels();
        // The last sample is there: the sanitizer sees a short block.
        if (count > 0) {
            volatile std::int16_t last = sample->samples()[count - 1];
            static_cast<void>(last);
        }
    }
    delete sample;
    return 0;
}
