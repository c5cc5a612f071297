/*
 * Turns the two recordings kept by AudioOutput into WAV files. writeAudioOut takes the effects and
 * then the music, has wavFileBytes build each file whole in memory, and hands it to SafeFile in
 * one call. The put helpers append bytes one at a time, lowest first, so the files come out the
 * same on a machine of either byte order.
 */
#include "app/AudioOut.h"

#include <cerrno>
#include <cstring>

#include "platform/SafeFile.h"

namespace {

void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

std::vector<unsigned char> wavFileBytes(const AudioOutput::Recording& recording) {
    constexpr std::uint32_t kHeaderBytes = 44;
    const auto channels = static_cast<std::uint32_t>(recording.channels);
    const auto rate = static_cast<std::uint32_t>(recording.rate);
    // The recording's limit keeps this far below the 4 GB a WAV file can say.
    const auto dataBytes = static_cast<std::uint32_t>(recording.samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(kHeaderBytes + dataBytes);
    putTag(out, "RIFF");
    // This size leaves out the eight bytes of the tag and of the size itself: 1000 samples make
    // 2000 data bytes, and 2036 is written here.
    put32(out, kHeaderBytes - 8 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);   // PCM
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // The cast keeps the bit pattern of a negative sample: -2 becomes 0xfffe and is stored as fe
    // ff.
    for (const std::int16_t s : recording.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool writeAudioOut(const std::string& prefix, std::string& error) {
    const struct {
        const char* suffix;
        const AudioOutput::Recording& recording;
    } files[] = {{"-effects.wav", AudioOutput::recordedMixer()}, {"-music.wav", AudioOutput::recordedMusic()}};
    for (const auto& f : files) {
        const std::string path = prefix + f.suffix;
        const std::vector<unsigned char> bytes = wavFileBytes(f.recording);
        if (!SafeFile::writeWhole(path, bytes.data(), bytes.size())) {
            error = "the sound of the run cannot be written to " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
