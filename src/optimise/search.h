// The search for the best lineups of a space under an objective that the
// caller evaluates.
//
// The search hands out lineups in batches of at most `batchSize`, in an
// order that depends only on the objective values returned before: a
// caller that evaluates a batch on several threads gets the same result
// for any number of threads. Ties are broken by the smaller candidate key
// (row values T, A, V, M, S first).
//
// Exhaustive where the candidates times the work of one evaluation fit the
// budget (or when asked for). Otherwise, where the bounds hold (see
// SearchSettings::boundsHold), a best-first branch and bound: over boxes
// of row values, a box bounded by its upper corner evaluated once for each
// number of players per row V, M, S that its lineups have (with the
// players formed as the editor forms them, a lineup whose rows are no
// higher and whose players stand in the same rows is never better); over
// squad assignments as optimise_squad.h describes. Each batch takes the
// best boxes or nodes left and evaluates the bounds and leaves of all of
// them together. Where the bounds do not hold and the space is too large,
// hill climbing from several starts, labelled as such and never
// certified.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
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
// How a search ran: what the output calls it.
enum class SearchWay { Exhaustive, BranchAndBound, HillClimbing };
// Why a search ended before its end: the budget used, or the stop hook.
enum class StopReason { None, Budget, Stopped };

struct SearchSettings {
    int top = 1;
    SearchMethod method = SearchMethod::Auto;
    // The whole search's work, in the units of `work` (or, without it, in
    // evaluations); checked before each batch.
    double budget = std::numeric_limits<double>::infinity();
    // The work done so far; empty: the evaluations so far.
    std::function<double()> work;
    // What one evaluation is expected to take, in the same units (for the
    // choice of an exhaustive search); 0: nothing.
    double workPerEvaluation = 0;
    // More wins and fewer defeats are never worth less (the win objective,
    // or points with W >= D >= L): the bounds of the branch and bound hold.
    bool boundsHold = true;
    std::size_t batchSize = 64;
    // A box with at most this many feasible points is evaluated whole.
    std::int64_t leafSize = 24;
    // Asked before each batch; true ends the search with the best found
    // so far (uncertified). Empty: never.
    std::function<bool()> stop;
    // Asked after each batch; true drops that batch's values whole (none
    // of them is offered or bounds anything) and ends the search as by
    // `stop` before it. Empty: never.
    std::function<bool()> discard;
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
    std::int64_t feasible = 0;       // candidates in the space (at most, unless feasibleExact)
    bool feasibleExact = true;
    SearchWay way = SearchWay::Exhaustive;
    bool exhaustive = false;
    // No lineup of the space beats the ranks found (ran to its end, by
    // enumeration or by bounds that hold).
    bool certified = false;
    StopReason stopped = StopReason::None;
    bool interrupted = false;  // ended by settings.stop
    BoundTouches touches;
};

SearchResult runSearch(const SearchSpace& space, const BatchObjective& objective, const SearchSettings& settings);

BoundTouches boundTouches(const SearchSpace& space, const Lineup& lineup);

}  // namespace kb
