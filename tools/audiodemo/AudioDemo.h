#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AudioDemoReport {
    bool wavStarted = false;
    bool mp3Started = false;
    std::uint32_t wavMs = 0;             // engine ms from the start until the WAV had ended
    std::uint32_t mp3Ms = 0;             // the same for the music, until the player closed
    std::size_t mixerSamplesHeard = 0;   // what the null outputs consumed (0 on a device)
    std::size_t musicSamplesHeard = 0;
};

inline constexpr std::uint32_t kDemoWavMs = 300;
inline constexpr std::uint32_t kDemoMp3Ms = 1000;

// Writes "demo.wav" (a 300 ms tone) and "demo.mp3" (a 1 s tone) into folder (made when
// missing), makes it the data folder, and plays the WAV through a SoundBank and the MP3 through
// an Mp3Player, with the engine's frame loop driving both until they have ended. Headless the outputs are null
// and the clock virtual (20 ms a frame); with useDevice the sound card and real time.
// Returns false when either fails to start or is still playing after 10 s.
bool runAudioDemo(const std::string& folder, bool useDevice, AudioDemoReport& report);
