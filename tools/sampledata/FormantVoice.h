#pragma once

#include <cstdint>
#include <vector>

#include "tools/sampledata/Synth.h"

// A small formant synthesiser for the characters' voice lines and the crowd: a train of
// glottal pulses at a pitch that follows a contour, breath noise, a cascade of vowel
// resonators that glide from vowel to vowel, and a few consonant onsets. It makes calls,
// sighs and shouts, not words.
namespace synth {

// How a syllable starts. The vowel follows once the consonant has had its few milliseconds.
enum class Onset : std::uint8_t {
    None,     // the vowel at once
    Breath,   // "h": breath through the vowel's own resonances, voicing fading in
    StopK,    // "k"/"g": a short closure, then a burst around 2 kHz
    StopT,    // "t"/"d": closure, burst around 4 kHz
    StopP,    // "p"/"b": closure, a low burst
    GlideY,   // "y": the formants slide in from "ee"
    GlideW,   // "w": the formants slide in from "oo"
    Nasal,    // "n"/"m": a dull hum before the vowel opens
};

// How a voice line ends, after its last vowel.
enum class Coda : std::uint8_t { None, Hiss, Breath };

// Vowels by letter: 'a' as in father, 'e' bet, 'i' see, 'o' law, 'u' boot, 'A' cat, '@' the
// neutral vowel of "uh".
struct Syllable {
    Onset onset = Onset::None;
    char vowel = '@';
    double share = 1.0;   // fraction of the line's length
};

// One voice line: what is said, how long, and how it is said. Pitch is a multiple of the
// speaker's base pitch along the line; loudness 0..1 along it.
struct VoiceLine {
    double seconds = 0.6;
    Syllable syllables[4] = {};
    int syllableCount = 1;
    Coda coda = Coda::None;
    Curve pitch;
    Curve loudness;
    double breathiness = 0.1;    // breath noise beside the voicing, 0..1
    double vibratoDepth = 0.0;   // fraction of the pitch, at about 5.5 Hz
    double effort = 0.0;         // added to the speaker's tension: calls press, sighs relax
};

// Who speaks: the pitch and size of a voice.
struct Speaker {
    double basePitchHz = 200.0;
    double formantScale = 1.0;   // 1.0 an adult man's vocal tract; shorter tracts resonate higher
    double breathiness = 0.0;    // added to every line's own
    double tension = 0.5;        // 0 a soft, round pulse; 1 a pressed, bright one
    std::uint32_t seed = 1;      // the breath and the small irregularities of the pitch
};

// The line spoken by the speaker, unnormalised (finish() scales it).
std::vector<double> speak(const Speaker& speaker, const VoiceLine& line);

}  // namespace synth
