// The report's one door to the exact module: the sides of a scenario
// prepared once, then the cost estimate and the figures of its pairings.
#pragma once

#include "model/scenario.h"
#include "report/pairing.h"
#include "sim/exact.h"

namespace kb {

// What the exact computations of one scenario share. The scenario's
// lineups carry their draw tables and outlive this value.
struct ExactSides {
    const Scenario* scenario = nullptr;
};

ExactSides PrepareExactSides(const Scenario& scenario);
double ExactCost(const ExactSides& sides, PairingId id);
ExactResult ComputeExact(const ExactSides& sides, PairingId id);

}  // namespace kb
