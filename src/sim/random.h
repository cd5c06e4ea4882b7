// The random source of the simulation and the one draw everything goes
// through, drawUniform.
//
// The generator is PCG32 on a state the caller owns and passes in: the
// screen program keeps one (control/scheduler.h) that starts from the same
// fixed state at every program start and is never reseeded; the headless
// report starts its streams from --seed (default kDefaultSeed).
//
// drawUniform reduces one 32-bit value to 1..n with Lemire's multiply and
// reject, which is exactly uniform; a rejection (at most n / 2^32 of the
// draws, below 3e-6 for n <= 10000) takes a further value.
#pragma once

#include <cstdint>

namespace kb {

using int16 = std::int16_t;

// ---- Generator -------------------------------------------------------------
// PCG32 (XSH RR 64/32): one 64-bit state word, a 32-bit value per step.
struct RandomState {
    std::uint64_t state;
};

namespace random_detail {

inline constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
inline constexpr std::uint64_t kIncrement = 1442695040888963407ull;

constexpr std::uint64_t splitMix64(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Any seed gives a well-mixed start state.
constexpr RandomState stateFromSeed(std::uint64_t seed) { return RandomState{splitMix64(seed)}; }

}  // namespace random_detail

// The seed of the usual start state.
inline constexpr std::uint64_t kDefaultSeed = 0x4B656C62726F7361ull;

// PCG32's output of the state a step starts from.
constexpr std::uint32_t pcgOutput(std::uint64_t old) {
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<unsigned>(old >> 59);
    return (xorShifted >> rot) | (xorShifted << ((32 - rot) & 31));
}

// One step of the generator on a given state word: the next 32-bit value.
inline std::uint32_t nextRandom32(std::uint64_t& state) {
    const std::uint64_t old = state;
    state = old * random_detail::kMultiplier + random_detail::kIncrement;
    return pcgOutput(old);
}

// Lemire's multiply and reject: uniform 0..n-1 from the 32-bit values of
// `next`, n >= 1.
template <class Next>
inline std::uint32_t reduceBelow(Next&& next, std::uint32_t n) {
    std::uint64_t m = static_cast<std::uint64_t>(next()) * n;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < n) [[unlikely]] {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// Uniform 0..n-1 from the given state word, n >= 1.
inline std::uint32_t randomBelow(std::uint64_t& state, std::uint32_t n) {
    return reduceBelow([&state] { return nextRandom32(state); }, n);
}

// ---- The draw --------------------------------------------------------------
// 1..n for n >= 2 (one value of the source, or more on a rejection); 1
// without touching the source for n < 2.
inline int16 drawUniform(RandomState& random, int16 n) {
    if (n < 2) return 1;
    return static_cast<int16>(randomBelow(random.state, static_cast<std::uint32_t>(n)) + 1);
}

}  // namespace kb
