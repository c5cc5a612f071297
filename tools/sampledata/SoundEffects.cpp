// The sound effects of the sample data: a handful of builders (struck bodies, sweeps, melodies,
// crowds, ambiences) and the table that makes each effect from them.
#include "tools/sampledata/SampleSounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/sampledata/FormantVoice.h"
#include "tools/sampledata/Synth.h"

namespace {

using namespace synth;
using Signal = std::vector<double>;

double timeOf(std::size_t i) { return static_cast<double>(i) / kSampleRate; }
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// --- Struck bodies: the ball, the rackets, the blocks. ---

struct Mode {
    double hz = 0.0;
    double tauS = 0.01;
    double gain = 0.0;
};

// A body struck once: a few ringing modes, each decaying on its own, and the short noise of
// the impact itself. Small hard bodies ring high and briefly; hollow ones lower and longer.
struct Knock {
    double seconds = 0.2;
    Mode modes[4] = {};
    double pitchDrop = 0.0;   // how far above their pitch the modes start (a fraction)
    double noiseGain = 0.0;
    double noiseHz = 3000.0;
    double noiseQ = 1.0;
    double noiseTauS = 0.003;
    double startS = 0.0;
    std::uint32_t seed = 1;
};

void addKnock(Signal& out, const Knock& k) {
    Noise noise(k.seed);
    Biquad band;
    band.setBandPass(k.noiseHz, k.noiseQ);
    Phase phases[4];
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i) - k.startS;
        if (t < 0.0) continue;
        // The body rings a little sharp while the impact still presses on it.
        const double bend = 1.0 + k.pitchDrop * decay(t, 0.012);
        double s = 0.0;
        for (int m = 0; m < 4; ++m) {
            const Mode& mode = k.modes[m];
            if (mode.gain == 0.0) continue;
            s += mode.gain * strike(t, 0.0006, mode.tauS) * sine(phases[m].advance(mode.hz * bend));
        }
        s += k.noiseGain * strike(t, 0.0003, k.noiseTauS) * band.process(noise.white());
        out[i] += s;
    }
}

Signal knock(const Knock& k) {
    Signal out = silence(k.seconds);
    addKnock(out, k);
    return out;
}

// --- Sweeps: the special shots and the whooshes. ---

enum class Wave : std::uint8_t { Sine, Saw, Square, Noise };

// One tone (or band of noise) gliding along a frequency curve, optionally several times over,
// with vibrato, tremolo, a low pass and a sparkle of bright noise on top.
struct Sweep {
    double seconds = 0.5;
    Wave wave = Wave::Sine;
    Curve hz;          // along one repeat, interpolated in musical steps
    Curve amp;         // along one repeat
    int repeats = 1;
    int harmonics = 1;
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;
    double tremoloHz = 0.0;
    double tremoloDepth = 0.0;
    double noiseQ = 4.0;       // the width of a noise sweep's band
    double lowPassHz = 0.0;    // 0: none
    double shimmer = 0.0;      // bright noise beside the tone
    double rumble = 0.0;       // low noise under it
    std::uint32_t seed = 1;
};

Signal sweep(const Sweep& w) {
    Signal out = silence(w.seconds);
    Noise noise(w.seed);
    Phase phase;
    Biquad band, low, high, under;
    high.setHighPass(6000.0, 0.7);
    under.setLowPass(160.0, 0.7);
    const int repeats = std::max(1, w.repeats);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double along = t / w.seconds * repeats;
        const double local = along - std::floor(along);
        const double hz = w.hz.geometricValue(local) * (1.0 + w.vibratoDepth * std::sin(kTwoPi * w.vibratoHz * t));
        double s = 0.0;
        switch (w.wave) {
        case Wave::Sine: s = sine(phase.advance(hz)); break;
        case Wave::Saw: s = saw(phase.advance(hz), hz, w.harmonics); break;
        case Wave::Square: s = square(phase.advance(hz), hz, w.harmonics); break;
        case Wave::Noise:
            if (i % 8 == 0) band.setBandPass(hz, w.noiseQ);
            s = 2.0 * band.process(noise.white());
            break;
        }
        if (w.lowPassHz > 0.0) {
            if (i == 0) low.setLowPass(w.lowPassHz, 0.8);
            s = low.process(s);
        }
        const double tremolo = 1.0 - w.tremoloDepth * 0.5 * (1.0 + std::sin(kTwoPi * w.tremoloHz * t));
        s *= (w.amp.isEmpty() ? 1.0 : w.amp.value(local)) * tremolo;
        s += w.shimmer * high.process(noise.white()) * (w.amp.isEmpty() ? 1.0 : w.amp.value(local));
        s += w.rumble * 6.0 * under.process(noise.white()) * (1.0 - t / w.seconds);
        out[i] = s;
    }
    return out;
}

// --- Melodies: the jingles and fanfares. ---

enum class Instrument : std::uint8_t {
    Brass,   // a saw through a low pass that opens with the breath
    Bell,    // inharmonic partials, long decay
    Chime,   // a soft sine with a faint twelfth, medium decay
};

struct Note {
    double startS = 0.0;
    double midi = 69.0;
    double lengthS = 0.2;
    double gain = 1.0;
    double slideSemis = 0.0;   // a glide over the note, in semitones (negative droops)
    double wobble = 0.0;       // vibrato depth, a fraction of the pitch
};

void addBrass(Signal& out, const Note& n) {
    Biquad tone;
    Phase phase;
    const double releaseS = 0.09;
    const auto first = static_cast<std::size_t>(n.startS * kSampleRate);
    const auto last = std::min(out.size(), static_cast<std::size_t>((n.startS + n.lengthS + releaseS) * kSampleRate));
    for (std::size_t i = first; i < last; ++i) {
        const double t = timeOf(i) - n.startS;
        // A quick swell, a settling to the held level, and a release that ends at zero.
        auto held = [](double at) { return at < 0.03 ? at / 0.03 : 0.85 + 0.15 * decay(at - 0.03, 0.08); };
        const double breath = t < n.lengthS ? held(t)
                                            : held(n.lengthS) * decay(t - n.lengthS, releaseS / 4.0) * (1.0 - (t - n.lengthS) / releaseS);
        const double scoop = -0.35 * decay(t, 0.025);   // brass players land on a note from below
        const double slide = n.slideSemis * std::min(1.0, t / n.lengthS);
        const double hz = midiHz(n.midi + scoop + slide) * (1.0 + n.wobble * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, t / 0.15));
        if ((i - first) % 16 == 0) tone.setLowPass(hz * (1.5 + 5.0 * breath), 0.9);
        out[i] += n.gain * breath * tone.process(saw(phase.advance(hz), hz, 14));
    }
}

void addBell(Signal& out, const Note& n) {
    struct Partial {
        double ratio, gain, tau;
    };
    static constexpr Partial kPartials[] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.7}, {2.76, 0.5, 0.5}, {5.4, 0.22, 0.25}, {8.93, 0.1, 0.12}};
    const double f = midiHz(n.midi);
    Phase phases[5];
    const auto first = static_cast<std::size_t>(n.startS * kSampleRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = timeOf(i) - n.startS;
        double s = 0.0;
        for (int p = 0; p < 5; ++p)
            s += kPartials[p].gain * strike(t, 0.002, kPartials[p].tau * n.lengthS) * sine(phases[p].advance(f * kPartials[p].ratio));
        out[i] += n.gain * s;
    }
}

void addChime(Signal& out, const Note& n) {
    const double f = midiHz(n.midi);
    Phase a, b;
    const auto first = static_cast<std::size_t>(n.startS * kSampleRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = timeOf(i) - n.startS;
        const double env = strike(t, 0.006, 0.45 * n.lengthS);
        out[i] += n.gain * env * (sine(a.advance(f)) + 0.25 * sine(b.advance(3.0 * f)) * decay(t, 0.08));
    }
}

Signal melody(double seconds, Instrument instrument, std::initializer_list<Note> notes, double room, std::uint32_t seed) {
    Signal out = silence(seconds);
    for (const Note& n : notes) {
        switch (instrument) {
        case Instrument::Brass: addBrass(out, n); break;
        case Instrument::Bell: addBell(out, n); break;
        case Instrument::Chime: addChime(out, n); break;
        }
    }
    if (room > 0.0) addRoom(out, room, seed);
    return out;
}

// --- Crowds and ambiences. ---

// Many hands clapping at their own pace, swelling and dying away, over the murmur of the crowd.
Signal applause(double seconds, int clappers, std::uint32_t seed) {
    Signal out = silence(seconds);
    Noise noise(seed);
    for (int c = 0; c < clappers; ++c) {
        const double rateHz = noise.range(3.2, 5.6);
        const double centreHz = noise.range(900.0, 2600.0);
        const double q = noise.range(1.2, 2.8);
        const double tau = noise.range(0.006, 0.014);
        const double gain = noise.range(0.4, 1.0);
        double at = noise.range(0.0, 0.35);
        Biquad band;
        band.setBandPass(centreHz, q);
        while (at < seconds) {
            // The crowd claps hardest early on, then tires.
            const double swell = std::min(1.0, at / 0.3) * (1.0 - 0.75 * at / seconds);
            const auto first = static_cast<std::size_t>(at * kSampleRate);
            const std::size_t length = static_cast<std::size_t>(0.08 * kSampleRate);
            for (std::size_t k = 0; k < length && first + k < out.size(); ++k)
                out[first + k] += gain * swell * strike(timeOf(k), 0.0008, tau) * band.process(noise.white()) * 3.0;
            at += (1.0 / rateHz) * noise.range(0.85, 1.15);
        }
    }
    Biquad murmur;
    murmur.setBandPass(500.0, 0.6);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += 0.35 * murmur.process(noise.white()) * (1.0 - 0.6 * timeOf(i) / seconds);
    addRoom(out, 0.5, seed + 1);
    return out;
}

// A stand of low voices booing "boo", each at its own pitch and moment, sagging as they go.
Signal crowdBoo(double seconds, int voices, std::uint32_t seed) {
    Signal out = silence(seconds);
    Noise noise(seed);
    for (int v = 0; v < voices; ++v) {
        Speaker who;
        who.basePitchHz = noise.range(92.0, 175.0);
        who.formantScale = noise.range(0.92, 1.1);
        who.breathiness = noise.range(0.1, 0.3);
        who.tension = noise.range(0.2, 0.6);
        who.seed = seed * 101u + static_cast<std::uint32_t>(v);
        const double startS = noise.range(0.0, 0.3);
        VoiceLine boo;
        boo.seconds = std::min(seconds - startS, noise.range(1.3, 1.8));
        boo.syllables[0] = {Onset::StopP, 'u', 1.0};
        boo.pitch = {{0.0, 1.05}, {0.3, 1.0}, {1.0, noise.range(0.72, 0.85)}};
        boo.loudness = {{0.0, 0.7}, {0.2, 1.0}, {0.8, 0.8}, {1.0, 0.0}};
        boo.vibratoDepth = noise.range(0.0, 0.02);
        mixInto(out, speak(who, boo), startS, noise.range(0.6, 1.0));
    }
    addRoom(out, 0.6, seed + 1);
    return out;
}

// A wood fire: the roar of the flames, small crackles and the odd louder pop.
Signal fire(double seconds, std::uint32_t seed) {
    Signal out = silence(seconds);
    Noise noise(seed);
    Biquad roar, crackle;
    roar.setLowPass(420.0, 0.7);
    crackle.setHighPass(2500.0, 0.7);
    double flicker = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        flicker += 0.0008 * (noise.white() - flicker);
        out[i] += (1.2 + 8.0 * flicker) * roar.process(noise.white());
    }
    const int events = static_cast<int>(seconds * 38.0);
    for (int e = 0; e < events; ++e) {
        const double at = noise.range(0.0, seconds - 0.05);
        const bool pop = noise.uniform() < 0.12;
        const double tau = pop ? 0.006 : noise.range(0.0006, 0.002);
        const double gain = pop ? noise.range(0.6, 1.0) : noise.range(0.1, 0.55);
        Biquad body;
        body.setBandPass(pop ? noise.range(900.0, 1800.0) : noise.range(3000.0, 7000.0), 1.5);
        const auto first = static_cast<std::size_t>(at * kSampleRate);
        for (std::size_t k = 0; k < 600 && first + k < out.size(); ++k)
            out[first + k] += gain * strike(timeOf(k), 0.0002, tau) * body.process(noise.white()) * 4.0;
    }
    for (double& s : out) s = crackle.process(s) * 0.2 + s;
    return out;
}

// Waves coming in on a shore: each one a swell of low rushing noise that brightens as it
// breaks, then the hiss of the foam running back.
Signal waterWaves(double seconds, std::uint32_t seed) {
    Signal out = silence(seconds);
    Noise noise(seed);
    Biquad rush, foam;
    foam.setHighPass(3000.0, 0.7);
    const double periodS = seconds / 2.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double phase = std::fmod(t, periodS) / periodS;
        const double swell = std::sin(kPi * std::min(1.0, phase / 0.7));
        const double wash = phase > 0.45 ? std::sin(kPi * (phase - 0.45) / 0.55) : 0.0;
        if (i % 16 == 0) rush.setLowPass(250.0 + 2200.0 * swell * swell, 0.7);
        out[i] = swell * rush.process(noise.white()) + 0.35 * wash * foam.process(noise.white());
    }
    return out;
}

// --- The few effects that are a little of everything. ---

// The ball cannon of the receive training: a deep "thoomp" as the air drives the ball out,
// the puff of air after it and a rattle of the barrel.
Signal cannonShot() {
    Signal out = silence(0.6);
    Noise noise(37);
    Phase body;
    Biquad puff;
    puff.setLowPass(900.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double hz = 45.0 + 105.0 * decay(t, 0.06);
        out[i] = 1.2 * strike(t, 0.004, 0.13) * sine(body.advance(hz)) + 0.9 * strike(t - 0.01, 0.01, 0.07) * puff.process(noise.white());
    }
    addKnock(out, {.seconds = 0.6, .modes = {{780.0, 0.03, 0.3}, {1310.0, 0.02, 0.2}}, .noiseGain = 0.3, .noiseHz = 1800.0, .noiseQ = 1.0, .noiseTauS = 0.01, .startS = 0.012, .seed = 38});
    return out;
}

// The roll of the score display: quick ticks that climb as the digits spin, then a bell once
// they settle. It lasts as long as the point is shown, so the roll plays once per point.
Signal scoreRoll() {
    Signal out = silence(2.0);
    const int ticks = 30;
    for (int k = 0; k < ticks; ++k) {
        const double at = 0.02 + k * 0.048;
        const double hz = 900.0 * std::pow(2.0, k / 30.0);
        addKnock(out, {.seconds = 2.0, .modes = {{hz, 0.008, 1.0}, {hz * 2.3, 0.004, 0.4}}, .noiseGain = 0.2, .noiseHz = 5000.0, .noiseQ = 1.0, .noiseTauS = 0.001, .startS = at, .seed = 90u + static_cast<std::uint32_t>(k)});
    }
    const Signal ding = melody(0.55, Instrument::Bell, {{0.0, 88.0, 0.5, 1.2}, {0.0, 81.0, 0.5, 0.6}}, 0.0, 0);
    mixInto(out, ding, 1.45, 1.0);
    return out;
}

// The versus screen: a deep boom, a metal clang and the hall ringing after them.
Signal versusHit() {
    Signal out = silence(1.6);
    Phase boom;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        out[i] = 1.4 * strike(t, 0.005, 0.35) * sine(boom.advance(52.0 + 40.0 * decay(t, 0.05)));
    }
    addKnock(out, {.seconds = 1.6, .modes = {{220.0, 0.5, 0.7}, {563.0, 0.35, 0.5}, {1021.0, 0.22, 0.35}, {1789.0, 0.12, 0.25}}, .noiseGain = 0.8, .noiseHz = 2500.0, .noiseQ = 0.7, .noiseTauS = 0.02, .seed = 61});
    addRoom(out, 0.7, 62);
    return out;
}

struct EffectEntry {
    const char* fileName;
    SoundArchive archive;
    Signal (*make)();
};

// Every effect file, in the order the game first registers it ("logo.wav" at start-up), then
// the volume page's sound. Each builder call gives its sound its own seed, so none repeats another's noise.
const EffectEntry kEffects[] = {
    {"logo.wav", SoundArchive::Data,
     [] { return melody(1.8, Instrument::Bell, {{0.00, 79, 0.9, 0.8}, {0.14, 83, 0.9, 0.7}, {0.28, 86, 0.9, 0.7}, {0.42, 91, 1.4, 0.9}, {0.42, 79, 1.4, 0.4}}, 0.35, 11); }},
    // The ball on the table: a light, bright "tick".
    {"hit_nomal.wav", SoundArchive::Data,
     [] { return knock({.seconds = 0.12, .modes = {{3150.0, 0.006, 1.0}, {4720.0, 0.004, 0.5}, {1680.0, 0.011, 0.45}}, .noiseGain = 0.9, .noiseHz = 5200.0, .noiseQ = 0.9, .noiseTauS = 0.0015, .seed = 21}); }},
    // The racket: a hollow "pok" that sags in pitch as the blade flexes.
    {"hit_drave.wav", SoundArchive::Data,
     [] { return knock({.seconds = 0.2, .modes = {{610.0, 0.03, 1.0}, {1020.0, 0.018, 0.55}, {1590.0, 0.01, 0.3}}, .pitchDrop = 0.1, .noiseGain = 0.6, .noiseHz = 1250.0, .noiseQ = 2.0, .noiseTauS = 0.004, .seed = 22}); }},
    // A smash: the swish of the swing, then a hard crack.
    {"hit_smash.wav", SoundArchive::Data,
     [] {
         Signal s = sweep({.seconds = 0.45, .wave = Wave::Noise, .hz = {{0.0, 700.0}, {0.26, 3200.0}, {1.0, 1500.0}}, .amp = {{0.0, 0.0}, {0.24, 0.55}, {0.3, 0.15}, {1.0, 0.0}}, .noiseQ = 2.5, .seed = 23});
         addKnock(s, {.seconds = 0.45, .modes = {{540.0, 0.04, 1.0}, {930.0, 0.025, 0.6}, {2350.0, 0.01, 0.45}}, .pitchDrop = 0.12, .noiseGain = 1.4, .noiseHz = 2600.0, .noiseQ = 0.7, .noiseTauS = 0.008, .startS = 0.11, .seed = 24});
         return s;
     }},
    // The six special shots, each its own sweep: a rising power-up, a dive, laser zaps, a gust,
    // a sparkle of rising notes and a charging growl.
    {"hit_skill00.wav", SoundArchive::Data,
     [] { return sweep({.seconds = 0.8, .wave = Wave::Saw, .hz = {{0.0, 220.0}, {0.85, 1760.0}, {1.0, 1900.0}}, .amp = {{0.0, 0.3}, {0.8, 1.0}, {1.0, 0.0}}, .harmonics = 4, .vibratoHz = 11.0, .vibratoDepth = 0.03, .shimmer = 0.15, .seed = 31}); }},
    {"hit_skill01.wav", SoundArchive::Data,
     [] { return sweep({.seconds = 0.7, .wave = Wave::Square, .hz = {{0.0, 2400.0}, {1.0, 170.0}}, .amp = {{0.0, 1.0}, {0.7, 0.8}, {1.0, 0.0}}, .harmonics = 9, .tremoloHz = 18.0, .tremoloDepth = 0.6, .lowPassHz = 3500.0, .seed = 32}); }},
    {"hit_skill02.wav", SoundArchive::Data,
     [] { return sweep({.seconds = 0.6, .wave = Wave::Sine, .hz = {{0.0, 3200.0}, {0.7, 420.0}, {1.0, 300.0}}, .amp = {{0.0, 0.0}, {0.04, 1.0}, {0.75, 0.6}, {0.95, 0.0}}, .repeats = 3, .vibratoHz = 60.0, .vibratoDepth = 0.04, .seed = 33}); }},
    {"hit_skill03.wav", SoundArchive::Data,
     [] { return sweep({.seconds = 0.9, .wave = Wave::Noise, .hz = {{0.0, 350.0}, {0.55, 4200.0}, {1.0, 1300.0}}, .amp = {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}}, .noiseQ = 3.0, .rumble = 0.3, .seed = 34}); }},
    {"hit_skill04.wav", SoundArchive::Data,
     [] {
         return sweep({.seconds = 0.8, .wave = Wave::Sine,
                       .hz = {{0.0, 1046.5}, {0.19, 1046.5}, {0.21, 1318.5}, {0.39, 1318.5}, {0.41, 1568.0}, {0.59, 1568.0}, {0.61, 2093.0}, {1.0, 2637.0}},
                       .amp = {{0.0, 1.0}, {0.6, 0.9}, {1.0, 0.0}}, .vibratoHz = 7.0, .vibratoDepth = 0.012, .tremoloHz = 24.0, .tremoloDepth = 0.5, .shimmer = 0.2, .seed = 35});
     }},
    {"hit_skill05.wav", SoundArchive::Data,
     [] { return sweep({.seconds = 1.0, .wave = Wave::Saw, .hz = {{0.0, 70.0}, {0.9, 520.0}, {1.0, 560.0}}, .amp = {{0.0, 0.4}, {0.85, 1.0}, {1.0, 0.0}}, .harmonics = 30, .tremoloHz = 9.0, .tremoloDepth = 0.45, .lowPassHz = 2200.0, .rumble = 0.6, .seed = 36}); }},
    // Menu cursor: a soft short blip; confirm: two notes stepping up.
    {"button_move.wav", SoundArchive::Data,
     [] { return knock({.seconds = 0.08, .modes = {{1320.0, 0.02, 1.0}, {2640.0, 0.008, 0.2}}, .seed = 41}); }},
    {"button_select.wav", SoundArchive::Data,
     [] { return melody(0.26, Instrument::Chime, {{0.0, 81, 0.18, 0.9}, {0.07, 88, 0.3, 1.0}}, 0.0, 42); }},
    {"canon.wav", SoundArchive::Data, cannonShot},
    {"win_clap.wav", SoundArchive::Data, [] { return applause(2.6, 28, 51); }},
    // Won: a bright brass call ending on a held major chord.
    {"you_win.wav", SoundArchive::Data,
     [] { return melody(1.9, Instrument::Brass, {{0.00, 72, 0.12}, {0.15, 76, 0.12}, {0.30, 79, 0.12}, {0.45, 84, 0.95, 1.0, 0.0, 0.006}, {0.45, 76, 0.95, 0.5}, {0.45, 79, 0.95, 0.5}}, 0.4, 52); }},
    // Lost: the drooping four notes of a sad trombone, the last one wobbling.
    {"you_lose.wav", SoundArchive::Data,
     [] { return melody(2.0, Instrument::Brass, {{0.00, 55, 0.3}, {0.35, 54, 0.3}, {0.70, 53, 0.3}, {1.05, 52, 0.7, 1.0, -0.6, 0.03}}, 0.3, 53); }},
    // The continue question: two chimes asking, twice, over before the question's banner is
    // up (30 frames) and the countdown's ticks begin.
    {"continue.wav", SoundArchive::Data,
     [] { return melody(1.0, Instrument::Chime, {{0.0, 76, 0.35}, {0.13, 81, 0.4}, {0.42, 76, 0.35, 0.8}, {0.55, 83, 0.45, 0.9}}, 0.25, 54); }},
    // Game over: a slow fall through a minor chord, low and dark.
    {"game_over.wav", SoundArchive::Data,
     [] { return melody(2.5, Instrument::Brass, {{0.00, 69, 0.4}, {0.45, 65, 0.4}, {0.9, 62, 0.4}, {1.35, 57, 0.9, 1.0, 0.0, 0.01}, {1.35, 50, 0.9, 0.6}}, 0.45, 55); }},
    {"score.wav", SoundArchive::Data, scoreRoll},
    {"boo.wav", SoundArchive::Data, [] { return crowdBoo(2.2, 14, 71); }},
    // A ball stopped dead: a dull thud.
    {"block.wav", SoundArchive::Data,
     [] { return knock({.seconds = 0.3, .modes = {{175.0, 0.05, 1.0}, {338.0, 0.03, 0.6}, {760.0, 0.014, 0.3}}, .pitchDrop = 0.15, .noiseGain = 0.7, .noiseHz = 650.0, .noiseQ = 1.0, .noiseTauS = 0.01, .seed = 43}); }},
    {"fire.wav", SoundArchive::Data, [] { return fire(2.5, 72); }},
    {"water_wave.wav", SoundArchive::Data, [] { return waterWaves(3.0, 73); }},
    {"vs.wav", SoundArchive::Data, versusHit},
    // The volume page plays this to let the player hear the new level: one clear bell note.
    {"fx.wav", SoundArchive::Screens, [] { return melody(0.5, Instrument::Bell, {{0.0, 84, 0.35}}, 0.0, 0); }},
};

}  // namespace

std::vector<SampleSound> soundEffects() {
    std::vector<SampleSound> sounds;
    for (const EffectEntry& e : kEffects) sounds.push_back({e.fileName, e.archive, finish(e.make())});
    return sounds;
}
