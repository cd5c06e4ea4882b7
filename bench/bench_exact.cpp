// The exact pairing outcome on the benchmark's lineups: the time for all
// fifteen pairings, the eight sides prepared once each and then the
// pairings computed (the median of the rounds), against the sum of the cost
// estimates, under both rules, with extra time and shoot-out off and on.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_lineups.h"
#include "hostile_lineups.h"
#include "model/model.h"
#include "exact/exact.h"
#include "sim/sim.h"
#include "summary.h"
#include "support/lineup_figures.h"
#include "support/ordinary_lineups.h"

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
                    const ExactResult r = computeExact(prepared[i - 1], prepared[4 + j], params, {}).outcome;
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
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

// ---- The estimate against the meter ---------------------------------------
// estimate / actual of a set of pairings, actual being the meter's own count
// of a completed computation in seconds (units at the meter's rate).

struct Ratios {
    std::vector<double> estimateOverMeter, meterOverTime;
    int refused = 0, stopped = 0;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

std::string distribution(const std::vector<double>& v) {
    char text[120];
    std::snprintf(text, sizeof text, "median %.2f, 5th percentile %.2f, 95th %.2f", percentile(v, 0.5),
                  percentile(v, 0.05), percentile(v, 0.95));
    return text;
}

double shareWithin(const std::vector<double>& v, double factor) {
    double n = 0;
    for (double r : v) n += r <= factor && r >= 1 / factor ? 1 : 0;
    return v.empty() ? 0 : 100 * n / static_cast<double>(v.size());
}

// Returns the seconds the call took.
double addRatio(Ratios& r, const Lineup& one, const Lineup& two, const SimParameters& p, const DisciplineMatrix& m,
                double budget) {
    const auto t0 = std::chrono::steady_clock::now();
    const ExactSide a = prepareExactSide(one, p, m), b = prepareExactSide(two, p, m);
    const double estimate = exactCostEstimate(a, b, p);
    const auto t1 = std::chrono::steady_clock::now();
    const ExactRun run = computeExact(a, b, p, ExactRequest{budget, false});
    const auto t2 = std::chrono::steady_clock::now();
    if (run.refused) ++r.refused;
    else if (!run.completed()) ++r.stopped;
    else {
        const double metered = run.units / kExactUnitsPerSecond;
        r.estimateOverMeter.push_back(estimate / metered);
        // Calls too short to time are left out of the meter's own check.
        if (seconds(t2 - t1) > 2e-4) r.meterOverTime.push_back(metered / seconds(t2 - t1));
    }
    return seconds(t2 - t0);
}

void ordinarySummary() {
    constexpr int kPairings = 240;
    Ratios r;
    for (const support::OrdinaryPairing& p : support::ordinaryPairings(kPairings, 2027))
        addRatio(r, p.one, p.two, p.params, disciplineMatrix, 10.0);
    char line[400];
    std::snprintf(line, sizeof line,
                  "exact estimate: %d random ordinary pairings (%d stopped at 10 s): estimate / meter %s, within a "
                  "factor of 3 for %.1f %%; meter / time %s",
                  kPairings, r.stopped, distribution(r.estimateOverMeter).c_str(), shareWithin(r.estimateOverMeter, 3),
                  distribution(r.meterOverTime).c_str());
    bench::addSummaryLine(line);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

// ---- The budget on hostile pairings --------------------------------------
// Random lineups of values up to 99 with hardness up to 99 in any row, dice
// from 1, matrix entries up to 32767, both rules: each pairing computed
// within a small budget (refused untried only where the estimate is 20
// times the budget), so that the work meter bounds it. The line gives the
// largest time / budget and the estimate / meter of those that complete.

void hostileSummary() {
    constexpr int kPairings = 300;
    constexpr double kBudget = 0.05;
    bench::Hostile h{{12345}};
    double worst = 0;
    Ratios r;
    for (int n = 0; n < kPairings; ++n) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        SimParameters p = simParameters;
        DisciplineMatrix m = disciplineMatrix;
        bench::hostileRules(h, p, m);
        Lineup one = bench::hostileLineup(h), two = bench::hostileLineup(h);
        buildDrawTable(one, p.obfRule);
        buildDrawTable(two, p.obfRule);
        worst = std::max(worst, addRatio(r, one, two, p, m, kBudget) / kBudget);
    }
    char line[400];
    std::snprintf(line, sizeof line,
                  "exact budget: %d hostile pairings within %.2f s each: %zu completed, %d stopped by the meter, %d "
                  "refused by the estimate; largest time / budget %.2f; estimate / meter of the completed %s",
                  kPairings, kBudget, r.estimateOverMeter.size(), r.stopped, r.refused, worst,
                  distribution(r.estimateOverMeter).c_str());
    bench::addSummaryLine(line);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("exact", &exactSummary);
[[maybe_unused]] const bool registeredHostile = bench::registerSummary("exact budget", &hostileSummary);
[[maybe_unused]] const bool registeredOrdinary = bench::registerSummary("exact estimate", &ordinarySummary);

}  // namespace
}  // namespace kb
