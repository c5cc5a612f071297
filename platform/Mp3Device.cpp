#include "platform/Mp3Device.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "platform/AudioSink.h"
#include "platform/DeviceFiles.h"

namespace {

constexpr std::uint32_t kAheadMs = 250;             // music queued on a device
constexpr std::size_t kFeedBytes = 4096;             // MP3 bytes handed to the decoder at a time
constexpr std::size_t kDecodeBytes = 16384;          // PCM bytes asked of the decoder at a time
constexpr std::int32_t kChannels = 2;                // the decoder always gives stereo
constexpr std::uint32_t kFull = 0xFFFF;

std::uint32_t readLe32(const void* p) {
    unsigned char b[4];
    std::memcpy(b, p, 4);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

void writeLe32(void* p, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::memcpy(p, b, 4);
}

}  // namespace

namespace Mp3Device {

struct Decoder {
    mpg123_handle* mpg = nullptr;
    bool prepared = false;
    bool started = false;
    bool paused = false;
    bool finished = false;
    bool drained = false;                     // the decoder wants input and no chunk is left
    Platform::Handle event = Platform::kNoHandle;

    std::deque<std::vector<unsigned char>> chunks;   // waiting; the front may be partly fed
    std::size_t frontFed = 0;

    std::vector<std::int16_t> pcm;            // decoded, not yet submitted: stereo frames
    std::size_t pcmRead = 0;                  // samples of pcm already submitted
    std::int32_t rate = 0;
    AudioSink* sink = nullptr;
    std::uint64_t sinkSubmitted = 0;          // frames given to the current sink, silence included

    std::uint64_t framesDecoded = 0;
    std::uint64_t framesOutput = 0;
    std::uint32_t chunksReceived = 0;
    std::uint16_t volumeLeft = kFull;
    std::uint16_t volumeRight = kFull;
    std::vector<std::int16_t> scratch;
};

namespace {

Decoder* s_open = nullptr;

std::size_t pcmFrames(const Decoder& d) { return (d.pcm.size() - d.pcmRead) / kChannels; }

void closeSink(Decoder& d) {
    delete d.sink;
    d.sink = nullptr;
    d.sinkSubmitted = 0;
}

bool openFeed(Decoder& d) {
    if (d.mpg != nullptr) mpg123_close(d.mpg);
    return d.mpg != nullptr && mpg123_open_feed(d.mpg) == MPG123_OK;
}

// Back to no stream at all: no chunks, no audio, the decoder fresh.
void resetStream(Decoder& d) {
    closeSink(d);
    d.chunks.clear();
    d.frontFed = 0;
    d.pcm.clear();
    d.pcmRead = 0;
    d.rate = 0;
    d.framesDecoded = 0;
    d.framesOutput = 0;
    d.chunksReceived = 0;
    d.started = false;
    d.finished = false;
    d.drained = false;
    openFeed(d);
}

void signal(const Decoder& d) {
    if (d.event != Platform::kNoHandle) Platform::setEvent(d.event);
}

// A new rate mid-stream only comes from broken data; what was decoded at the old rate is
// dropped rather than played at the wrong speed.
void takeFormat(Decoder& d) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(d.mpg, &rate, &channels, &encoding) != MPG123_OK) return;
    const auto newRate = static_cast<std::int32_t>(rate);
    if (newRate == d.rate) return;
    closeSink(d);
    d.pcm.clear();
    d.pcmRead = 0;
    d.rate = newRate;
}

// Hands the decoder the next piece of input. Returns false when no chunk is left.
bool feed(Decoder& d) {
    while (!d.chunks.empty()) {
        std::vector<unsigned char>& front = d.chunks.front();
        const std::size_t n = std::min(kFeedBytes, front.size() - d.frontFed);
        if (n > 0) {
            if (mpg123_feed(d.mpg, front.data() + d.frontFed, n) != MPG123_OK) openFeed(d);
            d.frontFed += n;
        }
        if (d.frontFed == front.size()) {
            d.chunks.pop_front();
            d.frontFed = 0;
            signal(d);   // room for another chunk
        }
        if (n > 0) return true;
    }
    return false;
}

// Decodes until wantFrames frames are waiting or the input runs out.
void decode(Decoder& d, std::size_t wantFrames) {
    unsigned char buffer[kDecodeBytes];
    while (pcmFrames(d) < wantFrames) {
        std::size_t done = 0;
        const int result = mpg123_read(d.mpg, buffer, sizeof buffer, &done);
        if (result == MPG123_NEW_FORMAT) {
            takeFormat(d);
            continue;
        }
        if (done > 0 && d.rate == 0) takeFormat(d);   // a fresh feed may not announce it again
        if (done > 0 && d.rate > 0) {
            const std::size_t samples = done / sizeof(std::int16_t);
            const std::size_t frames = samples / kChannels;
            const std::size_t old = d.pcm.size();
            d.pcm.resize(old + frames * kChannels);
            std::memcpy(d.pcm.data() + old, buffer, frames * kChannels * sizeof(std::int16_t));
            d.framesDecoded += frames;
        }
        if (result == MPG123_OK) continue;
        if (result != MPG123_NEED_MORE && result != MPG123_DONE) {
            // Data the decoder cannot make sense of: start afresh with the next bytes.
            openFeed(d);
        }
        if (!feed(d)) {
            d.drained = true;
            return;
        }
        d.drained = false;
    }
}

void submitAudio(Decoder& d, std::size_t frames) {
    d.scratch.resize(frames * kChannels);
    const std::int16_t* in = d.pcm.data() + d.pcmRead;
    for (std::size_t i = 0; i < frames; ++i) {
        d.scratch[2 * i] = static_cast<std::int16_t>(std::int32_t{in[2 * i]} * d.volumeLeft / static_cast<std::int32_t>(kFull));
        d.scratch[2 * i + 1] =
            static_cast<std::int16_t>(std::int32_t{in[2 * i + 1]} * d.volumeRight / static_cast<std::int32_t>(kFull));
    }
    d.sink->submit(d.scratch.data(), static_cast<std::uint32_t>(frames));
    d.sinkSubmitted += frames;
    d.framesOutput += frames;
    d.pcmRead += frames * kChannels;
    if (d.pcmRead == d.pcm.size()) {
        d.pcm.clear();
        d.pcmRead = 0;
    } else if (d.pcmRead > d.pcm.size() / 2) {
        d.pcm.erase(d.pcm.begin(), d.pcm.begin() + static_cast<std::ptrdiff_t>(d.pcmRead));
        d.pcmRead = 0;
    }
}

void openSink(Decoder& d) {
    if (d.rate <= 0 || d.sink != nullptr) return;
    d.sink = AudioSink::open(AudioSink::Stream::Music, d.rate, kChannels, kAheadMs);
    if (d.sink != nullptr && d.paused) d.sink->setPaused(true);
}

void step(Decoder& d) {
    if (!d.started || d.finished) return;
    if (d.rate == 0) decode(d, 1);   // the first frame tells the rate the output opens with
    openSink(d);
    if (d.sink != nullptr && !d.paused) {
        const std::uint32_t wanted = d.sink->framesWanted();
        decode(d, wanted);
        if (d.sink == nullptr) {   // the rate changed while decoding
            openSink(d);
            return;
        }
        const std::size_t frames = std::min<std::size_t>(wanted, pcmFrames(d));
        if (frames > 0) submitAudio(d, frames);
        // The null output's time goes on when the data runs short: that stretch was silence.
        if (!d.sink->isDevice() && frames < wanted) {
            d.sink->submit(nullptr, static_cast<std::uint32_t>(wanted - frames));
            d.sinkSubmitted += wanted - frames;
        }
    }
    if (d.paused || !d.drained || !d.chunks.empty() || pcmFrames(d) > 0) return;
    // Everything queued is decoded; finished once the output has played it all.
    if (d.sink == nullptr || d.sink->framesPlayed() >= d.sinkSubmitted) {
        d.finished = true;
        signal(d);
    }
}

std::int32_t stateOf(const Decoder& d) {
    if (d.finished) return kStateFinished;
    if (d.paused) return kStatePaused;
    return d.started ? kStatePlaying : kStateIdle;
}

bool acceptable(const void* in, std::uint32_t inSize) { return (inSize == 0 || in != nullptr) && inSize <= kMaxChunkBytes; }

bool queueChunk(Decoder& d, const void* in, std::uint32_t inSize) {
    if (!acceptable(in, inSize) || d.chunks.size() >= kMaxWaitingChunks) return false;
    const auto* bytes = static_cast<const unsigned char*>(in);
    d.chunks.emplace_back(bytes, bytes + inSize);
    ++d.chunksReceived;
    d.finished = false;
    d.drained = false;
    return true;
}

}  // namespace

Decoder* openDecoder() {
    if (s_open != nullptr) return nullptr;
    Decoder* d = new (std::nothrow) Decoder();
    if (d == nullptr) return nullptr;
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    d->mpg = mpg123_new(nullptr, nullptr);
    bool ok = d->mpg != nullptr;
    ok = ok && mpg123_param(d->mpg, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) == MPG123_OK;
    ok = ok && mpg123_format_none(d->mpg) == MPG123_OK;
    if (ok) {
        const long* rates = nullptr;
        std::size_t count = 0;
        mpg123_rates(&rates, &count);
        for (std::size_t i = 0; i < count; ++i) mpg123_format(d->mpg, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    ok = ok && openFeed(*d);
    if (!ok) {
        if (d->mpg != nullptr) mpg123_delete(d->mpg);
        delete d;
        return nullptr;
    }
    s_open = d;
    return d;
}

void closeDecoder(Decoder* d) {
    if (d == nullptr) return;
    closeSink(*d);
    mpg123_delete(d->mpg);
    if (s_open == d) s_open = nullptr;
    delete d;
}

bool control(Decoder* d, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
             std::uint32_t outSize, std::uint32_t* bytesReturned) {
    step(*d);   // requests act at the current tick
    switch (code) {
    case kPrepare:
        resetStream(*d);
        d->paused = false;
        d->prepared = true;
        if (out != nullptr && outSize >= 1) {
            *static_cast<unsigned char*>(out) = 0;
            if (bytesReturned != nullptr) *bytesReturned = 1;
        }
        return true;
    case kFirstChunk: {
        if (!d->prepared || out == nullptr || outSize < 4 || !acceptable(in, inSize)) return false;
        // The caller's event-handle field: the event this stream signals.
        const Platform::Handle event = readLe32(out);
        if (!Platform::isEvent(event)) return false;
        resetStream(*d);
        d->event = event;
        queueChunk(*d, in, inSize);
        d->started = true;
        step(*d);
        return true;
    }
    case kQueueChunk:
        if (!d->started || !queueChunk(*d, in, inSize)) return false;
        step(*d);
        return true;
    case kQueryState:
        if (out == nullptr || outSize < 4) return false;
        writeLe32(out, static_cast<std::uint32_t>(stateOf(*d)));
        if (bytesReturned != nullptr) *bytesReturned = 4;
        return true;
    case kPause:
        d->paused = true;
        if (d->sink != nullptr) d->sink->setPaused(true);
        return true;
    case kResume:
        d->paused = false;
        if (d->sink != nullptr) d->sink->setPaused(false);
        step(*d);
        return true;
    case kSetVolume: {
        if (in == nullptr || inSize < 4) return false;
        const std::uint32_t levels = readLe32(in);
        d->volumeLeft = static_cast<std::uint16_t>(levels & 0xFFFF);
        d->volumeRight = static_cast<std::uint16_t>(levels >> 16);
        return true;
    }
    default:
        return false;
    }
}

void pump(Decoder* d) {
    if (d != nullptr) step(*d);
}

bool playsInRealTime(const Decoder* d) { return d != nullptr && d->sink != nullptr && d->sink->isDevice(); }

bool inspect(Info& out) {
    if (s_open == nullptr) return false;
    const Decoder& d = *s_open;
    out.state = stateOf(d);
    out.sampleRate = d.rate;
    out.framesDecoded = d.framesDecoded;
    out.framesOutput = d.framesOutput;
    out.chunksReceived = d.chunksReceived;
    out.chunksWaiting = static_cast<std::uint32_t>(d.chunks.size());
    out.volumeLeft = d.volumeLeft;
    out.volumeRight = d.volumeRight;
    return true;
}

}  // namespace Mp3Device
