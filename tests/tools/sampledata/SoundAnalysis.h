#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the sample-data tests measure in a sound: the WAV header read by hand (so a wrong
// format is seen, not converted away), levels, and the pitch of a voice.

// A RIFF/WAVE file taken apart. valid is false when the header is not a plain PCM one with a
// "fmt " and a whole "data" chunk.
struct WavFile {
    bool valid = false;
    std::int32_t format = 0;   // 1: PCM
    std::int32_t channels = 0;
    std::int32_t rate = 0;
    std::int32_t bits = 0;
    std::vector<std::int16_t> samples;   // 16-bit files only
};
WavFile parseWav(const std::string& bytes);

// The names of a zip file's members as its central directory spells them. Empty when the
// bytes are not a zip file.
std::vector<std::string> zipMemberNames(const std::string& bytes);

double peakDbfs(const std::vector<std::int16_t>& s);
double rmsDbfs(const std::vector<std::int16_t>& s);
// The largest |sample| among the first (or, fromEnd, the last) count samples.
std::int32_t edgePeak(const std::vector<std::int16_t>& s, std::size_t count, bool fromEnd);
// Normalised correlation of two sounds over their common length at no offset: 1 for a copy at
// any gain, near 0 for unrelated sounds.
double similarity(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);

// The pitch of each voiced 40 ms frame (10 ms apart) among the loud ones, in Hz, in time order,
// by normalised autocorrelation (110-600 Hz). Frames quieter than a fifth of the loudest and
// frames with no clear period are left out.
std::vector<double> pitchTrack(const std::vector<std::int16_t>& s, std::int32_t rate);
double median(std::vector<double> values);   // 0 for none
