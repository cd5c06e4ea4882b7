// The exact score grids on the benchmark's lineups against the plain exact
// pairing: the time for all fifteen pairings of each, on sides prepared
// once (the median of the rounds), and their ratio, under both rules with
// extra time and shoot-out off and on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bench_lineups.h"
#include "hostile_lineups.h"
#include "exact/exact.h"
#include "model/model.h"
#include "sim/sim.h"
#include "summary.h"
#include "support/ordinary_lineups.h"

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

// ---- The grids against the outcome on ordinary pairings -------------------
// Random ordinary pairings under UN3 with extra time (the shoot-out as
// drawn) whose outcome completes within the default budget of 1 s: what
// their score grids (with the figures that come with them) cost against
// the outcome alone, in time (the faster of three calls each) and in the
// meter's units, how many have their grids within that budget too, and
// the grids' meter / time.

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

std::string spread(const std::vector<double>& v) {
    char text[160];
    std::snprintf(text, sizeof text, "median %.2f, 5th percentile %.2f, 95th %.2f, largest %.2f", quantile(v, 0.5),
                  quantile(v, 0.05), quantile(v, 0.95), quantile(v, 1.0));
    return text;
}

// The faster of three calls, in seconds, and the run of the last.
double fastest(const ExactSide& a, const ExactSide& b, const SimParameters& p, const ExactRequest& request,
               ExactRun& run) {
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        run = computeExact(a, b, p, request);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void ordinaryScoresSummary() {
    constexpr int kPairings = 200;
    constexpr double kLimit = 20;  // seconds: the grids stop there
    std::vector<double> timeRatios, unitRatios, meterOverTime;
    int outcomes = 0, gridsWithin = 0, stopped = 0;
    support::OrdinaryDraws d{4242};
    for (int n = 0; n < kPairings; ++n) {
        support::OrdinaryPairing p = support::ordinaryPairing(d);
        p.params.obfRule = false;
        p.params.extraTime = true;
        buildDrawTable(p.one, false);
        buildDrawTable(p.two, false);
        const ExactSide a = prepareExactSide(p.one, p.params, disciplineMatrix);
        const ExactSide b = prepareExactSide(p.two, p.params, disciplineMatrix);
        if (!computeExact(a, b, p.params, ExactRequest{1.0, false}).completed()) continue;
        ++outcomes;
        gridsWithin += computeExact(a, b, p.params, ExactRequest{1.0, true}).completed() ? 1 : 0;
        ExactRun outcome, grids;
        const double t1 = fastest(a, b, p.params, ExactRequest{1.0, false}, outcome);
        const double t2 = fastest(a, b, p.params, ExactRequest{kLimit, true}, grids);
        if (!grids.completed()) {
            ++stopped;
            continue;
        }
        timeRatios.push_back(t2 / t1);
        unitRatios.push_back(grids.units / outcome.units);
        // Calls too short to time are left out of the meter's check.
        if (t2 > 2e-4) meterOverTime.push_back(grids.units / kExactUnitsPerSecond / t2);
    }
    char line[640];
    std::snprintf(line, sizeof line,
                  "scores UN3 with extra time: of %d random ordinary pairings %d have their outcome within 1 s, "
                  "%d of them their grids too (%d grids stopped at %.0f s); grids / outcome in time %s; in the "
                  "meter's units %s; the grids' meter / time %s",
                  kPairings, outcomes, gridsWithin, stopped, kLimit, spread(timeRatios).c_str(),
                  spread(unitRatios).c_str(), spread(meterOverTime).c_str());
    bench::addSummaryLine(line);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

// ---- The budget of the grids on hostile pairings --------------------------
// Hostile lineups and rules (bench/hostile_lineups.h) under UN3 with extra
// time, the grids asked for within a small budget: the largest time /
// budget, so that the meter bounds the grids' loops too.

void hostileScoresSummary() {
    constexpr int kPairings = 3000;  // most are refused untried
    constexpr double kBudget = 0.1;
    bench::Hostile h{{777}};
    double worst = 0;
    int completed = 0, stopped = 0, refused = 0;
    for (int n = 0; n < kPairings; ++n) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        SimParameters p = simParameters;
        DisciplineMatrix m = disciplineMatrix;
        bench::hostileRules(h, p, m);
        p.obfRule = false;
        p.extraTime = true;
        Lineup one = bench::hostileLineup(h), two = bench::hostileLineup(h);
        buildDrawTable(one, false);
        buildDrawTable(two, false);
        const auto t0 = std::chrono::steady_clock::now();
        const ExactSide a = prepareExactSide(one, p, m), b = prepareExactSide(two, p, m);
        const ExactRun run = computeExact(a, b, p, ExactRequest{kBudget, true});
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, t / kBudget);
        (run.refused ? refused : run.completed() ? completed : stopped) += 1;
    }
    char line[300];
    std::snprintf(line, sizeof line,
                  "scores budget: %d hostile pairings under UN3 with extra time within %.2f s each: %d completed, %d "
                  "stopped by the meter, %d refused by the estimate; largest time / budget %.2f",
                  kPairings, kBudget, completed, stopped, refused, worst);
    bench::addSummaryLine(line);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("scores", &scoresSummary);
[[maybe_unused]] const bool registeredHostile = bench::registerSummary("scores budget", &hostileScoresSummary);
[[maybe_unused]] const bool registeredOrdinary = bench::registerSummary("scores ordinary", &ordinaryScoresSummary);

}  // namespace
}  // namespace kb
