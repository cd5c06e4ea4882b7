// One run of the optimiser: the space formed from the request, the search
// run with its evaluations spread over a pool of threads in fixed batches
// (so that the result is the same for any number of threads), then the
// given lineup and the best found evaluated once more for the output.
#pragma once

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
// and the budget of the whole search.
struct OptimiseRequest {
    SpaceRequest space;
    ObjectiveKind objective = ObjectiveKind::Points;
    PointsRule points;
    int top = 1;
    double searchBudget = 60;  // seconds
    int jobs = 1;              // threads, the calling one included
    // Threads of the caller's to evaluate on instead of `jobs` new ones
    // (the screen's workers; the calling thread is then one of them).
    platform::ThreadPool* pool = nullptr;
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
    std::int64_t evaluations = 0;
    std::int64_t feasible = 0;
    bool exhaustive = false;
    double seconds = 0;
    bool certified = false;  // and no pairing simulated
    double gap = 0;
    OptimiseEnd end = OptimiseEnd::Completed;
    BoundTouches touches;
};

// The hooks of a run, both called on the calling thread: stop is asked
// before each batch (true ends the run with the best found so far);
// progress gets the evaluations so far and the best objective found (NaN
// before the first).
struct OptimiseHooks {
    std::function<bool()> stop;
    std::function<void(std::int64_t evaluations, double best)> progress;
};

OptimiseFindings RunOptimiser(const Lineup& base, const Opposition& opposition, const OptimiseRequest& request,
                              const OptimiseHooks& hooks = {});

}  // namespace kb
