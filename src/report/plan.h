// Which pairings a report covers and how each is found: every pairing of an
// active team-1 lineup with an active team-2 lineup, in the order a-x, a-y,
// ..., e-z; simulated, or computed exactly where the method asks for it and
// the cost estimate fits the budget.
#pragma once

#include <string>
#include <vector>

#include "exact/exact.h"
#include "model/scenario.h"
#include "report/options.h"
#include "report/result.h"
#include "model/pairing.h"

namespace kb {

struct PlannedPairing {
    PairingId id;
    PairingMethod method = PairingMethod::Simulated;  // or Exact (model.h)
    double estimate = 0.0;  // seconds of an exact computation; 0 when not estimated
};

struct PairingPlan {
    std::vector<PlannedPairing> pairings;
};

// Done when both teams have an active lineup, else the failure that names
// the team (or both) without one; file names the scenario's file.
RunResult CheckActiveLineups(const Scenario& scenario, const std::string& file);

// The active pairings, all simulated.
PairingPlan PlanPairings(const Scenario& scenario);

// Sets each pairing's method from its estimate (filled beforehand) under
// the report's method and budget: exact unless the estimate is
// kExactRefusalFactor times the budget or more. Returns the pairings so
// refused as the message lists them ("a-x (about 52 s), ..."), "" when none
// is.
std::string ChooseMethods(PairingPlan& plan, ReportMethod method, double budget);

}  // namespace kb
