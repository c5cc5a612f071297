// The characters' voice lines: who speaks (pitch, size, breath) and, per kind of line, the
// calls, sighs and shouts they can make. A character's variants take different lines, so no
// two of its variants share their vowels or their melody.
#include "tools/sampledata/SampleSounds.h"

#include <cstdio>

#include "tools/sampledata/FormantVoice.h"
#include "tools/sampledata/Synth.h"

namespace {

using namespace synth;

inline constexpr int kCategories = 6;   // 1-2 cheers, 3-4 sighs, 5 the special shot, 6 the smash

struct Character {
    const char* name;            // as the voice file names spell it
    Speaker speaker;
    int variants[kCategories];   // how many lines of each category the game picks from
    double pace;                 // line lengths are scaled by this: above 1 slower
};

// Each its own base pitch, far enough from the next that the six are told apart by ear.
const Character kCharacters[] = {
    {"Irish", {.basePitchHz = 165.0, .formantScale = 1.0, .breathiness = 0.05, .tension = 0.5, .seed = 101}, {3, 3, 2, 1, 2, 3}, 1.0},
    {"Cowgirl", {.basePitchHz = 233.0, .formantScale = 1.12, .breathiness = 0.08, .tension = 0.55, .seed = 202}, {3, 3, 1, 1, 2, 1}, 0.95},
    {"Foxy", {.basePitchHz = 277.0, .formantScale = 1.16, .breathiness = 0.16, .tension = 0.4, .seed = 303}, {5, 4, 2, 3, 2, 2}, 1.06},
    {"BunnyGirl", {.basePitchHz = 392.0, .formantScale = 1.24, .breathiness = 0.1, .tension = 0.6, .seed = 404}, {3, 2, 2, 1, 1, 3}, 0.9},
    {"Brazilian", {.basePitchHz = 196.0, .formantScale = 1.04, .breathiness = 0.04, .tension = 0.65, .seed = 505}, {5, 4, 2, 2, 1, 2}, 0.96},
    {"Japanese", {.basePitchHz = 330.0, .formantScale = 1.2, .breathiness = 0.06, .tension = 0.7, .seed = 606}, {4, 4, 1, 2, 4, 3}, 0.92},
};

// The lines of each category. Pitch contours are multiples of the speaker's base pitch and are
// centred on it (as far above at one end as below at the other), so a speaker stays in their
// own register whatever the line.
const VoiceLine kCheers1[] = {
    // "ya-hoo!"
    {.seconds = 0.7, .syllables = {{Onset::GlideY, 'a', 0.4}, {Onset::Breath, 'u', 0.6}}, .syllableCount = 2,
     .pitch = {{0.0, 0.86}, {0.4, 0.95}, {0.5, 1.04}, {1.0, 1.16}}, .loudness = {{0.0, 0.8}, {0.4, 0.9}, {0.5, 0.8}, {0.85, 1.0}, {1.0, 0.6}},
     .breathiness = 0.05, .vibratoDepth = 0.01, .effort = 0.3},
    // "yeah!"
    {.seconds = 0.55, .syllables = {{Onset::GlideY, 'e', 0.6}, {Onset::None, 'A', 0.4}}, .syllableCount = 2,
     .pitch = {{0.0, 0.85}, {1.0, 1.18}}, .loudness = {{0.0, 0.9}, {0.8, 1.0}, {1.0, 0.5}}, .effort = 0.35},
    // "woo-hoo!"
    {.seconds = 0.75, .syllables = {{Onset::GlideW, 'u', 0.45}, {Onset::Breath, 'u', 0.55}}, .syllableCount = 2,
     .pitch = {{0.0, 0.9}, {0.45, 0.98}, {0.55, 1.02}, {1.0, 1.14}}, .loudness = {{0.0, 0.9}, {0.45, 0.9}, {0.8, 1.0}, {1.0, 0.6}},
     .vibratoDepth = 0.015, .effort = 0.3},
    // "yay!"
    {.seconds = 0.6, .syllables = {{Onset::GlideY, 'e', 0.65}, {Onset::None, 'i', 0.35}}, .syllableCount = 2,
     .pitch = {{0.0, 0.87}, {0.7, 1.08}, {1.0, 1.17}}, .loudness = {{0.0, 0.9}, {0.7, 1.0}, {1.0, 0.5}}, .effort = 0.4},
    // "hah-hah!"
    {.seconds = 0.6, .syllables = {{Onset::Breath, 'a', 0.5}, {Onset::Breath, 'a', 0.5}}, .syllableCount = 2,
     .pitch = {{0.0, 0.9}, {0.45, 0.97}, {0.5, 1.05}, {1.0, 1.12}}, .loudness = {{0.0, 1.0}, {0.42, 0.9}, {0.5, 0.3}, {0.56, 1.0}, {1.0, 0.6}},
     .breathiness = 0.1, .effort = 0.2},
};

const VoiceLine kCheers2[] = {
    // "yes!"
    {.seconds = 0.55, .syllables = {{Onset::GlideY, 'e', 1.0}}, .syllableCount = 1, .coda = Coda::Hiss,
     .pitch = {{0.0, 0.84}, {0.65, 1.15}}, .loudness = {{0.0, 0.9}, {0.6, 1.0}, {1.0, 0.8}}, .effort = 0.4},
    // "nice!"
    {.seconds = 0.6, .syllables = {{Onset::Nasal, 'a', 0.55}, {Onset::None, 'i', 0.45}}, .syllableCount = 2, .coda = Coda::Hiss,
     .pitch = {{0.0, 0.85}, {0.65, 1.15}}, .loudness = {{0.0, 0.8}, {0.6, 1.0}, {1.0, 0.8}}, .effort = 0.3},
    // "go!"
    {.seconds = 0.5, .syllables = {{Onset::StopK, 'o', 0.7}, {Onset::None, 'u', 0.3}}, .syllableCount = 2,
     .pitch = {{0.0, 0.85}, {0.5, 1.0}, {1.0, 1.17}}, .loudness = {{0.0, 1.0}, {0.8, 1.0}, {1.0, 0.5}}, .effort = 0.5},
    // "wow!"
    {.seconds = 0.6, .syllables = {{Onset::GlideW, 'a', 0.6}, {Onset::None, 'u', 0.4}}, .syllableCount = 2,
     .pitch = {{0.0, 0.86}, {0.6, 1.1}, {1.0, 1.16}}, .loudness = {{0.0, 0.8}, {0.6, 1.0}, {1.0, 0.5}}, .vibratoDepth = 0.01, .effort = 0.3},
};

const VoiceLine kSighs3[] = {
    // "aww..."
    {.seconds = 0.85, .syllables = {{Onset::None, 'o', 1.0}}, .syllableCount = 1, .coda = Coda::Breath,
     .pitch = {{0.0, 1.15}, {1.0, 0.84}}, .loudness = {{0.0, 0.9}, {0.2, 1.0}, {1.0, 0.5}}, .breathiness = 0.35, .effort = -0.3},
    // "oh no..."
    {.seconds = 0.9, .syllables = {{Onset::None, 'o', 0.45}, {Onset::Nasal, 'o', 0.55}}, .syllableCount = 2,
     .pitch = {{0.0, 1.14}, {0.45, 1.02}, {0.55, 1.0}, {1.0, 0.85}}, .loudness = {{0.0, 1.0}, {0.45, 0.8}, {0.6, 0.9}, {1.0, 0.5}},
     .breathiness = 0.3, .effort = -0.2},
};

const VoiceLine kSighs4[] = {
    // "haaah..."
    {.seconds = 0.9, .syllables = {{Onset::Breath, 'a', 1.0}}, .syllableCount = 1, .coda = Coda::Breath,
     .pitch = {{0.0, 1.16}, {1.0, 0.85}}, .loudness = {{0.0, 1.0}, {1.0, 0.5}}, .breathiness = 0.4, .effort = -0.4},
    // "uh-oh"
    {.seconds = 0.7, .syllables = {{Onset::None, '@', 0.4}, {Onset::None, 'o', 0.6}}, .syllableCount = 2,
     .pitch = {{0.0, 1.12}, {0.38, 1.1}, {0.42, 0.98}, {1.0, 0.86}}, .loudness = {{0.0, 1.0}, {0.36, 0.9}, {0.4, 0.1}, {0.46, 1.0}, {1.0, 0.5}},
     .breathiness = 0.25, .effort = -0.1},
    // "no-o..."
    {.seconds = 0.85, .syllables = {{Onset::Nasal, 'o', 0.6}, {Onset::None, 'u', 0.4}}, .syllableCount = 2,
     .pitch = {{0.0, 1.15}, {0.35, 1.05}, {1.0, 0.85}}, .loudness = {{0.0, 0.9}, {0.3, 1.0}, {1.0, 0.5}}, .breathiness = 0.3, .effort = -0.3},
};

const VoiceLine kBattleCries5[] = {
    // "hi-yaaah!"
    {.seconds = 1.4, .syllables = {{Onset::Breath, 'i', 0.18}, {Onset::GlideY, 'a', 0.82}}, .syllableCount = 2,
     .pitch = {{0.0, 0.9}, {0.18, 0.97}, {0.3, 1.08}, {0.8, 1.04}, {1.0, 0.9}}, .loudness = {{0.0, 0.7}, {0.2, 0.8}, {0.3, 1.0}, {0.85, 0.95}, {1.0, 0.5}},
     .vibratoDepth = 0.025, .effort = 0.6},
    // "taaaah!"
    {.seconds = 1.3, .syllables = {{Onset::StopT, 'a', 1.0}}, .syllableCount = 1,
     .pitch = {{0.0, 0.92}, {0.15, 1.06}, {0.85, 1.03}, {1.0, 0.88}}, .loudness = {{0.0, 1.0}, {0.85, 0.95}, {1.0, 0.5}}, .vibratoDepth = 0.03, .effort = 0.7},
    // "ey-yaaah!"
    {.seconds = 1.5, .syllables = {{Onset::None, 'e', 0.25}, {Onset::GlideY, 'a', 0.75}}, .syllableCount = 2,
     .pitch = {{0.0, 0.95}, {0.25, 1.0}, {0.35, 1.08}, {0.9, 1.02}, {1.0, 0.9}}, .loudness = {{0.0, 0.8}, {0.25, 0.8}, {0.35, 1.0}, {0.9, 0.9}, {1.0, 0.5}},
     .vibratoDepth = 0.02, .effort = 0.5},
    // "ooh-rah!"
    {.seconds = 1.35, .syllables = {{Onset::None, 'u', 0.3}, {Onset::Breath, 'a', 0.7}}, .syllableCount = 2,
     .pitch = {{0.0, 0.9}, {0.3, 0.97}, {0.4, 1.08}, {1.0, 0.94}}, .loudness = {{0.0, 0.7}, {0.3, 0.8}, {0.4, 1.0}, {1.0, 0.6}},
     .vibratoDepth = 0.02, .effort = 0.6},
};

const VoiceLine kShouts6[] = {
    // "ha!"
    {.seconds = 0.28, .syllables = {{Onset::Breath, 'a', 1.0}}, .syllableCount = 1,
     .pitch = {{0.0, 1.08}, {1.0, 0.93}}, .loudness = {{0.0, 1.0}, {0.7, 0.9}, {1.0, 0.3}}, .effort = 0.7},
    // "tah!"
    {.seconds = 0.3, .syllables = {{Onset::StopT, 'A', 1.0}}, .syllableCount = 1,
     .pitch = {{0.0, 1.1}, {1.0, 0.92}}, .loudness = {{0.0, 1.0}, {0.7, 0.9}, {1.0, 0.3}}, .effort = 0.8},
    // "hup!"
    {.seconds = 0.26, .syllables = {{Onset::Breath, '@', 1.0}}, .syllableCount = 1,
     .pitch = {{0.0, 1.06}, {1.0, 0.95}}, .loudness = {{0.0, 1.0}, {0.75, 1.0}, {1.0, 0.2}}, .effort = 0.6},
};

struct LineSet {
    const VoiceLine* lines;
    int count;
};

template <int N>
constexpr LineSet linesOf(const VoiceLine (&lines)[N]) {
    return {lines, N};
}

const LineSet kLines[kCategories] = {linesOf(kCheers1), linesOf(kCheers2), linesOf(kSighs3),
                                     linesOf(kSighs4), linesOf(kBattleCries5), linesOf(kShouts6)};

}  // namespace

std::vector<SampleSound> characterVoices() {
    std::vector<SampleSound> sounds;
    int index = 0;
    for (const Character& who : kCharacters) {
        for (int category = 1; category <= kCategories; ++category) {
            const LineSet& set = kLines[category - 1];
            for (int variant = 0; variant < who.variants[category - 1]; ++variant) {
                // Characters start at different lines, so the same variant letter of two
                // characters says different things too.
                VoiceLine line = set.lines[(variant + index) % set.count];
                line.seconds *= who.pace;
                Speaker speaker = who.speaker;
                speaker.seed = who.speaker.seed * 64u + static_cast<std::uint32_t>(category * 8 + variant);
                char name[48];
                std::snprintf(name, sizeof name, "%s%02d%c.wav", who.name, category, 'a' + variant);
                sounds.push_back({name, SoundArchive::Data, finish(speak(speaker, line))});
            }
        }
        ++index;
    }
    return sounds;
}
