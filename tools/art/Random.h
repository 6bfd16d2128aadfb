#pragma once
// A seeded generator with the same sequence on every platform (SplitMix64), so that
// generated assets never change between runs.

#include <cstdint>

namespace art {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next();
    // Uniform in [0, 1).
    float Unit();
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // Uniform integer in [lo, hi).
    int Int(int lo, int hi);

private:
    std::uint64_t state_;
};

// A stateless hash of a few integers, for per-cell choices in procedural patterns; in [0, 1).
float HashUnit(std::int64_t a, std::int64_t b = 0, std::int64_t c = 0);

}  // namespace art
