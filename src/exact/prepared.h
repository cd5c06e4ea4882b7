// What other computations on prepared sides need of them.
#pragma once

#include "exact/cost.h"
#include "exact/distributions.h"
#include "exact/exact.h"
#include "exact/sides.h"
#include "exact/work.h"

namespace kb::exact_detail {

// The side of a prepared lineup built in full: the prepared one, or one
// built into `spare` for the caller's computation alone; null when the
// meter stops the building.
const Side* builtSide(const ExactSide& side, const Rules& rules, Side& spare, WorkMeter& meter);

// The cost estimate of the computation over the components of both sides
// (seconds of one core, as exactCostEstimate); infinite where the sides
// were prepared as rows (UN3 with extra time), which have no components.
double componentCostEstimate(const ExactSide& team1, const ExactSide& team2, const Rules& rules);

// What the outcome's estimate (exactCostEstimate) counts for the two sides.
CostCounts costCountsOf(const ExactSide& team1, const ExactSide& team2, const Rules& rules);

}  // namespace kb::exact_detail
