#include "tools/sampledata/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

std::vector<double> silence(double seconds) {
    const double frames = std::max(0.0, std::round(seconds * kSampleRate));
    return std::vector<double>(static_cast<std::size_t>(frames), 0.0);
}

// xorshift32 is stuck at zero, so the seed is mixed with a constant first (and a seed that
// happens to hit zero gets another).
Noise::Noise(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {
    if (m_state == 0) m_state = 0x6d2b79f5u;
}

double Noise::uniform() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state) / 4294967296.0;
}

double Noise::white() { return 2.0 * uniform() - 1.0; }

double Phase::advance(double hz) {
    const double before = cycles;
    cycles += hz / kSampleRate;
    cycles -= std::floor(cycles);
    return before;
}

double sine(double cycles) { return std::sin(kTwoPi * cycles); }

namespace {

// Harmonics of hz that stay below 0.45 of the rate: above it they would fold back as noise.
int harmonicsBelowNyquist(double hz, int maxHarmonics) {
    if (hz <= 0.0) return 0;
    const int room = static_cast<int>(0.45 * kSampleRate / hz);
    return std::clamp(room, 1, std::max(1, maxHarmonics));
}

}  // namespace

double saw(double cycles, double hz, int maxHarmonics) {
    const int n = harmonicsBelowNyquist(hz, maxHarmonics);
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) sum += std::sin(kTwoPi * k * cycles) / k;
    return sum * (2.0 / kPi);
}

double square(double cycles, double hz, int maxHarmonics) {
    const int n = harmonicsBelowNyquist(hz, maxHarmonics);
    double sum = 0.0;
    for (int k = 1; k <= n; k += 2) sum += std::sin(kTwoPi * k * cycles) / k;
    return sum * (4.0 / kPi);
}

Curve::Curve(std::initializer_list<Point> points) {
    for (const Point& p : points) {
        if (m_count == kMaxPoints) break;
        m_points[m_count++] = p;
    }
}

double Curve::value(double at) const {
    if (m_count == 0) return 0.0;
    if (at <= m_points[0].at) return m_points[0].value;
    for (int i = 1; i < m_count; ++i) {
        const Point& a = m_points[i - 1];
        const Point& b = m_points[i];
        if (at <= b.at) {
            const double span = b.at - a.at;
            if (span <= 0.0) return b.value;
            return a.value + (b.value - a.value) * (at - a.at) / span;
        }
    }
    return m_points[m_count - 1].value;
}

double Curve::geometricValue(double at) const {
    Curve logs;
    logs.m_count = m_count;
    for (int i = 0; i < m_count; ++i) logs.m_points[i] = {m_points[i].at, std::log(std::max(m_points[i].value, 1e-9))};
    return m_count == 0 ? 0.0 : std::exp(logs.value(at));
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

namespace {

// The cookbook's w0 and alpha, with the frequency kept inside the usable band so a sweep that
// overshoots never makes the filter unstable.
struct Warp {
    double cosW;
    double alpha;
};

Warp warp(double hz, double q) {
    const double f = std::clamp(hz, 10.0, 0.48 * kSampleRate);
    const double w0 = kTwoPi * f / kSampleRate;
    return {std::cos(w0), std::sin(w0) / (2.0 * std::max(q, 0.05))};
}

}  // namespace

void Biquad::setLowPass(double hz, double q) {
    const Warp w = warp(hz, q);
    set((1.0 - w.cosW) / 2.0, 1.0 - w.cosW, (1.0 - w.cosW) / 2.0, 1.0 + w.alpha, -2.0 * w.cosW, 1.0 - w.alpha);
}

void Biquad::setHighPass(double hz, double q) {
    const Warp w = warp(hz, q);
    set((1.0 + w.cosW) / 2.0, -(1.0 + w.cosW), (1.0 + w.cosW) / 2.0, 1.0 + w.alpha, -2.0 * w.cosW, 1.0 - w.alpha);
}

void Biquad::setBandPass(double hz, double q) {
    const Warp w = warp(hz, q);
    set(w.alpha, 0.0, -w.alpha, 1.0 + w.alpha, -2.0 * w.cosW, 1.0 - w.alpha);
}

double Biquad::process(double x) {
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

void Resonator::set(double hz, double bandwidthHz) {
    const double t = 1.0 / kSampleRate;
    const double f = std::clamp(hz, 20.0, 0.45 * kSampleRate);
    m_c = -std::exp(-kTwoPi * bandwidthHz * t);
    m_b = 2.0 * std::exp(-kPi * bandwidthHz * t) * std::cos(kTwoPi * f * t);
    m_a = 1.0 - m_b - m_c;
}

double Resonator::process(double x) {
    const double y = m_a * x + m_b * m_y1 + m_c * m_y2;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

double decay(double t, double tau) { return t < 0.0 ? 0.0 : std::exp(-t / tau); }

double strike(double t, double attackS, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attackS) return t / attackS;
    return std::exp(-(t - attackS) / tau);
}

void mixInto(std::vector<double>& dst, const std::vector<double>& src, double startS, double gain) {
    const auto start = static_cast<std::ptrdiff_t>(std::lround(startS * kSampleRate));
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(i);
        if (at < 0) continue;
        if (static_cast<std::size_t>(at) >= dst.size()) break;
        dst[static_cast<std::size_t>(at)] += gain * src[i];
    }
}

void addRoom(std::vector<double>& signal, double wet, std::uint32_t seed) {
    // Four feedback combs at unrelated delays of 30-47 ms: their echoes blur into a tail, and
    // the low pass inside each loop darkens it as it dies, as a real room's does.
    Noise noise(seed);
    const std::vector<double> dry = signal;
    const double delaysS[] = {0.0297, 0.0371, 0.0411, 0.0437};
    for (double delayS : delaysS) {
        const auto delay = static_cast<std::size_t>((delayS + noise.range(0.0, 0.003)) * kSampleRate);
        std::vector<double> line(delay, 0.0);
        std::size_t at = 0;
        double low = 0.0;
        for (std::size_t i = 0; i < signal.size(); ++i) {
            const double out = line[at];
            low += 0.45 * (out - low);
            line[at] = dry[i] + 0.72 * low;
            at = (at + 1) % delay;
            signal[i] += wet * 0.25 * out;
        }
    }
}

std::vector<std::int16_t> finish(std::vector<double> signal) {
    // A 20 Hz one-pole high pass: resonators and sums of pulses can leave an offset that would
    // otherwise become a step at the fades.
    const double r = std::exp(-kTwoPi * 20.0 / kSampleRate);
    double lastIn = 0.0;
    double lastOut = 0.0;
    for (double& s : signal) {
        const double out = s - lastIn + r * lastOut;
        lastIn = s;
        lastOut = out;
        s = out;
    }

    // Each sample takes the lower of the two fades, so a sound shorter than both still starts
    // and ends at zero.
    const std::size_t n = signal.size();
    const double fade = kFadeS * kSampleRate;
    auto fadeGain = [fade](std::size_t fromEdge) {
        if (static_cast<double>(fromEdge) >= fade) return 1.0;
        const double x = std::sin(0.5 * kPi * static_cast<double>(fromEdge) / fade);
        return x * x;
    };
    for (std::size_t i = 0; i < n; ++i) signal[i] *= std::min(fadeGain(i), fadeGain(n - 1 - i));

    double peak = 0.0;
    for (double s : signal) peak = std::max(peak, std::fabs(s));
    const double target = 32767.0 * std::pow(10.0, kPeakDbfs / 20.0);
    const double scale = peak > 0.0 ? target / peak : 0.0;
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(signal[i] * scale));
    return out;
}

}  // namespace synth
