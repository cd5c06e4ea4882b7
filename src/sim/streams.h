// The random streams of the report and the optimiser: the games of a
// pairing are played in chunks, each on a stream of its own derived from
// the run's seed, the pairing's number and the chunk's, so that which
// thread plays a chunk changes nothing.
#pragma once

#include <cstdint>

#include "model/pairing.h"
#include "sim/random.h"

namespace kb {

// The random stream of chunk `chunk` of a pairing: splitMix64 applied over
// seed, the pairing's number and chunk in turn.
constexpr RandomState chunkStream(std::uint64_t seed, PairingId pairing, std::int64_t chunk) {
    using random_detail::splitMix64;
    std::uint64_t h = splitMix64(seed);
    h = splitMix64(h ^ static_cast<std::uint64_t>(pairing.number()));
    h = splitMix64(h ^ static_cast<std::uint64_t>(chunk));
    return RandomState{h};
}

}  // namespace kb
