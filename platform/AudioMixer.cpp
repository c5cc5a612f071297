/*
 * Mixes playing samples in software into one 16-bit output stream. A single process-wide Mixer
 * holds the sink, the format and the channels. play claims a free channel and returns a handle, by
 * which later calls find it again. Frames are produced on demand: pump asks the sink how many it
 * wants, then mixes them in blocks, summing the channels before the master volume and the clamp.
 * Nothing here locks, so all calls belong on one thread.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <vector>

#include "platform/AudioSample.h"
#include "platform/AudioSink.h"
#include "platform/Platform.h"

namespace {

constexpr std::uint32_t kDeviceAheadMs = 80;        // effects latency against frame hitches
constexpr std::uint32_t kBlockFrames = 1024;
constexpr std::uint32_t kMaxMixSeconds = 10;        // a longer catch-up is skipped, not mixed
constexpr std::int32_t kMaxVolumeRaw = 0x40000;     // 4.0
constexpr std::uint32_t kFullWaveVolume = 0xffff;

struct Channel {
    // Borrowed, not owned: the sample must outlive the play or be taken off with stopSample first.
    const AudioSample* sample = nullptr;   // null: free
    std::int32_t handle = 0;
    std::uint64_t positionFx = 0;          // frames into the sample, 16.16
    std::uint64_t stepFx = 0x10000;        // sample frames per output frame, 16.16
    std::int32_t volumeRaw = 0x10000;
    bool loop = false;
};

struct Mixer {
    AudioSink* sink = nullptr;
    AudioFormat format;
    std::int32_t channelCount = AudioMixer::kDefaultChannels;
    std::int32_t mode = 0;
    std::vector<Channel> channels;
    std::int32_t lastHandle = 0;
    bool suspended = false;
    std::vector<std::int32_t> sum;
    std::vector<std::int16_t> out;
};

Mixer& mixer() {
    static Mixer s_mixer;
    return s_mixer;
}

bool validFormat(const AudioFormat& f) {
    return f.sampleRate >= 8000 && f.sampleRate <= 48000 && (f.channels == 1 || f.channels == 2);
}

void closeOutput() {
    Mixer& m = mixer();
    delete m.sink;
    m.sink = nullptr;
    // Plays cannot carry over to another output, because their step was worked out for the old
    // sample rate.
    for (Channel& c : m.channels) c = Channel{};
}

void openOutput() {
    Mixer& m = mixer();
    closeOutput();
    m.channels.assign(static_cast<std::size_t>(m.channelCount), Channel{});
    // The sink can still be null after this, so users of it test for that.
    m.sink = AudioSink::open(AudioSink::Stream::Mixer, m.format.sampleRate, m.format.channels, kDeviceAheadMs);
    m.suspended = false;
}

void ensureOpen() {
    if (mixer().sink == nullptr) openOutput();
}

// Needs a channel with a sample. Widening before the shift lets samples longer than 65535 frames
// keep their full length.
std::uint64_t lengthFx(const Channel& c) { return std::uint64_t(c.sample->frameCount()) << 16; }

// Moves a channel on by frames output frames without mixing (a long catch-up).
void skipChannel(Channel& c, std::uint64_t frames) {
    const std::uint64_t length = lengthFx(c);
    const std::uint64_t position = c.positionFx + frames * c.stepFx;   // < 2^64: frames < 2^40, step < 2^23
    if (position < length)
        c.positionFx = position;
    else if (c.loop && length > 0)
        c.positionFx = position % length;
    else
        c = Channel{};
}

void mixChannel(Channel& c, std::int32_t* sum, std::uint32_t frames, std::int32_t outChannels) {
    const std::uint64_t length = lengthFx(c);
    const std::int16_t* data = c.sample->samples();
    const std::int32_t inChannels = c.sample->channels();
    // Kept in 64 bits because a sample value of 32767 at volume 0x40000 makes about 8.6 billion
    // before the shift.
    const std::int64_t volume = std::clamp(c.volumeRaw, 0, kMaxVolumeRaw);
    // Frees a looping channel as well, since wrapping at a length of 0 would divide by zero.
    if (c.positionFx >= length) {   // an empty sample
        c = Channel{};
        return;
    }
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Dropping the fraction picks the frame at or before the position, without interpolation;
        // a step of 0x8000 therefore plays each frame twice.
        const std::size_t frame = static_cast<std::size_t>(c.positionFx >> 16);
        const std::int16_t* in = data + frame * static_cast<std::size_t>(inChannels);
        std::int32_t* o = sum + std::size_t{i} * static_cast<std::size_t>(outChannels);
        if (inChannels == outChannels) {
            for (std::int32_t k = 0; k < outChannels; ++k) o[k] += static_cast<std::int32_t>((in[k] * volume) >> 16);
        } else if (inChannels == 1) {
            const auto v = static_cast<std::int32_t>((in[0] * volume) >> 16);
            o[0] += v;
            o[1] += v;
        } else {
            // A stereo sample on a mono output is averaged, so 1000 and 3000 add 2000.
            o[0] += static_cast<std::int32_t>((((in[0] + in[1]) / 2) * volume) >> 16);
        }
        // A play ends with its last frame, not one frame later, so that isPlaying turns
        // false exactly when the output has consumed it.
        c.positionFx += c.stepFx;
        if (c.positionFx >= length) {
            if (!c.loop) {
                c = Channel{};
                return;
            }
            // The remainder keeps the overshoot past the end, so a loop holds its pitch and
            // timing, even when one step is longer than the sample.
            c.positionFx %= length;
        }
    }
}

void mixBlock(std::uint32_t frames) {
    Mixer& m = mixer();
    const std::int32_t outChannels = m.format.channels;
    const std::size_t count = std::size_t{frames} * static_cast<std::size_t>(outChannels);
    // The sum must start from zero because channels add to it; the output buffer is only resized,
    // as each entry is overwritten below.
    m.sum.assign(count, 0);
    m.out.resize(count);
    for (Channel& c : m.channels)
        if (c.sample != nullptr) mixChannel(c, m.sum.data(), frames, outChannels);
    const std::int64_t wave = std::min<std::uint32_t>(Platform::waveVolume(), kFullWaveVolume);
    for (std::size_t i = 0; i < count; ++i) {
        // The master volume applies before the clamp, so a loud sum can come back into range:
        // 40000 at 0x7fff becomes 19999 and is not cut off. Dividing by 0xffff leaves full volume
        // exact.
        const std::int64_t v = std::int64_t{m.sum[i]} * wave / std::int64_t{kFullWaveVolume};
        m.out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
    }
    m.sink->submit(m.out.data(), frames);
}

void pump() {
    Mixer& m = mixer();
    if (m.sink == nullptr) return;
    std::uint32_t wanted = m.sink->framesWanted();
    const std::uint32_t maxMix = kMaxMixSeconds * static_cast<std::uint32_t>(m.format.sampleRate);
    // At 48000 Hz the limit is 480000 frames. If 600000 are wanted, the channels jump ahead by
    // 120000, which are submitted without data, and the rest is mixed.
    if (wanted > maxMix) {
        const std::uint32_t skipped = wanted - maxMix;
        for (Channel& c : m.channels)
            if (c.sample != nullptr) skipChannel(c, skipped);
        m.sink->submit(nullptr, skipped);
        wanted = maxMix;
    }
    while (wanted > 0) {
        // A request for 2500 frames is mixed as 1024, 1024 and 452, which bounds the size of the
        // buffers.
        const std::uint32_t frames = std::min(wanted, kBlockFrames);
        mixBlock(frames);
        wanted -= frames;
    }
}

// The null output is consumed on the engine clock: catch up before any change so that the
// change takes effect at this tick, no earlier and no later. A device is fed at frame ends only.
void catchUp() {
    Mixer& m = mixer();
    if (m.sink != nullptr && !m.sink->isDevice()) pump();
}

// A finished play has its channel cleared, so its old handle finds nothing and calls with it do
// nothing.
Channel* findPlaying(std::int32_t handle) {
    if (handle <= 0) return nullptr;
    for (Channel& c : mixer().channels)
        if (c.sample != nullptr && c.handle == handle) return &c;
    return nullptr;
}

std::int32_t nextHandle() {
    Mixer& m = mixer();
    for (;;) {
        // Wraps to 1 because 0 means no play, and passes over a handle that a long-running play
        // still holds.
        m.lastHandle = m.lastHandle == INT32_MAX ? 1 : m.lastHandle + 1;
        if (findPlaying(m.lastHandle) == nullptr) return m.lastHandle;
    }
}

}  // namespace

bool AudioMixer::setFormat(const AudioFormat* format, std::int32_t channelCount, std::int32_t mode) {
    Mixer& m = mixer();
    // Checked before anything changes, so a refused format leaves the current plays running. A
    // null format keeps the present one, but the output is still reopened and all plays end.
    if (format != nullptr && !validFormat(*format)) return false;
    catchUp();
    if (format != nullptr) m.format = *format;
    m.channelCount = std::clamp(channelCount, 1, kMaxChannels);
    m.mode = mode;
    openOutput();
    return true;
}

AudioFormat AudioMixer::format() { return mixer().format; }
std::int32_t AudioMixer::channelCount() { return mixer().channelCount; }
std::int32_t AudioMixer::mode() { return mixer().mode; }

std::int32_t AudioMixer::play(AudioSample* sample) {
    if (sample == nullptr) return 0;
    ensureOpen();
    Mixer& m = mixer();
    catchUp();
    if (m.sink == nullptr) return 0;
    // A new play also wakes a suspended output, and plays that were held on their channels go on
    // with it.
    if (m.suspended) {
        m.suspended = false;
        m.sink->setPaused(false);
    }
    for (Channel& c : m.channels) {
        if (c.sample != nullptr) continue;
        c = Channel{};
        c.sample = sample;
        c.handle = nextHandle();
        // A 22050 Hz sample on a 44100 Hz output gets step 0x8000, half a sample frame per output
        // frame.
        c.stepFx = (std::uint64_t(static_cast<std::uint32_t>(sample->sampleRate())) << 16) /
                   static_cast<std::uint32_t>(m.format.sampleRate);
        // A step of 0 would hold the play on its first frame and never free the channel.
        if (c.stepFx == 0) c.stepFx = 1;
        return c.handle;
    }
    // With every channel busy the new play is dropped rather than replacing an older one; 0
    // matches no channel in later calls.
    return 0;
}

void AudioMixer::setLooping(std::int32_t handle, bool loop) {
    catchUp();
    if (Channel* c = findPlaying(handle)) c->loop = loop;
}

void AudioMixer::setVolume(std::int32_t handle, Fixed volume) {
    catchUp();
    if (Channel* c = findPlaying(handle)) c->volumeRaw = std::clamp(volume.raw, 0, kMaxVolumeRaw);
}

bool AudioMixer::isPlaying(std::int32_t handle) {
    catchUp();
    return findPlaying(handle) != nullptr;
}

void AudioMixer::stop(std::int32_t handle) {
    catchUp();
    if (Channel* c = findPlaying(handle)) *c = Channel{};
}

void AudioMixer::stopAll() {
    catchUp();
    for (Channel& c : mixer().channels) c = Channel{};
}

void AudioMixer::suspend() {
    Mixer& m = mixer();
    catchUp();
    if (m.sink == nullptr || m.suspended) return;
    m.suspended = true;
    m.sink->setPaused(true);
}

// A device sink is fed only from here, since catchUp passes it by, so this has to run regularly
// for sound to continue.
void AudioMixer::update() { pump(); }

// Call this before a sample is destroyed; a channel still pointing at it would be read at the next
// mix.
void AudioMixer::stopSample(const AudioSample* sample) {
    if (sample == nullptr) return;
    catchUp();
    for (Channel& c : mixer().channels)
        if (c.sample == sample) c = Channel{};
}

// lastHandle is left as it is, so a handle from before the reset is not given out again until the
// counter wraps.
void AudioMixer::reset() {
    Mixer& m = mixer();
    closeOutput();
    m.channels.clear();
    m.format = AudioFormat{};
    m.channelCount = kDefaultChannels;
    m.mode = 0;
    m.suspended = false;
}
