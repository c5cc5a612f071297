#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PCM RIFF/WAVE file: the sounds of the sample data and the fixtures of the
// tests. samples holds frames x channels interleaved values.
std::string wavBytes16(const std::vector<std::int16_t>& samples, std::int32_t channels, std::int32_t rate);
// Unsigned 8-bit samples, as many old sound effects are stored.
std::string wavBytes8(const std::vector<std::uint8_t>& samples, std::int32_t channels, std::int32_t rate);
