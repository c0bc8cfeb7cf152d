// Timing summaries shared by the timed harnesses: median, 95th percentile and mean of a
// list of durations in microseconds, printed as one table row.
#pragma once

#include <algorithm>
#include <cstdio>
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

inline void report(const char* what, int runs, const Summary& s) {
    std::printf("%-52s %6d runs  median %9.1f us  p95 %9.1f us  mean %9.1f us\n", what, runs, s.median, s.p95,
                s.mean);
}

}  // namespace kxbench
