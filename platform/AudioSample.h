#pragma once

#include <cstdint>

#include "platform/EngineHeap.h"

// A sound effect in memory: signed 16-bit frames in the mixer's format at the time it was
// loaded (so mixing never converts). The object and its frames live on the engine heap.
// Delete it with heapDelete (or delete); a sample that is still playing is stopped on every
// channel first.
class AudioSample : public HeapObject {
public:
    // Loads a RIFF/WAVE file by name from source 0 (data folder, then archives) and converts
    // it to AudioMixer::format(). Returns a new sample, or null when the file is missing, is
    // not a WAV file SDL can read, holds no frames, or the engine heap has no room.
    static AudioSample* loadWav(const char* fileName);

    AudioSample(const AudioSample&) = delete;
    AudioSample& operator=(const AudioSample&) = delete;
    ~AudioSample();

    std::int32_t frameCount() const { return m_frames; }
    std::int32_t sampleRate() const { return m_rate; }
    std::int32_t channels() const { return m_channels; }
    // frameCount() x channels() interleaved samples.
    const std::int16_t* samples() const { return m_samples; }

private:
    AudioSample() = default;

    std::int16_t* m_samples = nullptr;
    std::int32_t m_frames = 0;
    std::int32_t m_rate = 0;
    std::int32_t m_channels = 0;
};
