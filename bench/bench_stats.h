// What the benchmarks share: the median of a set of timings and a clock.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

// The middle of the values (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// CLOCK_MONOTONIC in seconds.
inline double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace bench
