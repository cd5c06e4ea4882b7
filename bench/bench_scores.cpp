// The exact score grids on the benchmark's lineups against the plain exact
// pairing: the time for all fifteen pairings of each, on sides prepared
// once (the median of the rounds), and their ratio, under both rules with
// extra time and shoot-out off and on.
#include <chrono>
#include <limits>
#include <cstdio>
#include <vector>

#include "bench_lineups.h"
#include "exact/exact.h"
#include "model/model.h"
#include "sim/sim.h"
#include "summary.h"

namespace kb {
namespace {

struct Setting {
    const char* name;
    bool obf;
    bool extraTime;
};

constexpr Setting kSettings[] = {
    {"OBF", true, false},
    {"OBF, extra time and shoot-out", true, true},
    {"UN3", false, false},
    {"UN3, extra time and shoot-out", false, true},
};

// Settings whose pairings are estimated above this are left out.
constexpr double kMaxSeconds = 20;
constexpr int kRounds = 7;

template <class Compute>
double fifteen(const std::vector<ExactSide>& sides, Compute compute) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        for (int j = 5; j < 8; ++j) compute(sides[static_cast<std::size_t>(i)], sides[static_cast<std::size_t>(j)]);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void scoresSummary() {
    for (const Setting& s : kSettings) {
        bench::setUpLineups();
        simParameters.obfRule = s.obf;
        simParameters.extraTime = simParameters.shootout = s.extraTime;
        for (int k = 1; k <= 8; ++k) buildDrawTable(lineup(k), s.obf);
        const SimParameters params = simParameters;
        std::vector<ExactSide> sides;
        for (int k = 1; k <= 8; ++k) sides.push_back(prepareExactSide(lineup(k), params, disciplineMatrix));
        double estimate = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 5; j < 8; ++j)
                estimate += exactCostEstimate(sides[static_cast<std::size_t>(i)], sides[static_cast<std::size_t>(j)],
                                              params);
        char line[240];
        if (estimate > kMaxSeconds) {
            std::snprintf(line, sizeof line, "scores %s: not computed, pairing estimate %.0f s for 15 pairings",
                          s.name, estimate);
            bench::addSummaryLine(line);
            continue;
        }
        // Pairings the report would not compute within its default budget
        // (under UN3 with extra time the score grid takes the walk over the
        // components, far slower than the pairing) are not timed.
        int over = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 5; j < 8; ++j)
                over += computeExact(sides[static_cast<std::size_t>(i)], sides[static_cast<std::size_t>(j)], params,
                                     ExactRequest{1.0, true})
                            .completed()
                            ? 0
                            : 1;
        if (over > 0) {
            std::snprintf(line, sizeof line, "scores %s: not timed, %d of 15 pairings over a budget of 1 s", s.name,
                          over);
            bench::addSummaryLine(line);
            continue;
        }
        double checksum = 0;
        int missing = 0;
        std::vector<double> plain, scores;
        for (int round = 0; round < kRounds; ++round) {
            plain.push_back(fifteen(sides, [&](const ExactSide& a, const ExactSide& b) {
                checksum += computeExact(a, b, params, {}).outcome.win;
            }));
            scores.push_back(fifteen(sides, [&](const ExactSide& a, const ExactSide& b) {
                const ExactRun r = computeExact(a, b, params, ExactRequest{std::numeric_limits<double>::infinity(), true});
                if (r.completed()) checksum += r.regular.at(0, 0);
                missing += r.completed() ? 0 : 1;
            }));
        }
        const double p = bench::median(plain), g = bench::median(scores);
        std::snprintf(line, sizeof line,
                      "scores %s: 15 pairings %.4f s against %.4f s for the plain exact pairing (%.2f x; medians "
                      "of %d rounds)%s",
                      s.name, g, p, g / p, kRounds, missing ? ", some over the budget" : "");
        bench::addSummaryLine(line);
        if (checksum < 0) std::printf("impossible\n");
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("scores", &scoresSummary);

}  // namespace
}  // namespace kb
