// The exact pairing outcome on the benchmark's lineups: the time for all
// fifteen pairings, the eight sides prepared once each and then the
// pairings computed (the median of the rounds), against the sum of the cost
// estimates, under both rules, with extra time and shoot-out off and on.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "bench_lineups.h"
#include "hostile_lineups.h"
#include "model/model.h"
#include "exact/cost.h"
#include "exact/exact.h"
#include "exact/distributions.h"
#include "exact/prepared.h"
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

// What one call took: in all (preparing the sides, the estimate and the
// computation) and the computation alone, and how it ended.
struct Call {
    double seconds = 0, computing = 0, metered = 0;
    const char* end = "completed";
};

Call addRatio(Ratios& r, const Lineup& one, const Lineup& two, const SimParameters& p, const DisciplineMatrix& m,
              double budget) {
    const auto t0 = std::chrono::steady_clock::now();
    const ExactSide a = prepareExactSide(one, p, m), b = prepareExactSide(two, p, m);
    const double estimate = exactCostEstimate(a, b, p);
    const auto t1 = std::chrono::steady_clock::now();
    const ExactRun run = computeExact(a, b, p, ExactRequest{budget, false});
    const auto t2 = std::chrono::steady_clock::now();
    Call call{seconds(t2 - t0), seconds(t2 - t1), run.units / kExactUnitsPerSecond};
    if (run.refused) {
        ++r.refused;
        call.end = "refused";
    } else if (!run.completed()) {
        ++r.stopped;
        call.end = run.end == ExactEnd::Memory ? "out of memory" : "stopped";
    } else {
        r.estimateOverMeter.push_back(estimate / call.metered);
        // Calls too short to time are left out of the meter's own check.
        if (call.computing > 2e-4) r.meterOverTime.push_back(call.metered / call.computing);
    }
    return call;
}

void ordinarySummary() {
    constexpr int kPairings = 240;
    Ratios r;
    for (const support::OrdinaryPairing& p : support::ordinaryPairings(kPairings, 2027))
        (void)addRatio(r, p.one, p.two, p.params, disciplineMatrix, 10.0);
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
    std::string which;
    Ratios r;
    for (int n = 0; n < kPairings; ++n) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        SimParameters p = simParameters;
        DisciplineMatrix m = disciplineMatrix;
        bench::hostileRules(h, p, m);
        Lineup one = bench::hostileLineup(h), two = bench::hostileLineup(h);
        buildDrawTable(one, p.obfRule);
        buildDrawTable(two, p.obfRule);
        const Call call = addRatio(r, one, two, p, m, kBudget);
        if (call.seconds / kBudget > worst) {
            worst = call.seconds / kBudget;
            char text[160];
            std::snprintf(text, sizeof text, "%s%s%s, %s, computing %.3f s of %.3f s, metered %.3f s",
                          p.obfRule ? "OBF" : "UN3", p.extraTime ? "+ET" : "", p.shootout ? "+SO" : "", call.end,
                          call.computing, call.seconds, call.metered);
            which = text;
        }
    }
    char line[600];
    std::snprintf(line, sizeof line,
                  "exact budget: %d hostile pairings within %.2f s each: %zu completed, %d stopped by the meter, %d "
                  "refused by the estimate; largest time / budget %.2f (%s); estimate / meter of the completed %s",
                  kPairings, kBudget, r.estimateOverMeter.size(), r.stopped, r.refused, worst, which.c_str(),
                  distribution(r.estimateOverMeter).c_str());
    bench::addSummaryLine(line);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

// ---- The meter against the clock -----------------------------------------
// Random ordinary pairings, each computed alone (the fastest of a few runs)
// with no budget: the meter's seconds (units at its rate) against the real
// seconds, by how long the computation takes; the pairings the estimate
// puts above 20 ms are all taken, of the rest one in four, so that the
// heavy ones, where a budget decides, weigh in. With KB_METER_TABLE=FILE
// the line of every pairing goes into FILE, with the units of each loop
// and the counts of its estimate (bench/meter_fit.py fits the loops'
// weights on it, bench/estimate_fit.py the estimate); KB_METER_PAIRINGS=N
// draws N pairings (default 600), KB_METER_HOSTILE=N adds N hostile
// pairings computed within 3 s and KB_METER_SCORES=1 the score grids of
// one in three (within 5 s).

struct MeterSample {
    std::string kind;
    double estimate = 0, seconds = 0, units = 0;
    int runs = 0;
    double tally[kExactLoops] = {};
    exact_detail::CostCounts counts;  // what the estimate counts
};

int environmentCount(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 ? std::atoi(v) : fallback;
}

// False when the computation did not complete within the budget.
bool timeAlone(const ExactSide& a, const ExactSide& b, const SimParameters& p, double budget, MeterSample& out,
               bool scores = false) {
    double total = 0, best = 1e300;
    int runs = 0;
    for (; runs < 9 && (runs < 3 || total < 0.05); ++runs) {
        double tally[kExactLoops] = {};
        const auto t0 = std::chrono::steady_clock::now();
        const ExactRun run = computeExact(a, b, p, ExactRequest{budget, scores, nullptr, tally});
        const double took = seconds(std::chrono::steady_clock::now() - t0);
        if (!run.completed()) return false;
        total += took;
        best = std::min(best, took);
        out.units = run.units;
        std::copy(std::begin(tally), std::end(tally), out.tally);
        if (took > 1.0 && runs >= 1) {  // long enough to time twice only
            ++runs;
            break;
        }
    }
    out.seconds = best;
    out.runs = runs;
    return true;
}

std::string kindOf(const SimParameters& p) {
    return std::string(p.obfRule ? "OBF" : "UN3") + (p.extraTime ? "+ET" : "") + (p.shootout ? "+SO" : "");
}

void writeTable(const char* path, const std::vector<MeterSample>& samples) {
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) return;
    std::fprintf(f, "kind,estimate,seconds,runs,units");
    for (const char* name : kExactLoopNames) std::fprintf(f, ",%s", name);
    std::fprintf(f, ",path");
    for (int k = 0; k < exact_detail::kCostCounts; ++k) std::fprintf(f, ",n%d", k);
    std::fprintf(f, "\n");
    for (const MeterSample& m : samples) {
        std::fprintf(f, "%s,%.6g,%.6g,%d,%.6g", m.kind.c_str(), m.estimate, m.seconds, m.runs, m.units);
        for (double t : m.tally) std::fprintf(f, ",%.6g", t);
        std::fprintf(f, ",%d", static_cast<int>(m.counts.path));
        for (double n : m.counts.n) std::fprintf(f, ",%.6g", n);
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}

std::string meterBand(const std::vector<MeterSample>& samples, double lo, double hi) {
    std::vector<double> r;
    for (const MeterSample& m : samples)
        if (m.kind.find(' ') == std::string::npos && m.seconds > 0 && m.seconds >= lo && m.seconds < hi)
            r.push_back(m.units / kExactUnitsPerSecond / m.seconds);
    char text[200];
    if (r.empty()) std::snprintf(text, sizeof text, "%g-%g s: none", lo, hi);
    else
        std::snprintf(text, sizeof text, "%g-%g s (%zu): median %.2f, 5th %.2f, 95th %.2f, largest %.2f", lo, hi,
                      r.size(), percentile(r, 0.5), percentile(r, 0.05), percentile(r, 0.95),
                      *std::max_element(r.begin(), r.end()));
    return text;
}

void meterSummary() {
    const int pairings = environmentCount("KB_METER_PAIRINGS", 600);
    const int hostile = environmentCount("KB_METER_HOSTILE", 0);
    const bool withScores = environmentCount("KB_METER_SCORES", 0) != 0;
    std::vector<MeterSample> samples;
    int skipped = 0;
    for (const support::OrdinaryPairing& p : support::ordinaryPairings(pairings, 4711)) {
        const ExactSide a = prepareExactSide(p.one, p.params, disciplineMatrix);
        const ExactSide b = prepareExactSide(p.two, p.params, disciplineMatrix);
        MeterSample m;
        m.kind = kindOf(p.params);
        m.estimate = exactCostEstimate(a, b, p.params);
        m.counts = exact_detail::costCountsOf(a, b, exact_detail::rulesOf(p.params));
        if (m.estimate < 0.02 && ++skipped % 4 != 0) {
            // Not timed: the units for the estimate's fit only.
            m.units = computeExact(a, b, p.params, ExactRequest{60.0, false, nullptr, m.tally}).units;
            samples.push_back(m);
            continue;
        }
        if (timeAlone(a, b, p.params, 60.0, m)) samples.push_back(m);
        // One in three with the score grids too (within 5 s).
        if (withScores && skipped % 3 == 0) {
            MeterSample g;
            g.kind = "scores " + m.kind;
            g.estimate = m.estimate;
            if (timeAlone(a, b, p.params, 5.0, g, true)) samples.push_back(g);
        }
    }
    bench::Hostile h{{777}};
    for (int n = 0; n < hostile; ++n) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        SimParameters p = simParameters;
        DisciplineMatrix mx = disciplineMatrix;
        bench::hostileRules(h, p, mx);
        Lineup one = bench::hostileLineup(h), two = bench::hostileLineup(h);
        buildDrawTable(one, p.obfRule);
        buildDrawTable(two, p.obfRule);
        const ExactSide a = prepareExactSide(one, p, mx), b = prepareExactSide(two, p, mx);
        MeterSample m;
        m.kind = "hostile " + kindOf(p);
        m.estimate = exactCostEstimate(a, b, p);
        m.counts = exact_detail::costCountsOf(a, b, exact_detail::rulesOf(p));
        if (m.estimate < 60 && timeAlone(a, b, p, 3.0, m)) samples.push_back(m);
    }
    if (const char* path = std::getenv("KB_METER_TABLE")) writeTable(path, samples);
    const std::string line = "exact meter: meter / time of ordinary pairings computed alone, by their time: " +
                             meterBand(samples, 1e-3, 0.01) + "; " + meterBand(samples, 0.01, 0.1) + "; " +
                             meterBand(samples, 0.1, 2.0);
    bench::addSummaryLine(line);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("exact", &exactSummary);
[[maybe_unused]] const bool registeredMeter = bench::registerSummary("exact meter", &meterSummary);
[[maybe_unused]] const bool registeredHostile = bench::registerSummary("exact budget", &hostileSummary);
[[maybe_unused]] const bool registeredOrdinary = bench::registerSummary("exact estimate", &ordinarySummary);

}  // namespace
}  // namespace kb
