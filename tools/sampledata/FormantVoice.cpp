#include "tools/sampledata/FormantVoice.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

struct Formants {
    double f1 = 0.0, f2 = 0.0, f3 = 0.0;   // Hz
};

// An adult man's first three resonances for each vowel; a speaker's formant scale moves them.
Formants vowelFormants(char vowel) {
    switch (vowel) {
    case 'a': return {730, 1090, 2440};
    case 'e': return {530, 1840, 2480};
    case 'i': return {280, 2250, 2900};
    case 'o': return {570, 840, 2410};
    case 'u': return {310, 870, 2240};
    case 'A': return {660, 1720, 2410};
    default: return {520, 1190, 2390};   // '@'
    }
}

constexpr Formants kNasalMurmur = {260, 1050, 2300};

Formants mix(const Formants& a, const Formants& b, double x) {
    return {a.f1 + (b.f1 - a.f1) * x, a.f2 + (b.f2 - a.f2) * x, a.f3 + (b.f3 - a.f3) * x};
}

double smoothStep(double x) {
    const double c = std::clamp(x, 0.0, 1.0);
    return c * c * (3.0 - 2.0 * c);
}

// 0 before a, 1 after b, a smooth ramp between.
double ramp(double t, double a, double b) { return b > a ? smoothStep((t - a) / (b - a)) : (t >= a ? 1.0 : 0.0); }

// The glottal flow of one pulse (Rosenberg's shape): a rounded opening, a quicker closing,
// closed for the rest of the cycle. A pressed voice opens for a shorter part of the cycle.
double glottalFlow(double cycles, double openShare) {
    const double rise = 0.62 * openShare;
    const double fall = 0.38 * openShare;
    if (cycles < rise) return 0.5 * (1.0 - std::cos(kPi * cycles / rise));
    if (cycles < rise + fall) return std::cos(0.5 * kPi * (cycles - rise) / fall);
    return 0.0;
}

constexpr double kClosureS = 0.035;   // the silence a stop holds before its burst
constexpr double kBurstS = 0.014;
constexpr double kBreathOnsetS = 0.075;
constexpr double kNasalS = 0.07;
constexpr double kCodaOverlapS = 0.03;
// One-pole followers per sample: about 4 ms for levels, 1.5 ms for a burst, 10 ms for formants.
const double kLevelFollow = 1.0 - std::exp(-1.0 / (0.004 * kSampleRate));
const double kBurstFollow = 1.0 - std::exp(-1.0 / (0.0015 * kSampleRate));
const double kFormantFollow = 1.0 - std::exp(-1.0 / (0.010 * kSampleRate));
constexpr int kCoefficientStep = 16;  // samples between filter retunings: smooth enough, cheap

// What the sources do at one moment: the voicing, the breath through the resonators, the
// noise of a consonant beside them, and where the resonators sit.
struct Moment {
    Formants formants;
    double voicing = 0.0;
    double breath = 0.0;
    double frication = 0.0;
    double fricationHz = 4000.0;
    double fricationQ = 1.0;
};

// A voice line laid out in time: where each syllable starts and, for any moment, what the
// sources and the resonators are doing then.
class LineReader {
public:
    LineReader(const Speaker& speaker, const VoiceLine& line) : m_speaker(speaker), m_line(line) {
        const int count = std::clamp(line.syllableCount, 1, 4);
        double total = 0.0;
        for (int i = 0; i < count; ++i) total += std::max(0.0, line.syllables[i].share);
        double at = 0.0;
        for (int i = 0; i < count; ++i) {
            m_startS[i] = at;
            const double share = total > 0.0 ? line.syllables[i].share / total : 1.0 / count;
            at += share * voicedSeconds();
        }
        m_startS[count] = voicedSeconds();
        m_count = count;
    }

    // The part of the line before its coda.
    double voicedSeconds() const {
        return m_line.coda == Coda::None ? m_line.seconds : m_line.seconds - codaSeconds();
    }
    double codaSeconds() const { return std::min(0.13, 0.3 * m_line.seconds); }

    Moment at(double t) const {
        Moment m;
        const double codaStartS = voicedSeconds() - kCodaOverlapS;
        if (t >= voicedSeconds()) return coda(t - codaStartS);
        int s = 0;
        while (s + 1 < m_count && t >= m_startS[s + 1]) ++s;
        const Syllable& syl = m_line.syllables[s];
        const double local = t - m_startS[s];
        const double length = m_startS[s + 1] - m_startS[s];

        const Formants target = scaled(vowelFormants(syl.vowel));
        Formants from = s > 0 ? scaled(vowelFormants(m_line.syllables[s - 1].vowel)) : target;
        double glideS = std::min(0.3 * length, 0.08);
        if (syl.onset == Onset::GlideY) from = scaled(vowelFormants('i'));
        if (syl.onset == Onset::GlideW) from = scaled(vowelFormants('u'));
        if (syl.onset == Onset::GlideY || syl.onset == Onset::GlideW) glideS = std::min(0.45 * length, 0.13);
        if (syl.onset == Onset::Nasal) from = scaled(kNasalMurmur);
        m.formants = mix(from, target, smoothStep(local / std::max(glideS, 1e-3)));

        const double shape = loudness(t / m_line.seconds);
        const double breathiness = std::min(1.0, m_line.breathiness + m_speaker.breathiness);
        m.breath = breathiness;
        switch (syl.onset) {
        case Onset::None:
        case Onset::GlideY:
        case Onset::GlideW:
            m.voicing = 1.0;
            break;
        case Onset::Breath:
            m.voicing = ramp(local, 0.35 * kBreathOnsetS, kBreathOnsetS);
            m.breath = breathiness + 0.9 * (1.0 - ramp(local, 0.5 * kBreathOnsetS, 1.2 * kBreathOnsetS));
            break;
        case Onset::Nasal:
            m.voicing = local < kNasalS ? 0.45 : 0.45 + 0.55 * ramp(local, kNasalS, kNasalS + 0.03);
            if (local < kNasalS) m.formants = scaled(kNasalMurmur);
            break;
        case Onset::StopK:
        case Onset::StopT:
        case Onset::StopP: {
            const double burstEnd = kClosureS + kBurstS;
            m.voicing = ramp(local, burstEnd + 0.01, burstEnd + 0.045);
            m.breath = breathiness + 0.5 * (local >= kClosureS ? 1.0 - ramp(local, burstEnd, burstEnd + 0.04) : 0.0);
            if (local >= kClosureS && local < burstEnd) {
                m.frication = 1.6 * (1.0 - (local - kClosureS) / kBurstS);
                m.fricationHz = syl.onset == Onset::StopK ? 2100.0 : syl.onset == Onset::StopT ? 4300.0 : 900.0;
                m.fricationQ = syl.onset == Onset::StopP ? 0.8 : 1.6;
            }
            break;
        }
        }
        // The line starts and ends softly even where its loudness curve does not.
        const double releaseS = m_line.coda == Coda::None ? 0.06 : kCodaOverlapS;
        const double edge = ramp(t, 0.0, 0.02) * (1.0 - ramp(t, voicedSeconds() - releaseS, voicedSeconds()));
        m.voicing *= shape * edge;
        m.breath *= shape * edge;
        m.frication *= shape;
        // The hiss or breath of the ending starts while the vowel dies away, not after it.
        if (m_line.coda != Coda::None && t >= codaStartS) {
            const Moment end = coda(t - codaStartS);
            m.breath += end.breath;
            m.frication = end.frication;
            m.fricationHz = end.fricationHz;
            m.fricationQ = end.fricationQ;
        }
        return m;
    }

private:
    Formants scaled(const Formants& f) const {
        const double k = m_speaker.formantScale;
        return {f.f1 * k, f.f2 * k, f.f3 * k};
    }

    double loudness(double position) const { return m_line.loudness.isEmpty() ? 1.0 : m_line.loudness.value(position); }

    Moment coda(double local) const {
        Moment m;
        const int last = m_count - 1;
        m.formants = scaled(vowelFormants(m_line.syllables[last].vowel));
        const double tail = codaSeconds();
        const double envelope = ramp(local, 0.0, 0.025) * (1.0 - ramp(local, 0.55 * tail, tail));
        const double shape = loudness(1.0);
        if (m_line.coda == Coda::Hiss) {
            m.frication = 0.3 * envelope * shape;
            m.fricationHz = 5600.0;
            m.fricationQ = 1.3;
        } else {
            m.breath = 0.8 * envelope * shape;
        }
        return m;
    }

    const Speaker& m_speaker;
    const VoiceLine& m_line;
    double m_startS[5] = {};
    int m_count = 1;
};

}  // namespace

std::vector<double> speak(const Speaker& speaker, const VoiceLine& line) {
    std::vector<double> out = silence(line.seconds);
    const LineReader reader(speaker, line);
    Noise noise(speaker.seed);
    Resonator cascade[5];
    Biquad frication;
    Phase glottis;
    double lastFlow = 0.0;
    double lastCascade = 0.0;
    double drift = 0.0;   // slow random wander of the pitch, a fraction of it
    const double openShare = std::clamp(0.7 - 0.3 * (speaker.tension + line.effort), 0.3, 0.8);
    const Moment first = reader.at(0.0);
    double voicing = 0.0, breath = 0.0, fric = 0.0;
    double f1 = first.formants.f1, f2 = first.formants.f2, f3 = first.formants.f3;
    const double f4 = 3500.0 * speaker.formantScale;
    const double f5 = 4500.0 * speaker.formantScale;

    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double position = t / line.seconds;
        const Moment m = reader.at(t);
        // Tongue, lips and glottis move, they never jump: every control follows its target
        // within a few milliseconds, which keeps steps in the plan from becoming clicks.
        voicing += kLevelFollow * (m.voicing - voicing);
        breath += kLevelFollow * (m.breath - breath);
        fric += kBurstFollow * (m.frication - fric);
        f1 += kFormantFollow * (m.formants.f1 - f1);
        f2 += kFormantFollow * (m.formants.f2 - f2);
        f3 += kFormantFollow * (m.formants.f3 - f3);
        if (i % kCoefficientStep == 0) {
            cascade[0].set(f1, 80.0);
            cascade[1].set(f2, 110.0);
            cascade[2].set(f3, 160.0);
            cascade[3].set(f4, 250.0);
            cascade[4].set(f5, 320.0);
            frication.setBandPass(m.fricationHz, m.fricationQ);
        }

        drift += 0.004 * (noise.white() * 0.5 - drift);
        const double vibrato = line.vibratoDepth * std::sin(kTwoPi * 5.5 * t);
        const double contour = line.pitch.isEmpty() ? 1.0 : line.pitch.value(position);
        const double f0 = speaker.basePitchHz * contour * (1.0 + vibrato + 0.03 * drift);

        // The derivative of the glottal flow (what the lips radiate), scaled so a pulse's
        // sharp closing edge is about 1 whatever the pitch.
        const double cycles = glottis.advance(f0);
        const double flow = glottalFlow(cycles, openShare);
        const double pulse = (flow - lastFlow) * kSampleRate / (f0 * kPi / (0.76 * openShare));
        lastFlow = flow;

        // Breath is strongest while the glottis is open, and never quite gone.
        const double breathNoise = noise.white() * breath * (0.35 + 0.65 * flow) * 0.6;
        double s = pulse * voicing + breathNoise;
        for (Resonator& r : cascade) s = r.process(s);
        // Each resonator of the cascade also rolls off everything above it, which leaves the
        // voice duller than a real one; a first difference lifts the highs back.
        const double bright = s - 0.75 * lastCascade;
        lastCascade = s;
        out[i] = 2.5 * bright + frication.process(noise.white()) * fric;
    }
    return out;
}

}  // namespace synth
