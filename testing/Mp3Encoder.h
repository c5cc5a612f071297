#pragma once

#include <cstdint>
#include <vector>

// Encodes signed 16-bit PCM (frames x channels interleaved, 1 or 2 channels) as a constant
// bit-rate MP3 with libmp3lame: the music of the sample data and the fixtures of the tests.
// The first frame carries the encoder's delay and padding, so a decoder that honours it gives
// back exactly the frames put in; that frame must have room for it, which at 22050 Hz takes
// at least 56 kbps (below that the file has no such frame). Returns false when the encoder
// refuses the settings.
bool encodeMp3(const std::vector<std::int16_t>& samples, std::int32_t channels, std::int32_t rate,
               std::int32_t kbps, std::vector<unsigned char>& out);
