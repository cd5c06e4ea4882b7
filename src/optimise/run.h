// One run of the optimiser: the given lineup evaluated, the space formed
// from the request, the search run with its evaluations spread over a pool
// of threads in fixed batches (so that the result is the same for any
// number of threads), then the best found evaluated once more for the
// output. The whole run, the given lineup's evaluation included, is
// charged to the search budget: the work meter's units of the pairings
// computed, summed over the threads, at the meter's rate of one core of
// the development machine. It is checked before every batch, so a run ends
// within its budget plus one batch.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/points.h"
#include "optimise/objective.h"
#include "optimise/search.h"
#include "optimise/space.h"

namespace kb {

namespace platform {
class ThreadPool;
}

// What a run is asked: the space, the objective, how many best lineups
// and the budget of the whole run.
struct OptimiseRequest {
    SpaceRequest space;
    ObjectiveKind objective = ObjectiveKind::Points;
    PointsRule points;
    int top = 1;
    double searchBudget = 60;  // seconds of metered work of one core
    int jobs = 1;              // threads, the calling one included
    SearchMethod method = SearchMethod::Auto;
    // Threads of the caller's to evaluate on instead of `jobs` new ones
    // (the screen's workers; the calling thread is then one of them).
    platform::ThreadPool* pool = nullptr;
    // When it turns true (from another thread) the pairings of the batch in
    // flight stop at once: that batch is dropped whole and the run ends as
    // Stopped with the best found before it. The output's rows are
    // evaluated without it. Null: never.
    const std::atomic<bool>* cancel = nullptr;
};

struct OptimiseRow {
    Lineup lineup;
    double objective = 0;
    std::vector<Outcome> outcomes;  // one per opponent, from this lineup's side
};

// Why a run ended: it ran to its end, or it stopped at the search budget,
// at the stop hook (ESC on the screen), or at a pairing that the exact
// computation could not finish within its budget (--method exact).
enum class OptimiseEnd { Completed, Budget, Stopped, PairingOverBudget };

// What a run found: rank 0 the given lineup, ranks 1..K the best found;
// then the search's figures.
struct OptimiseFindings {
    std::vector<OptimiseRow> rows;  // rank 0 first
    std::int64_t evaluations = 0;   // the search's, without the output's
    std::int64_t feasible = 0;
    bool feasibleExact = true;      // else at most `feasible`
    SearchWay way = SearchWay::Exhaustive;
    bool exhaustive = false;        // every candidate evaluated
    double seconds = 0;             // the whole run
    double work = 0;                // metered work of the whole run, in seconds of one core
    // No lineup of the space beats the ranks found: the search ran to its
    // end by enumeration or by bounds that hold, and no pairing was
    // simulated.
    bool certified = false;
    OptimiseEnd end = OptimiseEnd::Completed;
    bool simulated = false;         // a pairing was simulated (--method auto)
    BoundTouches touches;
    bool outOfMemory = false;       // a thread ran out of memory: nothing else holds
};

// The hooks of a run, both called on the calling thread: stop is asked
// before each batch (true ends the run with the best found so far);
// progress gets the evaluations so far and the best objective found (NaN
// before the first).
struct OptimiseHooks {
    std::function<bool()> stop;
    std::function<void(std::int64_t evaluations, double best)> progress;
};

// Empty rows when the space holds no lineup (nothing is evaluated then).
OptimiseFindings RunOptimiser(const Lineup& base, const Opposition& opposition, const OptimiseRequest& request,
                              const OptimiseHooks& hooks = {});

// Do the bounds of a branch and bound hold for this objective and points
// (more wins and fewer defeats never worth less)?
bool boundsHold(ObjectiveKind objective, const PointsRule& points);

}  // namespace kb
