// The exact outcome of one pairing of two built sides.
//
// For a pair of components the chance counts of both sides are a 2-D
// convolution of what the three row differences (S against V both ways, M
// against M) and the sweepers make of them; the joint chance counts are
// then contracted with goal kernels averaged over the goalkeeper values. A
// level regular time goes on to extra time (binomial goals over the
// extra-time chances) and to the shoot-out in closed form.
#pragma once

#include "exact/contraction.h"
#include "exact/distributions.h"
#include "exact/exact.h"
#include "exact/sides.h"
#include "exact/work.h"

namespace kb::exact_detail {

// Both sides must be built (Side::built) under the same rules. The figures
// are meaningless when the meter stopped.
PairingFigures computePairing(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter);

}  // namespace kb::exact_detail
