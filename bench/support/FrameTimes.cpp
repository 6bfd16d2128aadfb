/*
 * Collects times into a buffer that never grows, and sorts a copy when a percentile is asked for.
 */
#include "FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace bench {

FrameTimes::FrameTimes(std::size_t capacity) {
    times_.reserve(capacity);
}

void FrameTimes::Add(double ms) {
    // Once the reserved room is full, further times are dropped.
    if (times_.size() < times_.capacity()) times_.push_back(ms);
}

double FrameTimes::Percentile(double p) const {
    if (times_.empty()) return 0;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    // Five times and p = 0.5 give rank 3, index 2; p = 0 is raised to rank 1.
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double FrameTimes::Max() const {
    return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end());
}

}  // namespace bench
