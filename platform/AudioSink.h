#pragma once

#include <cstdint>

// One open output stream of signed 16-bit frames, fed from the main thread (see AudioOutput.h).
// Internal to the platform's audio code.
class AudioSink {
public:
    enum class Stream { Mixer, Music };

    // Opens a stream of rate frames per second and channels (1 or 2) on the output the program
    // chose. aheadMs is how much a device keeps queued. Returns a null-output stream when the
    // device cannot be opened, and null only when memory runs out.
    static AudioSink* open(Stream stream, std::int32_t rate, std::int32_t channels, std::uint32_t aheadMs);

    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;
    virtual ~AudioSink() = default;

    // Frames to submit now: the device's free room up to aheadMs, or for the null output the
    // frames that the engine clock has made due since the last call (0 while paused). The
    // caller submits at most that many.
    virtual std::uint32_t framesWanted() = 0;
    virtual void submit(const std::int16_t* samples, std::uint32_t frames) = 0;
    // Frames submitted so far that have been heard (for the null output: all of them).
    virtual std::uint64_t framesPlayed() = 0;
    virtual void setPaused(bool paused) = 0;
    // True for a real device: its progress is driven by wall time, not the engine clock.
    virtual bool isDevice() const = 0;

    std::int32_t rate() const { return m_rate; }
    std::int32_t channels() const { return m_channels; }

protected:
    AudioSink(std::int32_t rate, std::int32_t channels) : m_rate(rate), m_channels(channels) {}

private:
    std::int32_t m_rate;
    std::int32_t m_channels;
};
