#pragma once

#include <cstdint>
#include <vector>

// The two speaker pictures the application shows after a mute toggle ("speakeron.tga" and
// "speakeroff.tga"), drawn in code: a small loudspeaker with sound waves, or crossed out.
// Returns a 32-bit TGA file.
std::vector<std::uint8_t> speakerIconTga(bool on);
