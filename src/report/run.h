// Running a report's plan: the exact pairings on threads of their own, the
// simulated ones in chunks on every thread (report/simrun.h), and the
// results put back in the plan's order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/scenario.h"
#include "report/exactcalls.h"
#include "report/plan.h"
#include "report/results.h"
#include "report/simrun.h"
#include "report/writers.h"

namespace kb {

struct RunSettings {
    int64 games = 0;         // per pairing; an upper bound with a precision
    double precision = 0.0;  // percentage points; 0: none
    std::uint64_t seed = 0;
    int jobs = 1;            // threads, the calling one included
    PointsRule points;       // for the expected points
};

// The score distributions of the pairings, by pairing number: the regular
// scores, then the final ones, each by goals1 and goals2.
using ScoreRowsById = std::array<std::vector<ScoreRow>, PairingId::kCount>;

// Fills the estimate of every pairing of the plan.
void EstimateExactCosts(PairingPlan& plan, const ExactSides& sides);

// The plan's exact pairings, computed on up to `jobs` threads (each takes
// the next pairing not yet taken), in the plan's order; no result where a
// computation ran out of memory or stopped at the budget (seconds per
// pairing); those stopped by the budget are named in `stopped` ("a-x, c-y").
// inMemory is false when a thread ran out of memory outside a pairing.
// progress, when set, is called on the calling thread every 50 ms or so
// with the pairings done so far; that thread then only watches while a
// helper thread computes. With `scores`, their score distributions as well.
struct ExactRunSettings {
    int jobs = 1;
    double budget = 1.0;
    PointsRule points;
};
struct ExactPairingsRun {
    std::vector<std::optional<PairingResult>> results;
    std::string stopped;
    bool inMemory = true;
};
ExactPairingsRun RunExactPairings(const PairingPlan& plan, const ExactSides& sides, const ExactRunSettings& settings,
                                  const ExactProgressFunction& progress, ScoreRowsById* scores = nullptr);

// Marks the pairings whose exact computation gave no result as simulated
// and drops those results; returns their names ("a-x, c-y"), "" when none.
std::string SimulateLacking(PairingPlan& plan, std::vector<std::optional<PairingResult>>& exact);

// The plan's simulated pairings of the prepared scenario, in the plan's
// order; progress as in runReportPlan. With `scores`, their score
// distributions as well, from the counts of the same games.
// inMemory as in runReportPlan.
struct SimulatedPairingsRun {
    std::vector<PairingResult> results;
    bool inMemory = true;
};
SimulatedPairingsRun RunSimulatedPairings(const PairingPlan& plan, const Scenario& scenario,
                                          const RunSettings& settings, const ProgressFunction& progress,
                                          ScoreRowsById* scores = nullptr);

// The score rows of the plan's pairings in the plan's order.
std::vector<ScoreRow> ScoresInPlanOrder(const PairingPlan& plan, const ScoreRowsById& exact,
                                        const ScoreRowsById& simulated);

// The two lists merged into the plan's order.
std::vector<PairingResult> InPlanOrder(const PairingPlan& plan, const std::vector<std::optional<PairingResult>>& exact,
                                       const std::vector<PairingResult>& simulated);

}  // namespace kb
