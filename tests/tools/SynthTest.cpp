/*
 * Checks the building blocks of the synthesiser on signals with known results. Tones and noise are
 * generated from constant curves, then measured by level or by counting zero crossings. Mixing,
 * normalising and declicking are run in turn on one buffer, so each step there depends on the one
 * before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sounds/Synth.h"

namespace {

using namespace sounds;

// The start index must be below the sample count, or the mean divides by zero.
float Rms(const Samples& s, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += s[i] * s[i];
    return static_cast<float>(std::sqrt(sum / (s.size() - from)));
}

TEST(Synth, LowPassKeepsLowsAndCutsHighs) {
    struct Case {
        float hz;
        float minGain, maxGain;
    };
    const Case cases[] = {{200.0f, 0.9f, 1.1f}, {8000.0f, 0.0f, 0.1f}};
    for (const Case& c : cases) {
        Samples s = Tone(0.5f, Wave::Sine, Constant(c.hz), Constant(1.0f));
        float before = Rms(s);
        Filter(s, FilterType::LowPass, Constant(1000.0f));
        // The first 2000 samples, about 45 ms at 44100 Hz, are skipped so that the filter's
        // settling does not count.
        float gain = Rms(s, 2000) / before;
        EXPECT_GE(gain, c.minGain) << c.hz << " Hz";
        EXPECT_LE(gain, c.maxGain) << c.hz << " Hz";
    }
}

TEST(Synth, NoiseIsSeededAndBounded) {
    Samples a = Noise(0.1f, 7, Constant(1.0f)), b = Noise(0.1f, 7, Constant(1.0f)),
            c = Noise(0.1f, 8, Constant(1.0f));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (float v : a) {
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_GT(Rms(a), 0.5f);  // uniform noise: 1/sqrt(3)
}

TEST(Synth, MixNormalizeAndDeclick) {
    Samples dst(SampleCount(0.1f), 0.0f);
    Samples src(SampleCount(0.1f), 0.5f);
    MixInto(dst, src, 0.05f, 2.0f);
    // The source starts at 0.05 s and lasts 0.1 s, so the destination must grow to 0.15 s. Past
    // its old end only the source sounds, at 0.5 x 2 = 1.
    EXPECT_EQ(dst.size(), static_cast<std::size_t>(SampleCount(0.15f)));
    EXPECT_FLOAT_EQ(dst[SampleCount(0.1f)], 1.0f);
    EXPECT_FLOAT_EQ(dst[10], 0.0f);
    Normalize(dst, 0.5f);
    EXPECT_FLOAT_EQ(*std::max_element(dst.begin(), dst.end()), 0.5f);
    Declick(dst);
    EXPECT_FLOAT_EQ(dst.back(), 0.0f);
    Samples silence(100, 0.0f);
    // Silence has no peak to scale by; dividing by it would fill the buffer with NaN.
    Normalize(silence, 1.0f);
    EXPECT_FLOAT_EQ(silence[0], 0.0f);
}

TEST(Synth, CurvesAndPitch) {
    // Between points the curve is linear, and outside them it holds the end values.
    Curve r = Ramp({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 0.0f}});
    EXPECT_FLOAT_EQ(r(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(r(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(r(1.5f), 5.0f);
    EXPECT_FLOAT_EQ(r(3.0f), 0.0f);
    // The rise takes 0.1 s, so 0.05 s is halfway. At 0.3 s the fall has lasted 0.2 s, one time
    // constant, leaving exp(-1).
    Curve d = Decay(0.1f, 0.2f);
    EXPECT_FLOAT_EQ(d(0.05f), 0.5f);
    EXPECT_NEAR(d(0.3f), std::exp(-1.0f), 1e-6f);
    EXPECT_FLOAT_EQ(MidiToHz(69), 440.0f);
    // Twelve semitones up doubles the frequency.
    EXPECT_NEAR(MidiToHz(81), 880.0f, 1e-3f);
}

TEST(Synth, ToneHasItsFrequency) {
    // Zero crossings of a sine over one second count twice its frequency.
    Samples s = Tone(1.0f, Wave::Sine, Constant(441.0f), Constant(1.0f));
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++crossings;
    // 441 Hz crosses zero 882 times; the margin of 2 allows for the crossings at both ends.
    EXPECT_NEAR(crossings, 882, 2);
}

}  // namespace
