/*
 * Generates and shapes mono sample buffers for the sound recipes. Generators evaluate their curves
 * at each sample's time, measured from the start of the buffer, and return a new buffer.
 * Filtering, level and fade steps then change a buffer in place, while mixing adds one buffer to
 * another and may lengthen it. Values are not limited to [-1, 1] along the way, so levels are
 * normally settled at the end.
 */
#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace sounds {

// Rounds to the nearest sample and turns negative times into 0, so 0.01 s gives 441 samples.
int SampleCount(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate)));
}

float Seconds(const Samples& s) {
    return static_cast<float>(s.size()) / kSampleRate;
}

// An xorshift step followed by a multiplication. Zero would be a dead state, since the shifts
// could never leave it. The top 24 bits fit a float exactly, so the largest result stays just
// below 1.
float NoiseSource::Unit() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    std::uint64_t v = state_ * 0x2545f4914f6cdd1dULL;
    return static_cast<float>(v >> 40) / static_cast<float>(1ULL << 24);
}

float NoiseSource::Next() {
    return Unit() * 2.0f - 1.0f;
}

Samples Tone(float seconds, Wave wave, const Curve& frequency, const Curve& amplitude, float duty) {
    Samples out(SampleCount(seconds));
    // Phase counts cycles, not radians, and accumulates the momentary frequency. Computing it as
    // frequency times `t` would make the wave jump whenever the pitch moves.
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        auto p = static_cast<float>(phase);
        float v = 0.0f;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * p);
                break;
            case Wave::Square:
                v = p < duty ? 1.0f : -1.0f;
                break;
            case Wave::Triangle:
                v = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
                break;
            case Wave::Saw:
                v = 2.0f * p - 1.0f;
                break;
        }
        out[i] = v * amplitude(t);
        phase += frequency(t) / kSampleRate;
        // Keeping just the fraction holds the phase in [0, 1), which the wave shapes rely on. At
        // 880 Hz it advances by about 0.02 a sample.
        phase -= std::floor(phase);
    }
    return out;
}

Samples Noise(float seconds, std::uint64_t seed, const Curve& amplitude) {
    Samples out(SampleCount(seconds));
    NoiseSource n(seed);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = n.Next() * amplitude(static_cast<float>(i) / kSampleRate);
    return out;
}

Samples Partials(float seconds, const std::vector<Partial>& partials) {
    Samples out(SampleCount(seconds));
    for (const Partial& p : partials) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            out[i] += p.gain * std::exp(-t / p.decay) * std::sin(kTwoPi * p.frequency * t);
        }
    }
    return out;
}

// Coefficients are recomputed for each sample so the cutoff can glide, while the four history
// values carry on unbroken. Restarting them midway would cause clicks. `q` must not be 0, as it
// divides.
void Filter(Samples& s, FilterType type, const Curve& cutoff, float q) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The limits, 10 Hz and 19845 Hz, keep the cutoff above zero and below half the sample
        // rate, where the filter would break down.
        double f = std::clamp(cutoff(t), 10.0f, kSampleRate * 0.45f);
        double w = kTwoPi * f / kSampleRate;
        double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b0, b1, b2;
        switch (type) {
            case FilterType::LowPass:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = (1 - cw) / 2;
                break;
            case FilterType::HighPass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = (1 + cw) / 2;
                break;
            // This band-pass has unity gain at its centre, so a higher `q` narrows the band
            // without making the centre louder.
            default:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
        }
        double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        double x0 = s[i];
        double y0 = (b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        s[i] = static_cast<float>(y0);
    }
}

void MixInto(Samples& dst, const Samples& src, float at, float gain) {
    // A negative `at` lands on sample 0. Overlapping parts are summed without clipping.
    std::size_t start = static_cast<std::size_t>(SampleCount(at));
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void Normalize(Samples& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 1e-9f) return;
    float k = peak / m;
    for (float& v : s) v *= k;
}

void SoftClip(Samples& s, float drive) {
    // Dividing by tanh(drive) keeps an input of 1 at 1. `drive` must not be 0, which would give 0
    // / 0.
    float norm = std::tanh(drive);
    for (float& v : s) v = std::tanh(v * drive) / norm;
}

void Declick(Samples& s, float fadeIn, float fadeOut) {
    // Fades are cut to the clip's length, so very short or empty clips stay in bounds. The default
    // fades cover 88 and 441 samples, and the outermost samples become 0.
    std::size_t in = std::min(s.size(), static_cast<std::size_t>(SampleCount(fadeIn)));
    std::size_t out = std::min(s.size(), static_cast<std::size_t>(SampleCount(fadeOut)));
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
}

Curve Constant(float v) {
    return [v](float) { return v; };
}

Curve Decay(float attack, float tau) {
    return [attack, tau](float t) {
        if (t < attack) return attack > 0.0f ? t / attack : 1.0f;
        return std::exp(-(t - attack) / tau);
    };
}

// Points must be in rising time order, because the first one at or after `t` ends the segment
// used. Between (0, 0) and (0.01, 1), a `t` of 0.005 gives 0.5. No points at all give 0.
Curve Ramp(std::vector<std::pair<float, float>> points) {
    return [points = std::move(points)](float t) {
        if (points.empty()) return 0.0f;
        if (t <= points.front().first) return points.front().second;
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (t <= points[i].first) {
                float span = points[i].first - points[i - 1].first;
                float k = span > 0.0f ? (t - points[i - 1].first) / span : 1.0f;
                return points[i - 1].second + (points[i].second - points[i - 1].second) * k;
            }
        }
        return points.back().second;
    };
}

// Note 69 is 440 Hz and 12 steps double it, so note 81 is 880 Hz.
float MidiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

}  // namespace sounds
