// The work of an exact computation, counted as it goes.
//
// A unit is about one multiply-add of an inner loop; every loop of the
// computation that grows with the lineups adds what it does. A budget in
// seconds becomes units at one fixed rate (kExactUnitsPerSecond, exact.h),
// so whether a pairing completes is the same on every machine and for any
// number of threads. Memory is counted too: what the large tables of one
// pairing hold at once, capped whatever the budget.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "exact/exact.h"

namespace kb::exact_detail {

inline constexpr double kUnitsPerSecond = kExactUnitsPerSecond;

// The loops that spend, told apart so that a measurement can see where a
// computation's units went (ExactRequest::tally); the order of
// kExactLoopNames.
enum class Loop : int {
    Call, Side, PairRow, PairPoint, GridCopy, Contract, GoalTable, RowLaw, Group, Convolve, Cell, Hold, Player, Score,
    ScoreAxis, ScoreLevel, ScoreLane, ScoreGrid, ScoreGoals, Pair, Points, Level, Join, Other
};
static_assert(static_cast<int>(Loop::Other) + 1 == kExactLoops);

// What one counted step of a loop costs in units; `step * count` is what
// the loop spends.
struct Step {
    Loop loop;
    double weight;
};
struct Spent {
    Loop loop;
    double units;
    // Sums of the spends of several loops count as Other.
    constexpr operator double() const { return units; }
};

template <class T>
    requires std::is_arithmetic_v<T>
constexpr Spent operator*(Step s, T n) {
    return {s.loop, s.weight * static_cast<double>(n)};
}
template <class T>
    requires std::is_arithmetic_v<T>
constexpr Spent operator*(T n, Step s) {
    return s * n;
}
template <class T>
    requires std::is_arithmetic_v<T>
constexpr Spent operator*(Spent u, T n) {
    return {u.loop, u.units * static_cast<double>(n)};
}
template <class T>
    requires std::is_arithmetic_v<T>
constexpr Spent operator/(Spent u, T n) {
    return {u.loop, u.units / static_cast<double>(n)};
}

// Each loop counts its steps from the sizes it works on (with what a step
// of the loop costs besides its inner products, as a number of steps);
// these weights make the counts of all loops one measure of time at
// kUnitsPerSecond. Fitted on the real times of random ordinary pairings
// computed alone, under all rule variants (bench/meter_fit.py on the table
// of the benchmark's "exact meter" summary), a little below them, so that
// a pairing that completes within a budget when run alone completes under
// the meter too; the weights of memory and of the contraction stay high
// enough that hostile pairings, whose tables leave the caches, stop within
// a small multiple of their budget (make bench prints both).
inline constexpr Step kSideStep{Loop::Side, 0.34};              // the sending-off walk of an OBF side
inline constexpr Step kPairStep{Loop::Pair, 0.0864};            // a pair of components (its lookups)
inline constexpr Step kPairRowStep{Loop::PairRow, 0.0864};      // the difference of an attack and a defence
inline constexpr Step kPointsStep{Loop::Points, 0.0864};        // the chance points of an attack or a midfield
inline constexpr Step kLevelStep{Loop::Level, 0.0864};          // what follows a level regular time, per key
inline constexpr Step kPairPointStep{Loop::PairPoint, 0.14};    // a point of a contribution to the counts
inline constexpr Step kJoinStep{Loop::Join, 0.14};              // a patch joined with team 2's points
inline constexpr Step kGridCopyStep{Loop::GridCopy, 0.35};      // a cell copied when a grid grows
inline constexpr Step kContractStep{Loop::Contract, 0.028};     // the contraction's bound on its products
inline constexpr Step kGoalTableStep{Loop::GoalTable, 0.14};    // the goal tables of a defence
inline constexpr Step kRowLawStep{Loop::RowLaw, 0.241};         // UN3: the differences of two rows' laws
inline constexpr Step kGroupStep{Loop::Group, 0.232};           // UN3: a state pair's groups resolved
inline constexpr Step kConvolveStep{Loop::Convolve, 0.149};     // UN3: a state pair's first two groups convolved
inline constexpr Step kCellStep{Loop::Cell, 0.0457};            // UN3: a cell pair of a state pair (scores)
inline constexpr Step kLevelCellStep{Loop::Cell, 0.0856};       // UN3: a value of a cell pair's windows (outcome)
inline constexpr Step kHoldStep{Loop::Hold, 1.2};               // a double taken once the tables outgrow kCachedBytes
inline constexpr Step kCachedHoldStep{Loop::Hold, 0.3};         // a double taken while they fit in a core's cache
inline constexpr Step kPlayerStep{Loop::Player, 0.2};           // UN3: a player added to a row's law
inline constexpr Step kScoreStep{Loop::Score, 0.2};             // the score grids' loops
inline constexpr Step kCallStep{Loop::Call, 2820};              // one computation's set-up
// What one pairing may hold in its tables at once.
inline constexpr double kMaxBytes = kExactMaxBytes;
// Up to what the tables of a pairing hold they stay in a core's own cache
// (fresh pages cost little, and the loops over them find them there);
// beyond, every double taken costs its pages and the misses of the loops.
inline constexpr double kCachedBytes = 1 << 20;

struct WorkMeter {
    double limit = std::numeric_limits<double>::infinity();  // units
    double used = 0;
    double bytes = 0;
    bool stopped = false;
    bool outOfMemory = false;  // stopped by the memory cap
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled = false;  // stopped by *cancel
    double* tally = nullptr;  // kExactLoops entries: the units by loop, added to

    static WorkMeter forSeconds(double seconds) {
        WorkMeter m;
        m.limit = seconds * kUnitsPerSecond;
        return m;
    }
    // Adds `units`; false (and stopped from then on) once over the limit.
    bool spend(double units) { return spend(Spent{Loop::Other, units}); }
    bool spend(Spent units) {
        if (tally != nullptr) tally[static_cast<int>(units.loop)] += units.units;
        used += units.units;
        if (used > limit) stopped = true;
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) stopped = cancelled = true;
        return !stopped;
    }
    // Adds `count` doubles held until the pairing ends (and what setting
    // them up and reaching them costs, more once the tables leave the
    // cache); false when over.
    bool hold(std::size_t count) { return holdBytes(static_cast<double>(count) * sizeof(double)); }
    bool holdBytes(double more) {
        const double cached = std::max(0.0, std::min(bytes + more, kCachedBytes) - bytes);
        bytes += more;
        if (bytes > kMaxBytes) stopped = outOfMemory = true;
        return spend(Spent{Loop::Hold, (kCachedHoldStep.weight * cached + kHoldStep.weight * (more - cached)) /
                                           sizeof(double)});
    }
};

}  // namespace kb::exact_detail
