// The exact outcome of one pairing of two built sides.
//
// For a pair of components the chance counts of both sides are a 2-D
// convolution of what the three row differences (S against V both ways, M
// against M) and the sweepers make of them; the joint chance counts are
// then contracted with goal kernels averaged over the goalkeeper values. A
// level regular time goes on to extra time (binomial goals over the
// extra-time chances) and to the shoot-out in closed form.
#pragma once

#include <cstddef>

#include "exact/contraction.h"
#include "exact/distributions.h"
#include "exact/exact.h"
#include "exact/sides.h"
#include "exact/work.h"

namespace kb::exact_detail {

// How many contributions of pairs of components are kept before they are
// added to the grids (which grow for them): this many at once bounds the
// memory the walk holds besides its grids.
inline constexpr std::size_t kContributionChunk = 4096;

// Both sides must be built (Side::built) under the same rules. The figures
// are meaningless when the meter stopped. `chunk` (at least 1): see
// kContributionChunk; the figures are the same for any (up to rounding).
PairingFigures computePairing(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter,
                              std::size_t chunk = kContributionChunk);

}  // namespace kb::exact_detail
