/*
 * Holds the shared random generator and draws distinct integers by shuffling the whole range and
 * keeping its front.
 */
#include "match/Util.h"

#include <algorithm>
#include <chrono>

namespace Velloran::Bastrow {

std::mt19937& Util::Generator() {
    static std::mt19937 gen(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

std::optional<std::vector<int>> Util::RandomRange(int min, int max, int count) {
    if (min >= max) return std::nullopt;
    std::vector<int> all;
    all.reserve(static_cast<std::size_t>(max - min));
    for (int v = min; v < max; ++v) all.push_back(v);
    Shuffle(all);
    // With min 3, max 7 and count 9, k is 4: the whole range, shuffled.
    int k = std::clamp(count, 0, max - min);
    all.resize(static_cast<std::size_t>(k));
    return all;
}

}  // namespace Velloran::Bastrow
