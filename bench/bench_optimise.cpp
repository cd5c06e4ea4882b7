// The lineup optimiser: a rows search of lineup a of the benchmark's
// lineups against x, y and z (objective: expected points 3-1-0), branch
// and bound on one thread, under OBF and under UN3, both without extra
// time, with the goalkeeper row at 20 or below and the balance rule (the
// space users search; left free, the best lineup puts the goalkeeper at
// the goalkeeper die and everything else in attack, and the search of
// about 4 million lineups takes minutes). Gives the evaluations, the time,
// the certified gap, the best lineup's row values and the bounds it
// touches.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_lineups.h"
#include "optimise/objective.h"
#include "optimise/search.h"
#include "optimise/space.h"
#include "summary.h"

namespace kb {
namespace {

struct Bounds {
    const char* name;
    SpaceRequest request;
};

SpaceRequest belowTheGoalkeeperDie() {
    SpaceRequest r;
    r.high[0] = 20;
    r.balanced = true;
    return r;
}

const Bounds kBounds[] = {{"T=0-20 balanced", belowTheGoalkeeperDie()}};

// "A low, V low, ..." for the bounds the lineup stands on.
std::string touched(const BoundTouches& t) {
    std::string out;
    for (int r = 0; r < 5; ++r) {
        if (t.low[r]) out += std::string(out.empty() ? "" : ", ") + "TAVMS"[r] + " low";
        if (t.high[r]) out += std::string(out.empty() ? "" : ", ") + "TAVMS"[r] + " high";
    }
    if (t.balance) out += std::string(out.empty() ? "" : ", ") + "balance";
    return out.empty() ? "none" : out;
}

void optimiseSummary() {
    for (const Bounds& bounds : kBounds)
    for (const bench::Rule& rule : bench::kRules) {
        bench::setUpLineups();
        simParameters.obfRule = rule.obf;
        simParameters.extraTime = false;
        simParameters.shootout = false;
        const Opposition o = makeOpposition({team2(1), team2(2), team2(3)}, simParameters, disciplineMatrix, false);
        const SearchSpace space = makeSearchSpace(team1(1), bounds.request);
        SearchSettings s;
        s.method = SearchMethod::BranchAndBound;
        const BatchObjective f = serialObjective(
            [&](const Lineup& l) { return objectiveValue(ObjectiveKind::Points, evaluateOutcomes(l, o), PointsRule{}); });
        const auto t0 = std::chrono::steady_clock::now();
        const SearchResult r = runSearch(space, f, s);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const Lineup& b = r.best.front().lineup;
        char line[400];
        std::snprintf(line, sizeof line,
                      "optimise rows a vs x,y,z %s, %s: %lld evaluations of %lld feasible, %.1f s, certified %s, "
                      "best %d-%d-%d-%d-%d at %.6f points (given lineup %d-%d-%d-%d-%d), touching %s",
                      bounds.name, rule.name, static_cast<long long>(r.evaluations), static_cast<long long>(r.feasible), seconds,
                      r.certified ? "yes" : "no", b.rowValues[1], b.rowValues[2], b.rowValues[3],
                      b.rowValues[4], b.rowValues[5], r.best.front().objective, team1(1).rowValues[1],
                      team1(1).rowValues[2], team1(1).rowValues[3], team1(1).rowValues[4], team1(1).rowValues[5],
                      touched(r.touches).c_str());
        bench::addSummaryLine(line);
    }
    bench::addSummaryLine(
        "optimise margins against three: points 0.0133, minpoints 0.04, win 0.004; the largest drop of one row "
        "value +1 measured 0.0207 points against one opponent under OBF (0.0013 in the average of three), 0.0294 "
        "with extra time (0.0022), 0.0068 under UN3 (0.0026) (tests_report *LargestDrop*)");
    setSimulationDefaults();
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("optimise", &optimiseSummary);

}  // namespace
}  // namespace kb
