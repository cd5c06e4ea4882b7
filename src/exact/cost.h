// The cost estimate of the exact computation of a pairing. Under OBF: sums
// over the component pairs of what the pair loop does, formed from sums
// over each side alone (every term is a product of one function of each
// side). Under UN3: the sizes of the row laws and their differences, and
// the state pairs. Both add the goal tables of the defences and the
// contraction, bounded from the row values.
#pragma once

#include <array>

#include "exact/sides.h"
#include "exact/un3.h"

namespace kb::exact_detail {

// The moments of one side's component shapes: index bits 1 = width of S,
// 2 = of V, 4 = of M; `a` weighted by the number of sweeper values, `b` not.
struct SideMoments {
    std::array<double, 8> a{}, b{};
};

SideMoments sideMoments(const Side& side);

// What an estimate counts: for one formula (path), the counts of what the
// loops of the computation do, bounded from the sides; the estimate is
// their sum at fitted seconds per count (kCostSeconds).
enum class CostPath { Components, Un3Components, Rows, Unbuilt };
inline constexpr int kCostCounts = 10;
struct CostCounts {
    CostPath path = CostPath::Components;
    std::array<double, kCostCounts> n{};
};

// The counts of the pairing of the two sides over their components (OBF,
// and UN3 without extra time).
CostCounts costCounts(const Rules& rules, const Lineup& l1, const Side& one, const SideMoments& m1, const Lineup& l2,
                      const Side& two, const SideMoments& m2);
// The same for the UN3 pairing of the two lineups with these rows.
CostCounts un3Counts(const Rules& rules, const Lineup& l1, const Un3Side& one, const Lineup& l2, const Un3Side& two);

// Seconds of one core for the counts (see exact.h).
double secondsOf(const CostCounts& c);

}  // namespace kb::exact_detail
