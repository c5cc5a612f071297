#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which archive of the sample data a sound is stored in.
enum class SoundArchive : std::uint8_t {
    Data,      // "data_320.cfl": mounted from the start
    Screens,   // "orloscreens.cfl": the device pages' own files
};

// One WAV file of the sample data: its name inside the archive and its samples, mono at
// synth::kSampleRate, peaks at -3 dBFS.
struct SampleSound {
    std::string fileName;
    SoundArchive archive = SoundArchive::Data;
    std::vector<std::int16_t> samples;
};

// The game's sound effects, in the order the game registers them, then the volume page's test
// sound "fx.wav". Every call makes the same samples.
std::vector<SampleSound> soundEffects();

// Every character voice line: "Irish01a.wav" and the rest, named with the characters' own
// capitals. Every call makes the same samples.
std::vector<SampleSound> characterVoices();
