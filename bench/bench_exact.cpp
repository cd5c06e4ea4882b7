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
#include "model/model.h"
#include "exact/exact.h"
#include "sim/sim.h"
#include "summary.h"
#include "support/lineup_figures.h"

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
    setSimulationDefaults();
    clearAllLineupsAndStats();
}

// ---- The budget on hostile pairings --------------------------------------
// Random lineups of values up to 99 with hardness up to 99 in any row, dice
// from 1, matrix entries up to 32767, both rules: each pairing computed
// within a small budget, without the estimate's refusal first, so that the
// work meter alone bounds it. The line gives the largest time / budget.

struct Hostile {
    std::uint64_t state;
    int next(int n) {  // 0..n-1
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    }
    int value(int top) { return next(3) == 0 ? top : next(top + 1); }
};

Lineup hostileLineup(Hostile& h) {
    support::Figures f{h.value(99), h.next(3) == 0 ? -1 : h.value(99), {}, {}, {}, {}, {}};
    int left = f.sweeper >= 0 ? 9 : 10;
    for (std::vector<int>* row : {&f.v, &f.m, &f.s}) {
        const int n = std::min(left, h.next(7));
        left -= n;
        for (int k = 0; k < n; ++k) row->push_back(h.value(99));
    }
    for (int r = 0; r < 5; ++r) {
        f.hardness[r] = h.next(2) == 0 ? 0 : h.value(99);
        f.extra[r] = h.next(2) == 0 ? 0 : h.value(99);
    }
    return support::build(f);
}

void hostileSummary() {
    using Clock = std::chrono::steady_clock;
    constexpr int kPairings = 150;
    constexpr double kBudget = 0.05;
    Hostile h{12345};
    double worst = 0;
    int completed = 0;
    for (int n = 0; n < kPairings; ++n) {
        setSimulationDefaults();
        SimParameters p = simParameters;
        p.obfRule = h.next(2) == 0;
        p.extraTime = h.next(2) == 0;
        p.shootout = h.next(2) == 0;
        p.redCardRate = static_cast<int16>(h.next(4) == 0 ? 1 : h.value(10000));
        p.goalkeeperDie = static_cast<int16>(1 + h.value(60));
        p.sweeperDie = static_cast<int16>(1 + h.value(60));
        p.penaltyDie = static_cast<int16>(1 + h.value(60));
        p.penaltyPercent = static_cast<int16>(h.value(100));
        DisciplineMatrix m = disciplineMatrix;
        if (h.next(3) == 0)
            for (int r = 1; r <= 10; ++r)
                for (int c = 0; c <= 10; ++c) m.at(r, c) = static_cast<int16>(h.next(2) ? 32767 : h.value(400));
        Lineup one = hostileLineup(h), two = hostileLineup(h);
        buildDrawTable(one, p.obfRule);
        buildDrawTable(two, p.obfRule);
        const auto t0 = Clock::now();
        const ExactSide a = prepareExactSide(one, p, m), b = prepareExactSide(two, p, m);
        completed += computeExact(a, b, p, ExactRequest{kBudget, false}).completed() ? 1 : 0;
        worst = std::max(worst, seconds(Clock::now() - t0) / kBudget);
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "exact budget: %d hostile pairings within %.2f s each (no estimate first): %d completed, largest "
                  "time / budget %.2f",
                  kPairings, kBudget, completed, worst);
    bench::addSummaryLine(line);
    setSimulationDefaults();
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("exact", &exactSummary);
[[maybe_unused]] const bool registeredHostile = bench::registerSummary("exact budget", &hostileSummary);

}  // namespace
}  // namespace kb
