#pragma once
// Small synthesis kit for the game's sounds: oscillators, seeded noise, biquad filters
// with moving cutoffs, decaying partials, mixing and levels. Everything is mono at
// kSampleRate and the same on every run.

#include <cstdint>
#include <functional>
#include <vector>

namespace sounds {

constexpr int kSampleRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

using Samples = std::vector<float>;
// A value over time in seconds (a frequency, a gain, a cutoff).
using Curve = std::function<float(float)>;

enum class Wave { Sine, Square, Triangle, Saw };

int SampleCount(float seconds);
float Seconds(const Samples& s);

// Deterministic white noise in [-1, 1].
class NoiseSource {
public:
    explicit NoiseSource(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ULL + 1) {}
    float Next();
    // Uniform in [0, 1).
    float Unit();

private:
    std::uint64_t state_;
};

// Oscillator following `frequency` (Hz) scaled by `amplitude`; `duty` for Square.
Samples Tone(float seconds, Wave wave, const Curve& frequency, const Curve& amplitude, float duty = 0.5f);
Samples Noise(float seconds, std::uint64_t seed, const Curve& amplitude);
// Sum of exponentially decaying sines: {frequency Hz, decay time constant s, gain}.
struct Partial {
    float frequency;
    float decay;
    float gain;
};
Samples Partials(float seconds, const std::vector<Partial>& partials);

enum class FilterType { LowPass, HighPass, BandPass };
// RBJ biquad whose cutoff may move over time; q = resonance (0.707 flat).
void Filter(Samples& s, FilterType type, const Curve& cutoff, float q = 0.707f);

// Adds `src` into `dst` starting at `at` seconds, growing `dst` when needed.
void MixInto(Samples& dst, const Samples& src, float at, float gain = 1.0f);
// Scales to the given peak (no change for silence).
void Normalize(Samples& s, float peak);
// Smooth saturation that keeps small signals linear.
void SoftClip(Samples& s, float drive);
// Short fades at both ends so that no clip starts or stops with a click.
void Declick(Samples& s, float fadeIn = 0.002f, float fadeOut = 0.01f);

// Curves.
Curve Constant(float v);
// exp(-t / tau) after an attack of `attack` seconds.
Curve Decay(float attack, float tau);
// Linear ramp between points (t, value), held beyond.
Curve Ramp(std::vector<std::pair<float, float>> points);
float MidiToHz(float note);

}  // namespace sounds
