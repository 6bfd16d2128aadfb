/*
 * Steps a 64-bit counter and scrambles it with Mix64 for each draw. HashUnit uses the same
 * scrambler but keeps no state.
 */
#include "art/Random.h"

namespace art {
namespace {

std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

std::uint64_t Random::Next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return Mix64(state_);
}

float Random::Unit() {
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up
    // to 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>(1ULL << 24);
}

int Random::Int(int lo, int hi) {
    // An empty range returns without advancing the sequence.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo));
}

float HashUnit(std::int64_t a, std::int64_t b, std::int64_t c) {
    std::uint64_t h = Mix64(static_cast<std::uint64_t>(a) * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL);
    h = Mix64(h ^ (static_cast<std::uint64_t>(b) + 0x85ebca6b));
    h = Mix64(h ^ (static_cast<std::uint64_t>(c) + 0xc2b2ae35));
    return static_cast<float>(h >> 40) / static_cast<float>(1ULL << 24);
}

}  // namespace art
