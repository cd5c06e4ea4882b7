// Summary lines of the benchmark program: each benchmark file registers a
// function that runs after the Google Benchmark runs (it may time its own
// loops) and adds lines; bench_main prints all lines at the very end.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace kb::bench {

using SummaryFunction = void (*)();

// Registers fn under a name; functions run in the order of their names.
// Meant for a namespace-scope initialiser:
//   const bool registered = kb::bench::registerSummary("sim", &simSummary);
bool registerSummary(const char* name, SummaryFunction fn);

// Adds one line (without line break) to the summary.
void addSummaryLine(std::string line);

// A rate with two significant digits in the short form 8.1e6.
std::string formatRate(double v);

// The median of timings or rates (the mean of the middle two for an even
// count; 0 for none).
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the registered functions whose names begin with prefix and prints
// the collected lines (bench_main).
void runSummaries(const std::string& prefix);

}  // namespace kb::bench
