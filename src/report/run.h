// Running a report's plan: the exact pairings on threads of their own, the
// simulated ones in chunks on every thread (report/simrun.h), and the
// results put back in the plan's order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/scenario.h"
#include "report/exactcalls.h"
#include "report/plan.h"
#include "report/results.h"
#include "report/simrun.h"

namespace kb {

struct RunSettings {
    int64 games = 0;         // per pairing; an upper bound with a precision
    double precision = 0.0;  // percentage points; 0: none
    std::uint64_t seed = 0;
    int jobs = 1;            // threads, the calling one included
};

// Fills the estimate of every pairing of the plan.
void EstimateExactCosts(PairingPlan& plan, const ExactSides& sides);

// The plan's exact pairings, computed on up to `jobs` threads (each takes
// the next pairing not yet taken), in the plan's order; no result where a
// computation ran out of memory or stopped at the budget (seconds per
// pairing). Those that stopped are named in `stopped` ("a-x, c-y").
std::vector<std::optional<PairingResult>> RunExactPairings(const PairingPlan& plan, const ExactSides& sides,
                                                           int jobs, double budget, std::string& stopped);

// Marks the pairings whose exact computation gave no result as simulated
// and drops those results; returns their names ("a-x, c-y"), "" when none.
std::string SimulateLacking(PairingPlan& plan, std::vector<std::optional<PairingResult>>& exact);

// The plan's simulated pairings of the prepared scenario, in the plan's
// order; progress as in runReportPlan.
std::vector<PairingResult> RunSimulatedPairings(const PairingPlan& plan, const Scenario& scenario,
                                                const RunSettings& settings, const ProgressFunction& progress);

// The two lists merged into the plan's order.
std::vector<PairingResult> InPlanOrder(const PairingPlan& plan, const std::vector<std::optional<PairingResult>>& exact,
                                       const std::vector<PairingResult>& simulated);

}  // namespace kb
