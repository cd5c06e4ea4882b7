// The cost estimate of the exact computation of a pairing: sums over the
// component pairs of what the pair loop does, formed from sums over each
// side alone (every term is a product of one function of each side).
#pragma once

#include <array>

#include "exact/sides.h"

namespace kb::exact_detail {

// The moments of one side's component shapes: index bits 1 = width of S,
// 2 = of V, 4 = of M; `a` weighted by the number of sweeper values, `b` not.
struct SideMoments {
    std::array<double, 8> a{}, b{};
};

SideMoments sideMoments(const Side& side);

// Seconds of one core for the pairing of the two sides (see exact.h).
double costEstimate(const Side& one, const SideMoments& m1, const Side& two, const SideMoments& m2);

}  // namespace kb::exact_detail
