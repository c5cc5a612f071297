#include "platform/AudioSample.h"

#include <SDL.h>

#include <cstring>

#include "platform/AudioMixer.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

namespace {

// Sound effects are short; anything larger is not one of ours and is refused before SDL sees it.
constexpr std::int64_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

// The whole file in a block from heapNewArray, or null when it is missing, empty, too large,
// cannot be read or finds no room.
unsigned char* readWhole(const char* fileName, std::size_t& sizeBytes) {
    FileStream* stream = FileStream::open(fileName, "rb", kSourceAny);
    if (stream == nullptr) return nullptr;
    bool ok = stream->seek(0, 2);
    const std::int64_t size = ok ? stream->tell() : -1;
    ok = ok && size > 0 && size <= kMaxFileBytes && stream->seek(0, 0);
    unsigned char* bytes = ok ? heapNewArray<unsigned char>(static_cast<std::size_t>(size)) : nullptr;
    if (bytes != nullptr && stream->read(bytes, 1, static_cast<std::size_t>(size)) != static_cast<std::size_t>(size)) {
        heapDeleteArray(bytes);
        bytes = nullptr;
    }
    FileStream::close(stream);
    sizeBytes = bytes != nullptr ? static_cast<std::size_t>(size) : 0;
    return bytes;
}

// True when the bytes are a RIFF/WAVE file whose chunks all fit in it. SDL reserves what a
// chunk declares before it reads, so a header of a few bytes could cost gigabytes.
bool chunksFit(const unsigned char* bytes, std::size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    std::size_t at = 12;
    while (size - at >= 8) {
        const unsigned char* p = bytes + at + 4;
        const std::uint64_t length = std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 | std::uint64_t{p[2]} << 16 |
                                     std::uint64_t{p[3]} << 24;
        if (length > size - at - 8) return false;
        at += 8 + static_cast<std::size_t>(length);
        if (at < size && (length & 1) != 0) ++at;   // chunks start on even offsets
    }
    return true;
}

}  // namespace

AudioSample::~AudioSample() {
    AudioMixer::stopSample(this);
    heapDeleteArray(m_samples);
}

AudioSample* AudioSample::loadWav(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    std::size_t fileBytes = 0;
    unsigned char* bytes = readWhole(fileName, fileBytes);
    if (bytes == nullptr) return nullptr;
    if (!chunksFit(bytes, fileBytes)) {
        heapDeleteArray(bytes);
        return nullptr;
    }

    // SDL decodes into its own buffer, so the file's bytes can go as soon as it is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(fileBytes));
    SDL_AudioSpec wavFormat{};
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    const bool decoded = rw != nullptr && SDL_LoadWAV_RW(rw, 1, &wavFormat, &wav, &wavBytes) != nullptr;
    heapDeleteArray(bytes);
    if (!decoded) return nullptr;

    const AudioFormat target = AudioMixer::format();
    AudioSample* sample = nullptr;
    SDL_AudioCVT cvt{};
    const bool sane = wavFormat.freq >= kMinRate && wavFormat.freq <= kMaxRate && wavFormat.channels >= 1 && wavBytes > 0;
    if (sane && SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(target.channels), target.sampleRate) >= 0) {
        // SDL converts in place in a buffer len_mult times the input.
        const std::uint64_t room = std::uint64_t{wavBytes} * static_cast<std::uint32_t>(cvt.len_mult);
        cvt.len = static_cast<int>(wavBytes);
        cvt.buf = room <= INT32_MAX ? heapNewArray<Uint8>(static_cast<std::size_t>(room)) : nullptr;
        if (cvt.buf != nullptr) {
            std::memcpy(cvt.buf, wav, wavBytes);
            const std::size_t frameBytes = 2u * static_cast<std::size_t>(target.channels);
            if (SDL_ConvertAudio(&cvt) == 0 && static_cast<std::size_t>(cvt.len_cvt) >= frameBytes) {
                const std::size_t frames = static_cast<std::size_t>(cvt.len_cvt) / frameBytes;
                sample = new (std::nothrow) AudioSample();
                if (sample != nullptr) {
                    sample->m_samples = heapNewArray<std::int16_t>(frames * static_cast<std::size_t>(target.channels));
                    if (sample->m_samples == nullptr) {
                        heapDelete(sample);
                        sample = nullptr;
                    } else {
                        std::memcpy(sample->m_samples, cvt.buf, frames * frameBytes);
                        sample->m_frames = static_cast<std::int32_t>(frames);
                        sample->m_rate = target.sampleRate;
                        sample->m_channels = target.channels;
                    }
                }
            }
            heapDeleteArray(cvt.buf);
        }
    }
    SDL_FreeWAV(wav);
    return sample;
}
