/*
 * Writes a 44-byte header and the sample bytes after it. Both public functions reduce their
 * samples to a byte string first, so the header is laid out in one place.
 */
#include "testing/WavWriter.h"

namespace {

void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

// Low half first: 0x12345678 comes out as 78 56 34 12.
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::string wav(const std::string& data, std::int32_t channels, std::int32_t rate, std::uint32_t bits) {
    const auto ch = static_cast<std::uint32_t>(channels);
    const auto r = static_cast<std::uint32_t>(rate);
    std::string out = "RIFF";
    // The size leaves out the first 8 bytes, hence 44 - 8 = 36 plus the data.
    put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);   // PCM
    put16(out, ch);
    put32(out, r);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    put32(out, r * ch * bits / 8);
    put16(out, ch * bits / 8);
    put16(out, bits);
    out += "data";
    put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

}  // namespace

std::string wavBytes16(const std::vector<std::int16_t>& samples, std::int32_t channels, std::int32_t rate) {
    std::string data;
    // The cast keeps the two's complement bits: -5 is stored as FB FF.
    for (std::int16_t s : samples) put16(data, static_cast<std::uint16_t>(s));
    return wav(data, channels, rate, 16);
}

std::string wavBytes8(const std::vector<std::uint8_t>& samples, std::int32_t channels, std::int32_t rate) {
    return wav(std::string(samples.begin(), samples.end()), channels, rate, 8);
}
