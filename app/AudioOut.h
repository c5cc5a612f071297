#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"

// --audio-out: a headless run's sound written as two WAV files, so that it can be heard.

// The longest stretch recorded: a longer run keeps its first minutes, and says so.
inline constexpr std::uint32_t kAudioOutLimitSeconds = 5 * 60;

// The bytes of a 16-bit PCM WAV file holding recording.
std::vector<unsigned char> wavFileBytes(const AudioOutput::Recording& recording);

// Writes prefix-effects.wav (the mixer) and prefix-music.wav (the decoded music) from the
// finished recording, each whole or not at all. Returns false with a one-line message in error
// at the first file that cannot be written.
bool writeAudioOut(const std::string& prefix, std::string& error);
