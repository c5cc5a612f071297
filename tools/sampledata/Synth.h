#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// The building blocks of the sample data's sounds: noise, oscillators, filters, envelopes and
// the last step that turns a signal into the game's 16-bit samples. Signals are doubles at
// kSampleRate, nominally within -1..1 (the finish step normalises them anyway). Nothing here
// reads a clock or a global random source: the same calls always give the same samples.
namespace synth {

inline constexpr int kSampleRate = 22050;   // Hz, mono: the format of every effect and voice
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// A signal of the given length in seconds, all zero.
std::vector<double> silence(double seconds);
inline double secondsOf(const std::vector<double>& signal) {
    return static_cast<double>(signal.size()) / kSampleRate;
}

// White noise from a 32-bit xorshift generator; every seed (0 included) gives its own run.
class Noise {
public:
    explicit Noise(std::uint32_t seed);
    double white();     // uniform in -1..1
    double uniform();   // uniform in 0..1
    // uniform in lo..hi
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t m_state;
};

// A phase in cycles (0..1) that advances by a frequency given per sample, so sweeps and
// vibrato stay continuous.
struct Phase {
    double cycles = 0.0;
    // Moves on by one sample at hz and returns the phase before the move.
    double advance(double hz);
};

double sine(double cycles);
// Band-limited sawtooth: the harmonics of hz below the Nyquist frequency, at most maxHarmonics.
// Amplitude about 1; brighter with more harmonics.
double saw(double cycles, double hz, int maxHarmonics);
// Band-limited square (odd harmonics), likewise.
double square(double cycles, double hz, int maxHarmonics);

// A piecewise-linear function of a position 0..1 (a fraction of a sound's length), given as
// (position, value) points in increasing position. Before the first point it holds the first
// value, after the last the last. Pitch contours, envelopes and sweeps are all curves.
class Curve {
public:
    struct Point {
        double at;
        double value;
    };
    Curve() = default;
    Curve(std::initializer_list<Point> points);
    double value(double at) const;
    // Interpolates between the points' logarithms: a frequency sweep that moves by equal
    // musical steps in equal times. The values must be above zero.
    double geometricValue(double at) const;
    bool isEmpty() const { return m_count == 0; }

private:
    static constexpr int kMaxPoints = 8;   // the longest contour in the tables
    Point m_points[kMaxPoints] = {};
    int m_count = 0;
};

// A second-order filter (the audio EQ cookbook's forms). Coefficients can be set again on every
// sample for sweeps; the state carries over.
class Biquad {
public:
    void setLowPass(double hz, double q);
    void setHighPass(double hz, double q);
    // Peak gain 1 at hz.
    void setBandPass(double hz, double q);
    double process(double x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
    double m_x1 = 0.0, m_x2 = 0.0, m_y1 = 0.0, m_y2 = 0.0;
};

// A two-pole resonance with unity gain at 0 Hz, the formant filter of the voice: a cascade of
// these shapes a glottal source into a vowel.
class Resonator {
public:
    void set(double hz, double bandwidthHz);
    double process(double x);

private:
    double m_a = 1.0, m_b = 0.0, m_c = 0.0;
    double m_y1 = 0.0, m_y2 = 0.0;
};

// e^(-t / tau): the ring of a struck body. Zero before t = 0.
double decay(double t, double tau);
// Attack of attackS, then an exponential tail of tau; zero before t = 0.
double strike(double t, double attackS, double tau);

// Adds src into dst from startS on, scaled by gain; what would fall past dst's end is dropped.
void mixInto(std::vector<double>& dst, const std::vector<double>& src, double startS, double gain);

// A few simple reflections and a soft tail, for the hall the crowd and the fanfares sound in.
void addRoom(std::vector<double>& signal, double wet, std::uint32_t seed);

inline constexpr double kPeakDbfs = -3.0;   // every sound is normalised to this peak
inline constexpr double kFadeS = 0.005;     // the fade in and out that keeps the ends click-free

// The finished sound: DC removed, 5 ms raised-cosine fades at both ends, the peak scaled to
// -3 dBFS, rounded to 16 bits. An all-zero signal stays zero.
std::vector<std::int16_t> finish(std::vector<double> signal);

}  // namespace synth
