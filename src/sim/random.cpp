/*
 * Sets the shared generator state from a given or default seed.
 */
#include "sim/random.h"

namespace kb {

void seedRandom(std::uint64_t seed) { randomState = random_detail::stateFromSeed(seed); }

void resetRandom() { seedRandom(kDefaultSeed); }

}  // namespace kb
