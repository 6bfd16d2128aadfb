#pragma once
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace Velloran::Bastrow {

// Numeric and random helpers; one generator for the whole class, time-seeded at first use.
class Util {
public:
    static float Interpolate(float input, float inputMin, float inputMax, float outputMin, float outputMax) {
        return (input - inputMin) * (outputMax - outputMin) / (inputMax - inputMin) + outputMin;
    }
    static float Interpolate(float input, float inputMin, float inputMax) {
        return (input - inputMin) / (inputMax - inputMin);
    }

    // Forward Fisher-Yates: every order is equally likely.
    template <class T>
    static void Shuffle(std::vector<T>& a) {
        const std::size_t n = a.size();
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (std::size_t j = 0; j < n; ++j) {
            double u = unit(Generator());
            std::size_t r = j + static_cast<std::size_t>(static_cast<double>(n - j) * u);
            if (r >= n) r = n - 1;
            std::swap(a[r], a[j]);
        }
    }

    // Distinct values from [min, max), at most count of them; no list when min >= max.
    // A negative count gives an empty list.
    static std::optional<std::vector<int>> RandomRange(int min, int max, int count);

    static std::mt19937& Generator();
    static void Seed(unsigned seed) { Generator().seed(seed); }
};

}  // namespace Velloran::Bastrow
