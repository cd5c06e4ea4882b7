// What the ways of searching share: the list of the best lineups, and the
// evaluator that hands lineups to the objective in fixed batches, keeps
// their values, and stops at the budget or at the caller's stop hook.
#pragma once

#include <limits>
#include <map>
#include <vector>

#include "optimise/search.h"

namespace kb::optimise_detail {

inline constexpr double kNone = -std::numeric_limits<double>::infinity();

struct Scored {
    CandidateKey key;
    double value;
};

// a before b: the higher objective, then the smaller key.
bool ranksBefore(const Scored& a, const Scored& b);

// The best `top` candidates seen so far.
struct TopList {
    std::size_t top;
    std::vector<RankedLineup> entries;
    std::vector<Scored> scores;

    void offer(const Lineup& l, double value);
    // What a candidate must reach to enter the list.
    double threshold() const { return scores.size() < top ? kNone : scores.back().value; }
};

struct Evaluator {
    const BatchObjective& objective;
    const SearchSettings& settings;
    bool remember;  // keep the values (an exhaustive search meets each lineup once)
    std::map<CandidateKey, double> known;
    std::int64_t count = 0;
    StopReason halted = StopReason::None;  // once set, every later lineup counts as none

    // The work done so far, in the budget's units.
    double work() const;
    // The values of the lineups (kNone for those left unevaluated after a
    // halt), each new one evaluated once.
    std::vector<double> values(const std::vector<Lineup>& lineups);
};

// Exact where a bound is within this of the threshold: rounding in the
// objective is far below it.
inline constexpr double kTieTolerance = 1e-12;

// The best-first branch and bound over boxes of row values or over squad
// assignments (see optimise_search.h); true when it ran to its end.
bool branchAndBound(const SearchSpace& space, Evaluator& eval, TopList& list);

}  // namespace kb::optimise_detail
