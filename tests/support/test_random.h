// The tests' global random source: one generator state with the fixed start
// of the screen program's, reseeded and reset between tests, and the draw on
// it that the draw hook falls back to.
#pragma once

#include <cstdint>

#include "sim/random.h"

namespace kb {

constinit inline RandomState randomState = random_detail::stateFromSeed(kDefaultSeed);

inline void seedRandom(std::uint64_t seed) { randomState = random_detail::stateFromSeed(seed); }
inline void resetRandom() { seedRandom(kDefaultSeed); }

inline std::uint32_t randomBelow(std::uint32_t n) { return randomBelow(randomState.state, n); }
inline int16 drawUniform(int16 n) { return drawUniform(randomState, n); }

}  // namespace kb
