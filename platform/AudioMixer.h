#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class AudioSample;

// The output format of the mixer. Samples are always signed 16-bit.
struct AudioFormat {
    std::int32_t sampleRate = 22050;   // frames per second, 8000..48000
    std::int32_t channels = 1;         // 1 or 2
};

// The sound-effect mixer: a fixed number of channels, each playing one sample at its own
// volume, summed and clipped into one output (see AudioOutput.h), then scaled by the device's
// wave volume (Platform::waveVolume, read while mixing). Music from the decoder device plays
// beside it, not on its channels. There is one mixer per process, so its operations are static.
//
// A play is named by a handle unique to it: a positive number never given before, never a
// channel index, so a stale handle of a finished play can never reach a later one.
class AudioMixer {
public:
    static constexpr std::int32_t kDefaultChannels = 16;
    static constexpr std::int32_t kMaxChannels = 64;

    // Re-opens the output with channelCount channels (clamped to 1..kMaxChannels) in format,
    // or in the current format when format is null. Every play ends (its handle reads as not
    // playing) and a suspended output runs again. mode is kept; our mixer mixes alike in every
    // mode. Returns false, changing nothing, for a format outside the ranges above.
    static bool setFormat(const AudioFormat* format, std::int32_t channelCount, std::int32_t mode);
    static AudioFormat format();
    static std::int32_t channelCount();
    static std::int32_t mode();

    // Starts sample on a free channel at full volume, not looping. Returns its handle, or 0
    // when sample is null or every channel is busy. Opens the output (16 channels, the
    // default format) when setFormat was never called. Ends a suspend.
    static std::int32_t play(AudioSample* sample);
    // Both take effect before the play's first frame is heard when called right after play,
    // as the mixer only mixes at the engine's frame end (or, for the null output, when the
    // engine clock has moved on). Unknown or finished handles are ignored.
    static void setLooping(std::int32_t handle, bool loop);
    // 1.0 is full; negatives are silence and values above 4.0 are taken as 4.0 (the sum is
    // clipped).
    static void setVolume(std::int32_t handle, Fixed volume);
    // False once the play ended or was stopped, and for handles never given (0, negatives).
    static bool isPlaying(std::int32_t handle);
    static void stop(std::int32_t handle);
    static void stopAll();
    // Pauses the output, keeping every play where it is, until the next play or setFormat.
    static void suspend();

    // --- The platform side. ---

    // Mixes what the output wants now. The engine calls it at each frame end.
    static void update();
    // Ends every play of sample (its destructor calls this).
    static void stopSample(const AudioSample* sample);
    // Closes the output and ends every play; the next use opens it again with the defaults
    // (tests). Handles keep counting, so old ones stay unknown.
    static void reset();
};
