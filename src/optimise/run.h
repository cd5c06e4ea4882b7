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

// What a run is asked: the space, the objective, how many best lineups
// and the budget of the whole search.
struct OptimiseRequest {
    SpaceRequest space;
    ObjectiveKind objective = ObjectiveKind::Points;
    PointsRule points;
    int top = 1;
    double searchBudget = 60;  // seconds
    int jobs = 1;              // threads, the calling one included
};

struct OptimiseRow {
    Lineup lineup;
    double objective = 0;
    std::vector<Outcome> outcomes;  // one per opponent, from this lineup's side
};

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
    BoundTouches touches;
};

// Called on the calling thread after each batch with the evaluations so
// far.
using EvaluationsShown = std::function<void(std::int64_t evaluations)>;

OptimiseFindings RunOptimiser(const Lineup& base, const Opposition& opposition, const OptimiseRequest& request,
                              const EvaluationsShown& shown = {});

}  // namespace kb
