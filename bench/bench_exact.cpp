// The exact pairing outcome on the benchmark's lineups: the time for all
// fifteen pairings, the eight sides prepared once each and then the
// pairings computed (the median of the rounds), against the sum of the cost
// estimates, under both rules, with extra time and shoot-out off and on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_lineups.h"
#include "model/model.h"
#include "exact/exact.h"
#include "sim/sim.h"
#include "summary.h"

namespace kb {
namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Setting {
    const char* name;
    bool obf;
    bool extraTime;
};

// Settings whose estimate is above this are only estimated: under UN3 with
// extra time the fifteen pairings take minutes.
constexpr double kMaxSeconds = 2000;
// Rounds of the timed settings; the line gives their medians.
constexpr int kRounds = 9;

constexpr Setting kSettings[] = {
    {"OBF", true, false},
    {"OBF, extra time and shoot-out", true, true},
    {"UN3", false, false},
    {"UN3, extra time and shoot-out", false, true},
};

void exactSummary() {
    using Clock = std::chrono::steady_clock;
    for (const Setting& s : kSettings) {
        bench::setUpLineups();
        simParameters.obfRule = s.obf;
        simParameters.extraTime = s.extraTime;
        simParameters.shootout = s.extraTime;
        for (int k = 1; k <= 8; ++k) buildDrawTable(lineup(k), s.obf);
        const SimParameters params = simParameters;
        const DisciplineMatrix matrix = disciplineMatrix;

        double estimate = 0;
        int overBudget = 0;  // pairings estimated above the report's default budget of 1 s
        auto e0 = Clock::now();
        std::vector<ExactSide> sides;
        for (int k = 1; k <= 8; ++k) sides.push_back(prepareExactSide(lineup(k), params, matrix));
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) {
                const double e = exactCostEstimate(sides[i - 1], sides[4 + j], params);
                estimate += e;
                overBudget += e > 1.0 ? 1 : 0;
            }
        const double estimating = seconds(Clock::now() - e0);
        char line[240];
        if (estimate > kMaxSeconds) {
            std::snprintf(line, sizeof line,
                          "exact %s: not computed, estimate %.0f s for 15 pairings (taking %.4f s), %d of 15 over "
                          "a budget of 1 s",
                          s.name, estimate, estimating, overBudget);
            bench::addSummaryLine(line);
            continue;
        }
        double checksum = 0;
        std::vector<double> totals, slowest;
        for (int round = 0; round < kRounds; ++round) {
            auto t0 = Clock::now();
            std::vector<ExactSide> prepared;
            for (int k = 1; k <= 8; ++k) prepared.push_back(prepareExactSide(lineup(k), params, matrix));
            double slow = 0;
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 3; ++j) {
                    auto p0 = Clock::now();
                    const ExactResult r = exactPairing(prepared[i - 1], prepared[4 + j], params);
                    slow = std::max(slow, seconds(Clock::now() - p0));
                    checksum += r.win;
                }
            totals.push_back(seconds(Clock::now() - t0));
            slowest.push_back(slow);
        }
        std::snprintf(line, sizeof line,
                      "exact %s: 15 pairings %.4f s (slowest pairing %.4f s; medians of %d rounds), estimate %.3f s "
                      "(taking %.4f s), %d of 15 over a budget of 1 s",
                      s.name, bench::median(totals), bench::median(slowest), kRounds, estimate, estimating,
                      overBudget);
        bench::addSummaryLine(line);
        if (checksum < 0) std::printf("impossible\n");
    }
    setSimulationDefaults();
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("exact", &exactSummary);

}  // namespace
}  // namespace kb
