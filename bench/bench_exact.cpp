// The exact pairing outcome on the benchmark's lineups: the time for all
// fifteen pairings (the best of three rounds) against the sum of the cost
// estimates, under both rules, with extra time and shoot-out off and on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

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
constexpr double kMaxSeconds = 20;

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

        double estimate = 0, slowest = 0, best = 1e30;
        int overBudget = 0;  // pairings estimated above the report's default budget of 1 s
        auto e0 = Clock::now();
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) {
                const double e = exactCostEstimate(team1(i), team2(j), params, matrix);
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
        for (int round = 0; round < 3; ++round) {
            double total = 0;
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 3; ++j) {
                    auto t0 = Clock::now();
                    const ExactResult r = exactPairing(team1(i), team2(j), params, matrix);
                    const double t = seconds(Clock::now() - t0);
                    total += t;
                    slowest = std::max(slowest, t);
                    checksum += r.win;
                }
            best = std::min(best, total);
        }
        std::snprintf(line, sizeof line,
                      "exact %s: 15 pairings %.3f s (slowest pairing %.3f s), estimate %.3f s (taking %.4f s), "
                      "%d of 15 over a budget of 1 s",
                      s.name, best, slowest, estimate, estimating, overBudget);
        bench::addSummaryLine(line);
        if (checksum < 0) std::printf("impossible\n");
    }
    setSimulationDefaults();
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("exact", &exactSummary);

}  // namespace
}  // namespace kb
