// The benchmark program: the Google Benchmark runs, then the registered
// summaries, whose lines are printed last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "summary.h"

namespace kb::bench {

namespace {

struct Registry {
    std::vector<std::pair<std::string, SummaryFunction>> functions;
    std::vector<std::string> lines;
};

// A static inside the function is built on the first call, so registrations made while other
// files' globals are initialised find it ready, whatever the order of those files.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Returns true merely so that a call can initialise a namespace-level constant, which registers
// the summary before main begins.
bool registerSummary(const char* name, SummaryFunction fn) {
    registry().functions.emplace_back(name, fn);
    return true;
}

void addSummaryLine(std::string line) { registry().lines.push_back(std::move(line)); }

// Two significant digits with the exponent's plus sign and leading zeros dropped: 1234567 prints
// as 1.2e+06 and becomes 1.2e6, 0.00012 becomes 1.2e-4.
std::string formatRate(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1e", v);
    std::string text = buf;
    const std::size_t e = text.find('e');
    // Infinity and NaN print without an exponent and are returned as they are.
    if (e == std::string::npos) return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    const std::size_t digit = exponent.find_first_not_of('0');
    // An exponent of zeros alone keeps one, so 5 gives 5.0e0.
    exponent = digit == std::string::npos ? "0" : exponent.substr(digit);
    return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

void runSummaries(const std::string& prefix) {
    Registry& r = registry();
    // Registration order across files is not fixed by the language; sorting by name makes the
    // order of runs and lines repeatable.
    std::stable_sort(r.functions.begin(), r.functions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // An empty prefix matches every name, and "exact" also runs "exact budget".
    for (const auto& f : r.functions)
        if (f.first.compare(0, prefix.size(), prefix) == 0) f.second();
    std::fflush(stdout);
    for (const std::string& line : r.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace kb::bench

// --summaries=PREFIX runs only the summaries whose names begin with PREFIX
// ("exact" for the exact computation's lines); the Google Benchmark runs
// are chosen by --benchmark_filter as ever.
int main(int argc, char** argv) {
    std::string prefix;
    // The arguments kept are moved down in place, starting after the program name; kept never
    // passes k, so no unread argument is overwritten.
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg.rfind("--summaries=", 0) == 0) prefix = arg.substr(12);
        else argv[kept++] = argv[k];
    }
    argc = kept;
    // The summaries option must be gone by now, or the check for unrecognised arguments would end
    // the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kb::bench::runSummaries(prefix);
    return 0;
}
