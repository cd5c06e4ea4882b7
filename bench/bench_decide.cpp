// What the decision adds to the report: the zero-sum game of a 5 x 3 grid
// solved alone, and --report --decide --method auto against the plain
// --method auto report on the benchmark's lineups (the example file's),
// run in turn, medians of 21 runs each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_lineups.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "model/model.h"
#include "report/options.h"
#include "report/report.h"
#include "sim/sim.h"
#include "sim/zerosum.h"
#include "summary.h"
#include "report/run_report.h"

namespace kb {
namespace {

// The payoffs come from a fixed seed and are drawn before the timed loop, so every run solves the
// same 15 cells, each between -3 and 3, and only the solving is timed. DoNotOptimize keeps the
// unused result from being optimised away.
void BM_ZeroSumGame5x3(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> payoff(-3, 3);
    PayoffMatrix g{5, 3, std::vector<double>(15)};
    for (double& x : g.cells) x = payoff(random);
    for (auto _ : state) benchmark::DoNotOptimize(SolveZeroSumGame(g));
}
BENCHMARK(BM_ZeroSumGame5x3);

// Wall time of one whole report run, in seconds. The output goes into string streams, so no
// terminal or file writing of the report text is timed.
double secondsOf(const CommandLine& cmd) {
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    if (RunReportPrinting(cmd, out, err) != 0) std::fprintf(stderr, "bench: report failed: %s", err.str().c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void decideSummary() {
    InitKeywordFiles();
    // The process id in the name keeps two benchmark programs running at once out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kb-bench-decide-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    bench::setUpLineups();
    bench::setRule(bench::kRules[0]);
    // SaveParameterFile takes no arguments: the path, like the lineups and the rule set just
    // above, reaches it through globals, so all of them must be set before the call.
    parameterFileName = (dir / "DECIDE.INF").string();
    if (!SaveParameterFile()) {
        std::fprintf(stderr, "bench: cannot write %s\n", parameterFileName.c_str());
        return;
    }
    CommandLine plain;
    plain.mode = CommandMode::Report;
    plain.file = parameterFileName;
    plain.fileGiven = true;
    plain.method = ReportMethod::Auto;
    // Copied once plain is complete, so that the two commands differ in the decide flag alone.
    CommandLine decided = plain;
    decided.decide.decide = true;
    std::vector<double> a, b;
    // The two commands alternate, so a slow drift in the machine's load falls on both alike.
    for (int run = 0; run < 21; ++run) {
        a.push_back(secondsOf(decided));
        b.push_back(secondsOf(plain));
    }
    char line[160];
    std::snprintf(line, sizeof line, "report --decide --method auto: %.2f ms, plain --method auto: %.2f ms (medians of 21)",
                  1e3 * bench::median(a), 1e3 * bench::median(b));
    bench::addSummaryLine(line);
    // With an error code, a failed removal does not throw and the summary still finishes.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // The summaries share these globals, so the defaults are put back for the next one.
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

const bool registered = bench::registerSummary("decide", &decideSummary);

}  // namespace
}  // namespace kb
