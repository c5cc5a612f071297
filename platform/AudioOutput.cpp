#include "platform/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <new>

#include "platform/AudioMixer.h"
#include "platform/AudioSink.h"
#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"

namespace {

constexpr std::uint32_t kCaptureLimitSeconds = 60;
// The format of the device probe: one every sound card and audio server takes.
constexpr std::int32_t kProbeRate = 44100;
constexpr std::int32_t kProbeChannels = 2;
// A clock step this large is a clock set backwards (tests do): start counting again.
constexpr std::uint32_t kBackwardsStepMs = 0x80000000u;

bool s_useDevice = false;
bool s_capture = false;
std::vector<std::int16_t> s_capturedMixer;
std::vector<std::int16_t> s_capturedMusic;

// The decoder device always puts out stereo; a run that plays no music still gets a file.
constexpr std::int32_t kDefaultMusicRate = 44100;
constexpr std::int32_t kDefaultMusicChannels = 2;

// One stream of the run's recording, kept on the engine clock (see AudioOutput.h).
struct Track {
    AudioOutput::Recording recording;

    std::size_t frames() const {
        return recording.channels > 0 ? recording.samples.size() / static_cast<std::size_t>(recording.channels) : 0;
    }
};

struct Recorder {
    bool on = false;
    bool cut = false;
    std::uint32_t startMs = 0;
    std::uint32_t limitSeconds = 0;
    Track mixer;
    Track music;
};

Recorder s_recorder;

std::size_t limitFrames(const Track& t) {
    return std::size_t{s_recorder.limitSeconds} * static_cast<std::size_t>(t.recording.rate);
}

// Appends frames of samples (silence when null) as far as the limit allows.
void append(Track& t, const std::int16_t* samples, std::size_t frames) {
    const std::size_t room = limitFrames(t) - std::min(limitFrames(t), t.frames());
    if (frames > room) {
        s_recorder.cut = true;
        frames = room;
    }
    const std::size_t count = frames * static_cast<std::size_t>(t.recording.channels);
    if (samples == nullptr)
        t.recording.samples.resize(t.recording.samples.size() + count, 0);
    else
        t.recording.samples.insert(t.recording.samples.end(), samples, samples + count);
}

// The track a null output of this format records into, or null when it is not recorded.
Track* trackFor(AudioSink::Stream stream, std::int32_t rate, std::int32_t channels) {
    if (!s_recorder.on) return nullptr;
    Track& t = stream == AudioSink::Stream::Mixer ? s_recorder.mixer : s_recorder.music;
    if (t.recording.rate == 0) {
        t.recording.rate = rate;
        t.recording.channels = channels;
    }
    return t.recording.rate == rate && t.recording.channels == channels ? &t : nullptr;
}

// Called when an output at tick now is about to submit due frames: the time since the
// recording's start that the output did not fill (not yet open, paused, out of data) becomes
// silence first, so that what it submits lands at its time.
void fillTo(Track& t, std::uint32_t now, std::uint64_t due) {
    const std::uint32_t sinceStartMs = now - s_recorder.startMs;
    if (sinceStartMs >= kBackwardsStepMs) return;
    const std::uint64_t target = std::uint64_t{sinceStartMs} * static_cast<std::uint32_t>(t.recording.rate) / 1000;
    const std::uint64_t have = t.frames() + due;
    if (have < target) append(t, nullptr, static_cast<std::size_t>(target - have));
}

// Consumes audio at its rate on the engine clock. The fraction of a frame left over at each
// call is carried, so the frames consumed up to any tick never drift from tick x rate / 1000.
class NullSink final : public AudioSink {
public:
    NullSink(Stream stream, std::int32_t rate, std::int32_t channels)
        : AudioSink(rate, channels), m_stream(stream), m_lastTickMs(EngineCore::tickMs()) {}

    std::uint32_t framesWanted() override {
        const std::uint32_t now = EngineCore::tickMs();
        const std::uint32_t elapsedMs = now - m_lastTickMs;
        m_lastTickMs = now;
        if (m_paused || elapsedMs >= kBackwardsStepMs) return 0;
        const std::uint64_t scaled = std::uint64_t{elapsedMs} * static_cast<std::uint32_t>(rate()) + m_remainder;
        m_remainder = static_cast<std::uint32_t>(scaled % 1000);
        m_due += scaled / 1000;
        if (Track* t = trackFor(m_stream, rate(), channels())) fillTo(*t, now, m_due);
        return m_due > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(m_due);
    }

    void submit(const std::int16_t* samples, std::uint32_t frames) override {
        m_due = frames >= m_due ? 0 : m_due - frames;
        m_played += frames;
        if (Track* t = trackFor(m_stream, rate(), channels())) append(*t, samples, frames);
        if (!s_capture) return;
        std::vector<std::int16_t>& out = m_stream == Stream::Mixer ? s_capturedMixer : s_capturedMusic;
        const std::size_t limit = std::size_t{kCaptureLimitSeconds} * static_cast<std::size_t>(rate() * channels());
        const std::size_t count = std::size_t{frames} * static_cast<std::size_t>(channels());
        if (samples == nullptr || out.size() + count > limit) return;
        out.insert(out.end(), samples, samples + count);
    }

    std::uint64_t framesPlayed() override { return m_played; }

    void setPaused(bool paused) override {
        if (paused && !m_paused) framesWanted();   // time up to the pause still counts
        m_paused = paused;
        // The paused time is silence in a recording, filled in once the output goes on.
        m_lastTickMs = EngineCore::tickMs();       // time spent paused is not heard
    }

    bool isDevice() const override { return false; }

private:
    Stream m_stream;
    std::uint32_t m_lastTickMs;
    std::uint32_t m_remainder = 0;
    std::uint64_t m_due = 0;
    std::uint64_t m_played = 0;
    bool m_paused = false;
};

// An SDL audio device fed through its queue. SDL converts our format to the hardware's.
class DeviceSink final : public AudioSink {
public:
    DeviceSink(std::int32_t rate, std::int32_t channels, SDL_AudioDeviceID device, std::uint32_t aheadMs)
        : AudioSink(rate, channels),
          m_device(device),
          m_aheadFrames(static_cast<std::uint32_t>(std::uint64_t{aheadMs} * static_cast<std::uint32_t>(rate) / 1000)) {}

    ~DeviceSink() override {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::uint32_t framesWanted() override {
        if (m_paused) return 0;
        const std::uint32_t queued = queuedFrames();
        return queued >= m_aheadFrames ? 0 : m_aheadFrames - queued;
    }

    void submit(const std::int16_t* samples, std::uint32_t frames) override {
        if (samples == nullptr || frames == 0) return;
        const std::uint32_t bytes = frames * bytesPerFrame();
        if (SDL_QueueAudio(m_device, samples, bytes) == 0) m_submitted += frames;
    }

    std::uint64_t framesPlayed() override {
        const std::uint64_t queued = queuedFrames();
        return m_submitted > queued ? m_submitted - queued : 0;
    }

    void setPaused(bool paused) override {
        m_paused = paused;
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
    }

    bool isDevice() const override { return true; }

private:
    std::uint32_t bytesPerFrame() const { return 2u * static_cast<std::uint32_t>(channels()); }
    std::uint32_t queuedFrames() const { return SDL_GetQueuedAudioSize(m_device) / bytesPerFrame(); }

    SDL_AudioDeviceID m_device;
    std::uint32_t m_aheadFrames;
    std::uint64_t m_submitted = 0;
    bool m_paused = false;
};

// ALSA writes its complaints (eight lines when the machine has no sound card) straight to the
// terminal from inside SDL's device search. Its error handler is taken over with one that says
// nothing; SDL still reports the failure, and the program says it once in its own words.
// libasound is looked up at run time, as SDL does: a machine without it has nothing to quieten.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
    static bool s_done = false;
    if (s_done) return;
    s_done = true;
    // Kept loaded for the process, so that SDL's own load of it finds the handler in place.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
}

AudioSink* openDevice(std::int32_t rate, std::int32_t channels, std::uint32_t aheadMs) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 512;
    want.callback = nullptr;   // fed through SDL_QueueAudio
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    AudioSink* sink = new (std::nothrow) DeviceSink(rate, channels, device, aheadMs);
    if (sink == nullptr) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return sink;
}

}  // namespace

AudioSink* AudioSink::open(Stream stream, std::int32_t rate, std::int32_t channels, std::uint32_t aheadMs) {
    if (s_useDevice)
        if (AudioSink* device = openDevice(rate, channels, aheadMs)) return device;
    return new (std::nothrow) NullSink(stream, rate, channels);
}

namespace AudioOutput {

void useNull() { s_useDevice = false; }

bool useDevice() {
    quietenAlsa();
    // One device opened and closed again: the outputs open their own as they are needed.
    AudioSink* probe = openDevice(kProbeRate, kProbeChannels, 0);
    s_useDevice = probe != nullptr;
    delete probe;
    return s_useDevice;
}

bool usesDevice() { return s_useDevice; }

void endFrame() {
    AudioMixer::update();
    Platform::pumpDevices();
}

void setCapture(bool on) {
    s_capture = on;
    s_capturedMixer.clear();
    s_capturedMusic.clear();
}

const std::vector<std::int16_t>& capturedMixer() { return s_capturedMixer; }
const std::vector<std::int16_t>& capturedMusic() { return s_capturedMusic; }

void startRecording(std::uint32_t limitSeconds) {
    s_recorder = Recorder{};
    s_recorder.on = true;
    s_recorder.startMs = EngineCore::tickMs();
    s_recorder.limitSeconds = limitSeconds;
}

void stopRecording(std::uint64_t durationMs) {
    if (s_recorder.mixer.recording.rate == 0) {
        s_recorder.mixer.recording.rate = AudioMixer::format().sampleRate;
        s_recorder.mixer.recording.channels = AudioMixer::format().channels;
    }
    if (s_recorder.music.recording.rate == 0) {
        s_recorder.music.recording.rate = kDefaultMusicRate;
        s_recorder.music.recording.channels = kDefaultMusicChannels;
    }
    for (Track* t : {&s_recorder.mixer, &s_recorder.music}) {
        std::uint64_t frames = durationMs * static_cast<std::uint32_t>(t->recording.rate) / 1000;
        if (frames > limitFrames(*t)) {
            s_recorder.cut = true;
            frames = limitFrames(*t);
        }
        t->recording.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(t->recording.channels), 0);
    }
    s_recorder.on = false;
}

bool recordingCut() { return s_recorder.cut; }
void clearRecording() { s_recorder = Recorder{}; }
const Recording& recordedMixer() { return s_recorder.mixer.recording; }
const Recording& recordedMusic() { return s_recorder.music.recording; }

}  // namespace AudioOutput
