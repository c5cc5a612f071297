/*
 * Turns file bytes and 16-bit samples into figures a test can compare. The WAV parser yields the
 * samples that the level, edge, similarity and pitch measures read, while the ZIP listing stands
 * apart and shares only the little-endian reader. No state is kept between calls, so their order
 * is free.
 */
#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>

namespace {

// Goes from the highest byte down, so the bytes 34 12 (hex) give 0x1234. The caller has to make
// sure that the bytes lie within the string.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Full scale is 32768, so 16384 gives about -6 dB; zero has no logarithm and gets the floor of
// -200.
double dbfs(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude / 32768.0) : -200.0; }

}  // namespace

WavFile parseWav(const std::string& b) {
    WavFile w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk claiming more bytes than remain ends the parse with the file not marked valid,
        // even when its format has been read.
        if (body + size > b.size()) return w;
        if (id == "fmt " && size >= 16) {
            w.format = static_cast<std::int32_t>(le(b, body, 2));
            w.channels = static_cast<std::int32_t>(le(b, body + 2, 2));
            w.rate = static_cast<std::int32_t>(le(b, body + 4, 4));
            w.bits = static_cast<std::int32_t>(le(b, body + 14, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // Only 16-bit data is decoded; at other depths the file still counts as valid but
            // brings no samples.
            if (w.bits == 16) {
                for (std::size_t i = 0; i + 1 < size; i += 2)
                    w.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
            }
            w.valid = true;
            return w;
        }
        // Chunks start at even distances: a body of 5 bytes is followed by a pad byte that its
        // size leaves out.
        at = body + size + (size & 1);
    }
    return w;
}

std::vector<std::string> zipMemberNames(const std::string& b) {
    std::vector<std::string> names;
    if (b.size() < 22) return names;
    // The end record sits in the last 22 bytes plus at most a 64 KB comment.
    std::size_t end = std::string::npos;
    // Runs backwards, so the match nearest the end wins. The condition lowers the index before the
    // body uses it, hence the start one too high, and offset 0 is still tried.
    for (std::size_t at = b.size() - 22 + 1; at-- > 0 && b.size() - at <= 22 + 65535;) {
        if (le(b, at, 4) == 0x06054b50u) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) return names;
    const std::uint32_t count = le(b, end + 10, 2);
    std::size_t at = le(b, end + 16, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // One bad entry discards the names gathered so far, so a damaged directory never gives a
        // partial list. The fixed part of an entry is 46 bytes, with name, extra field and comment
        // behind it.
        if (at + 46 > b.size() || le(b, at, 4) != 0x02014b50u) return {};
        const std::size_t nameLength = le(b, at + 28, 2);
        const std::size_t extra = le(b, at + 30, 2);
        const std::size_t comment = le(b, at + 32, 2);
        if (at + 46 + nameLength > b.size()) return {};
        names.push_back(b.substr(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;
    }
    return names;
}

double peakDbfs(const std::vector<std::int16_t>& s) {
    int peak = 0;
    // Taken as int, -32768 has the magnitude 32768 and comes out as exactly 0 dB.
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return dbfs(peak);
}

double rmsDbfs(const std::vector<std::int16_t>& s) {
    if (s.empty()) return -200.0;
    double sum = 0.0;
    for (std::int16_t v : s) sum += static_cast<double>(v) * v;
    return dbfs(std::sqrt(sum / static_cast<double>(s.size())));
}

// A count beyond the length takes in the whole sound; no samples give 0.
std::int32_t edgePeak(const std::vector<std::int16_t>& s, std::size_t count, bool fromEnd) {
    std::int32_t peak = 0;
    const std::size_t n = std::min(count, s.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t v = fromEnd ? s[s.size() - 1 - i] : s[i];
        peak = std::max(peak, std::abs(static_cast<std::int32_t>(v)));
    }
    return peak;
}

// Correlates over the shorter length without trying any shift. The same shape gives about 1 at any
// loudness, its inverse about -1, and a silent or empty side 0.
double similarity(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = a[i], y = b[i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// Compares a 40 ms window, moved on by 10 ms, with the sound shifted by each lag in the range, and
// turns the best lag into a frequency. At 22050 Hz the lags run from 36 to 200 samples. Windows
// without a clear pitch add nothing, so an index in the result is not a time.
std::vector<double> pitchTrack(const std::vector<std::int16_t>& s, std::int32_t rate) {
    const auto frame = static_cast<std::size_t>(rate / 25);   // 40 ms
    const auto hop = static_cast<std::size_t>(rate / 100);
    const auto minLag = static_cast<std::size_t>(rate / 600);
    const auto maxLag = static_cast<std::size_t>(rate / 110);
    std::vector<double> track;
    // Guarantees at least one window below, without which there would be no loudest one to read.
    if (s.size() < frame + maxLag + 1) return track;

    // Sums of squares from the start, so the energy of any window is one subtraction.
    const std::vector<double> x(s.begin(), s.end());
    std::vector<double> squares(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) squares[i + 1] = squares[i] + x[i] * x[i];
    auto windowEnergy = [&](std::size_t from) { return squares[from + frame] - squares[from]; };

    std::vector<double> energy;
    // The strict bound leaves room for the shift of maxLag + 1 tried below: its window then ends
    // with the last sample at the latest.
    for (std::size_t start = 0; start + frame + maxLag < x.size(); start += hop) energy.push_back(windowEnergy(start));
    const double loudest = *std::max_element(energy.begin(), energy.end());

    std::vector<double> r(maxLag + 2, 0.0);
    for (std::size_t f = 0; f < energy.size(); ++f) {
        // Energy goes with the square of the amplitude, hence 25. Pure silence passes here, but
        // its correlations are all 0 and the test on best drops it.
        if (energy[f] < loudest / 25.0) continue;   // a fifth of the loudest amplitude
        const std::size_t start = f * hop;
        const double* a = &x[start];
        double best = 0.0;
        for (std::size_t lag = minLag; lag <= maxLag + 1; ++lag) {
            const double* b = &x[start + lag];
            double xy = 0.0;
            for (std::size_t n = 0; n < frame; ++n) xy += a[n] * b[n];
            const double yy = windowEnergy(start + lag);
            r[lag] = yy > 0.0 ? xy / std::sqrt(energy[f] * yy) : 0.0;
            if (lag <= maxLag) best = std::max(best, r[lag]);
        }
        if (best < 0.6) continue;   // breath, a hiss or a burst: no period to measure
        std::size_t lag = minLag;
        for (std::size_t l = minLag; l <= maxLag; ++l)
            if (r[l] > r[lag]) lag = l;
        // A strong resonance on one harmonic makes a fraction of the period correlate almost
        // as well as the period; only a whole fraction of the best lag (a half, a third) is
        // taken as the truer period, so the measure never jumps by a fifth.
        for (std::size_t k = 3; k >= 2; --k) {
            // For a lag of 200 the third is looked for at 65 to 69, then the half at 98 to 102.
            // Two lags either side allow for rounding, and bestNear stays 0 when none of them is
            // in range.
            const std::size_t centre = (lag + k / 2) / k;
            std::size_t bestNear = 0;
            for (std::size_t l = centre > 2 ? centre - 2 : 0; l <= centre + 2; ++l)
                if (l >= minLag && l <= maxLag && (bestNear == 0 || r[l] > r[bestNear])) bestNear = l;
            if (bestNear != 0 && r[bestNear] >= 0.9 * best) {
                lag = bestNear;
                break;
            }
        }
        if (lag <= minLag || lag >= maxLag) continue;   // at the edge of the range: no peak
        const double down = r[lag - 1], mid = r[lag], up = r[lag + 1];
        const double curve = down - 2.0 * mid + up;
        // A parabola through the three points places the peak between whole lags: 0.8, 0.9 and
        // 0.85 shift it by about 0.17 towards the higher side.
        const double shift = curve < 0.0 ? 0.5 * (down - up) / curve : 0.0;
        track.push_back(rate / (static_cast<double>(lag) + shift));
    }
    return track;
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 1, 3, 5,
// 9 give 4.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}
