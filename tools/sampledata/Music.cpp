#include "tools/sampledata/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/Mp3Encoder.h"
#include "testing/ZipWriter.h"

namespace {

constexpr std::int32_t kRate = 22050;
constexpr std::int32_t kKbps = 64;   // the lowest rate whose first frame keeps the encoder's delay at 22050 Hz
constexpr double kPi = 3.14159265358979323846;

enum class Voice { Pulse, Triangle, Saw };

// One tune: a chord progression of four bars repeated, over which the melody runs its
// phrases A A B A. Chords are scale degrees (0 = the tonic) of the tune's scale.
struct Tune {
    const char* file;
    double bpm;
    std::int32_t bars;          // a multiple of 4; the length follows (bars x 4 beats)
    std::int32_t tonic;         // MIDI note of the tonic
    bool minor;
    std::int32_t chords[4];
    Voice lead;
    // Eighth-note rhythm of the melody, per bar of a phrase: 'x' starts a note, '-' holds it,
    // '.' rests. Phrase B uses the second pair.
    const char* rhythmA[2];
    const char* rhythmB[2];
    // Bass per bar in eighths: a digit is a chord tone (0 root, 1 third, 2 fifth, 3 octave).
    const char* bass;
    // Drums per bar in sixteenths: k kick, s snare, h hi-hat, o open hat, '.' nothing.
    const char* drums;
    std::uint32_t seed;         // the melody's walk
};

const Tune kTunes[] = {
    // The menus: calm and light.
    {"0.mp3", 100, 20, 60, false, {0, 5, 3, 4}, Voice::Triangle, {"x-x-x.x-", "x---x-x-"}, {"x.x.x-x-", "x-----.."},
     "0-2-3-2-", "k...h...s...h.h.", 11},
    // Title and matches: upbeat in A minor.
    {"1.mp3", 132, 24, 57, true, {0, 5, 2, 6}, Voice::Pulse, {"x.xxx.x-", "x-x-x---"}, {"xxx.x.x.", "x-x-x-.."},
     "0.0302.0", "k.h.s.h.k.khs.h.", 23},
    {"2.mp3", 120, 24, 53, false, {0, 4, 5, 3}, Voice::Saw, {"x--x--x-", "x-x-x---"}, {"x-xx-xx-", "x------."},
     "0--0-2-3", "k.h.shh.k.h.s.ho", 37},
    {"3.mp3", 144, 28, 52, true, {0, 3, 6, 2}, Voice::Pulse, {"xxxxx-x-", "xx-xx-x-"}, {"x-x-xxxx", "x---x-.."},
     "00200230", "k.hhs.hhk.hks.hh", 41},
    {"4.mp3", 110, 20, 62, false, {0, 3, 4, 4}, Voice::Triangle, {"x.x-.xx-", "x--.x.x-"}, {"x-.xx-.x", "x---x---"},
     ".0.02.03", "k..hs..hk.k.s.hh", 53},
};

// A small fixed generator, so that every build writes the same tunes.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

double frequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// The scale's semitone for a degree (any integer: octaves wrap).
std::int32_t semitone(const Tune& tune, std::int32_t degree) {
    static const std::int32_t major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const std::int32_t minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const std::int32_t octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const std::int32_t step = degree - octave * 7;
    const std::int32_t* scale = tune.minor ? minor : major;   // a pointer: see rhythmsOf
    return octave * 12 + scale[step];
}

// Mixes into a circular buffer: what rings past the end continues at the start, so the tune
// loops without a click.
class Mixer {
public:
    explicit Mixer(std::size_t frames) : m_buffer(frames, 0.0f) {}
    void add(std::size_t at, float value) { m_buffer[at % m_buffer.size()] += value; }
    std::vector<float>& buffer() { return m_buffer; }

private:
    std::vector<float> m_buffer;
};

float oscillator(Voice voice, double phase) {
    const double p = phase - std::floor(phase);
    switch (voice) {
        case Voice::Pulse: return p < 0.3 ? 0.8f : -0.8f;
        case Voice::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Voice::Saw: return static_cast<float>(2.0 * p - 1.0) * 0.7f;
    }
    return 0.0f;
}

void note(Mixer& mix, std::size_t start, std::size_t frames, double midi, Voice voice, float volume, bool vibrato) {
    const double f = frequency(midi);
    double phase = 0.0, low = 0.0;
    const std::size_t release = kRate / 20;
    for (std::size_t i = 0; i < frames + release; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = vibrato && t > 0.15 ? 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) : 1.0;
        phase += f * wobble / kRate;
        const double attack = std::fmin(t / 0.008, 1.0);
        const double decay = 0.55 + 0.45 * std::exp(-t * 6.0);
        const double tail = i < frames ? 1.0 : 1.0 - static_cast<double>(i - frames) / static_cast<double>(release);
        // A one-pole low-pass takes the edge off the raw waveforms.
        low += (oscillator(voice, phase) - low) * 0.35;
        mix.add(start + i, static_cast<float>(low * attack * decay * tail) * volume);
    }
}

void kick(Mixer& mix, std::size_t start, float volume) {
    double phase = 0.0;
    for (std::size_t i = 0; i < kRate / 5; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += (45.0 + 90.0 * std::exp(-t * 30.0)) / kRate;
        mix.add(start + i, static_cast<float>(std::sin(2.0 * kPi * phase) * std::exp(-t * 14.0)) * volume);
    }
}

void noiseHit(Mixer& mix, Lcg& noise, std::size_t start, double seconds, double decayRate, double tone, float volume) {
    double previous = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double white = static_cast<double>(noise.next() & 0xFFFF) / 32768.0 - 1.0;
        const double bright = white - previous;   // a first difference: the hiss of cymbals
        previous = white;
        const double body = tone > 0.0 ? 0.5 * std::sin(2.0 * kPi * tone * t) + 0.6 * white : bright;
        mix.add(start + i, static_cast<float>(body * std::exp(-t * decayRate)) * volume);
    }
}

// The rhythms of phrase A (0) or B (1), chosen as a pointer: GCC 12 with the sanitizers
// indexes "(cond ? array : array)[i]" wrongly (every i of the second array read element 1).
const char* const* rhythmsOf(const Tune& tune, int phrase) { return phrase == 0 ? tune.rhythmA : tune.rhythmB; }

std::vector<std::int16_t> render(const Tune& tune) {
    const std::size_t beat = static_cast<std::size_t>(std::lround(kRate * 60.0 / tune.bpm));
    const std::size_t eighth = beat / 2, sixteenth = beat / 4;
    const std::size_t bar = beat * 4;
    const std::size_t total = bar * static_cast<std::size_t>(tune.bars);
    Mixer mix(total);
    Lcg walk{tune.seed}, noise{tune.seed * 7u + 1u};

    // Two phrases of melody, each four bars: A and B, as degrees, made once and repeated.
    std::vector<std::int32_t> phraseNotes[2];
    for (int phrase = 0; phrase < 2; ++phrase) {
        std::int32_t degree = 4 + static_cast<std::int32_t>(walk.next() % 3);
        const char* const* rhythms = rhythmsOf(tune, phrase);
        for (int b = 0; b < 4; ++b) {
            const char* rhythm = rhythms[b % 2];
            for (int e = 0; e < 8; ++e) {
                if (rhythm[e] != 'x') continue;
                const std::int32_t chord = tune.chords[b];
                if (e % 4 == 0) {
                    // Strong beats land on a tone of the bar's chord near where the line is.
                    const std::int32_t tones[3] = {chord, chord + 2, chord + 4};
                    std::int32_t best = tones[0] + 7;
                    for (std::int32_t t : tones)
                        for (std::int32_t o : {0, 7, 14})
                            if (std::abs(t + o - degree) < std::abs(best - degree)) best = t + o;
                    degree = best;
                } else {
                    const std::int32_t steps[5] = {-2, -1, 1, 1, 2};
                    degree += steps[walk.next() % 5];
                }
                degree = std::clamp(degree, 2, 12);
                phraseNotes[phrase].push_back(degree);
            }
        }
    }

    const int order[4] = {0, 0, 1, 0};
    for (std::int32_t b = 0; b < tune.bars; ++b) {
        const std::size_t at = bar * static_cast<std::size_t>(b);
        const int section = (b / 4) % 4;
        const int phrase = order[section];
        const std::int32_t chord = tune.chords[b % 4];
        const std::int32_t chordRoot = tune.tonic - 12 + semitone(tune, chord);

        // Melody: count the notes of the phrase before this bar to find where it stands.
        const char* const* rhythms = rhythmsOf(tune, phrase);
        std::size_t index = 0;
        for (int pb = 0; pb < b % 4; ++pb)
            for (int e = 0; e < 8; ++e) index += rhythms[pb % 2][e] == 'x' ? 1u : 0u;
        const char* rhythm = rhythms[(b % 4) % 2];
        for (int e = 0; e < 8; ++e) {
            if (rhythm[e] != 'x') continue;
            int length = 1;
            while (e + length < 8 && rhythm[e + length] == '-') ++length;
            std::int32_t degree = phraseNotes[phrase][index++];
            // The last bar of the tune comes home to the tonic, ready for the loop.
            if (b == tune.bars - 1 && e >= 4) degree = 7;
            note(mix, at + eighth * static_cast<std::size_t>(e), eighth * static_cast<std::size_t>(length) - eighth / 4,
                 tune.tonic + semitone(tune, degree), tune.lead, 0.22f, true);
        }
        // A quiet chord held through the bar fills the middle.
        for (std::int32_t k : {0, 2, 4})
            note(mix, at, bar - eighth, tune.tonic + semitone(tune, chord + k) - 12, Voice::Triangle, 0.045f, false);
        // Bass.
        for (int e = 0; e < 8; ++e) {
            const char c = tune.bass[e];
            if (c < '0' || c > '3') continue;
            int length = 1;
            while (e + length < 8 && tune.bass[e + length] == '-') ++length;
            const std::int32_t offsets[4] = {0, semitone(tune, chord + 2) - semitone(tune, chord),
                                             semitone(tune, chord + 4) - semitone(tune, chord), 12};
            note(mix, at + eighth * static_cast<std::size_t>(e), eighth * static_cast<std::size_t>(length) - eighth / 5,
                 chordRoot - 12 + offsets[c - '0'], Voice::Saw, 0.30f, false);
        }
        // Drums, with a snare fill closing every eighth bar.
        const bool fill = b % 8 == 7;
        for (int s = 0; s < 16; ++s) {
            const std::size_t t = at + sixteenth * static_cast<std::size_t>(s);
            const char d = fill && s >= 12 ? 's' : tune.drums[s];
            if (d == 'k') kick(mix, t, 0.55f);
            if (d == 's') noiseHit(mix, noise, t, 0.18, 18.0, 190.0, fill && s >= 12 ? 0.16f : 0.22f);
            if (d == 'h') noiseHit(mix, noise, t, 0.05, 70.0, 0.0, 0.10f);
            if (d == 'o') noiseHit(mix, noise, t, 0.20, 14.0, 0.0, 0.09f);
        }
    }

    // Scaled to a peak of about -2 dB, with a gentle curve for anything above.
    float peak = 1e-6f;
    for (float v : mix.buffer()) peak = std::fmax(peak, std::fabs(v));
    std::vector<std::int16_t> pcm(total);
    for (std::size_t i = 0; i < total; ++i) {
        const double v = std::tanh(1.2 * mix.buffer()[i] / peak) / std::tanh(1.2);
        pcm[i] = static_cast<std::int16_t>(std::lround(v * 0.8 * 32767.0));
    }
    return pcm;
}

}  // namespace

bool addMusic(ZipWriter& archive) {
    for (const Tune& tune : kTunes) {
        std::vector<unsigned char> mp3;
        if (!encodeMp3(render(tune), 1, kRate, kKbps, mp3)) {
            std::fprintf(stderr, "rallux-sampledata: the MP3 encoder refused %s\n", tune.file);
            return false;
        }
        // MPEG data does not deflate.
        archive.addMember(tune.file, mp3.data(), mp3.size(), ZipWriter::Method::Store);
    }
    return true;
}
