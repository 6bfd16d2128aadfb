#pragma once
// Per-frame times of a benchmark run, kept in storage reserved up front (recording allocates
// nothing), summarised as percentiles.
#include <cstddef>
#include <vector>

namespace bench {

class FrameTimes {
public:
    explicit FrameTimes(std::size_t capacity);
    void Add(double ms);
    std::size_t size() const { return times_.size(); }
    // p in [0, 1]: 0.5 is the median, 0.99 the 99th percentile (nearest rank).
    double Percentile(double p) const;
    double Max() const;

private:
    std::vector<double> times_;
};

}  // namespace bench
