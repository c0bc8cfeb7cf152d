// The median, 95th percentile and mean of a set of timings (in microseconds), for the
// timed harnesses that print their own tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kxbench {

struct Summary {
    double median;
    double p95;
    double mean;
};

inline Summary summarise(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    double total = 0;
    for (double m : micros)
        total += m;
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * (micros.size() - 1))]; };
    return {at(0.5), at(0.95), total / micros.size()};
}

}  // namespace kxbench
