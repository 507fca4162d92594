#pragma once
// What the timed runs share: numbers from their command line, the time one piece of work takes, and
// the figures they print from a run of timings.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

// The N of `--name=N` on the command line, or `def` when it is not given.
inline int ArgInt(int argc, char** argv, const char* name, int def) {
    size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atoi(argv[i] + n + 1);
    return def;
}

// Milliseconds that `work()` takes, on the steady clock.
template <class F>
double Milliseconds(F&& work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The value at fraction `p` (0 to 1) of the sorted timings, to the nearest rank; 0 when there are none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One line of frame times in milliseconds: "frame cost: median, p99, mean, max", after `indent`.
inline void PrintFrameCost(const std::vector<double>& ms, const char* indent = "") {
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("%sframe cost: median %.3f ms, p99 %.3f ms, mean %.3f ms, max %.3f ms\n", indent, Percentile(ms, 0.5),
                Percentile(ms, 0.99), sum / double(ms.size()), Percentile(ms, 1.0));
}

}  // namespace bench
