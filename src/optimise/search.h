// The search for the best lineups of a space under an objective that the
// caller evaluates.
//
// The search hands out lineups in batches of at most `batchSize`, in an
// order that depends only on the objective values returned before: a
// caller that evaluates a batch on several threads gets the same result
// for any number of threads. Ties are broken by the smaller candidate key
// (row values T, A, V, M, S first).
//
// Exhaustive where the feasible count times the cost of one evaluation
// fits the budget (or when asked for). Otherwise, for row values, a
// depth-first branch and bound over boxes of row values, seeded by hill
// climbing (moves of 16, 8, 4, 2 and 1 points between rows): a box is
// bounded by the objective at its upper corner (every row at the box's
// high end) plus a margin. The objective does not fall when a row value
// rises with the players' structure kept, but the players formed from row
// values change structure at some steps (a player moves to another row),
// where it can fall slightly; the margin covers those steps. Lineups that
// assign players, where they are too many, are searched by hill climbing
// (one player moved or two exchanged), without a certificate.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/model.h"
#include "optimise/space.h"

namespace kb {

// Fills values[i] with the objective of lineups[i] (values has the size of
// lineups when called).
using BatchObjective = std::function<void(const std::vector<Lineup>& lineups, std::vector<double>& values)>;

// A batch objective that evaluates one lineup after the other.
BatchObjective serialObjective(std::function<double(const Lineup&)> objective);

enum class SearchMethod { Auto, Exhaustive, BranchAndBound };

struct SearchSettings {
    int top = 1;
    SearchMethod method = SearchMethod::Auto;
    double budgetSeconds = 60;        // the whole search
    double secondsPerEvaluation = 0;  // an estimate; 0 means unknown (cheap)
    double margin = 0.01;             // in units of the objective (defaultMargin)
    std::size_t batchSize = 64;
    // A box with at most this many feasible points is evaluated whole.
    std::int64_t leafSize = 24;
    // Asked before each batch; true ends the search with the best found
    // so far (uncertified). Empty: never.
    std::function<bool()> stop;
};

struct RankedLineup {
    Lineup lineup;
    double objective = 0;
};

// The bounds the best lineup stands on: per row T..S (index 0..4) its low
// or high end within the space, and whether one point moved from its
// weakest outfield row to its strongest would break the balance rule.
struct BoundTouches {
    std::array<bool, 5> low{};
    std::array<bool, 5> high{};
    bool balance = false;
};

struct SearchResult {
    std::vector<RankedLineup> best;  // at most `top`, best first
    std::int64_t evaluations = 0;    // calls of the objective
    std::int64_t feasible = 0;       // candidates in the space
    bool exhaustive = false;
    // No lineup of the space beats best[0] by more than `gap`: exactly
    // (gap 0) after an exhaustive search; after a branch and bound that
    // ran to its end, up to the margin that its bounds relied on. A branch
    // and bound stopped by the budget gives the highest bound it left
    // unexplored as the gap, uncertified; hill climbing gives no gap.
    bool certified = false;
    double gap = 0;
    bool interrupted = false;  // ended by settings.stop
    BoundTouches touches;
};

SearchResult runSearch(const SearchSpace& space, const BatchObjective& objective, const SearchSettings& settings);

BoundTouches boundTouches(const SearchSpace& space, const Lineup& lineup);

}  // namespace kb
