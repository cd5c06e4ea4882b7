/*
 * Leads from lineup numbers to the exact module: PrepareExactSides runs first, then ExactCost and
 * ComputeExactFigures pick two prepared sides for a pairing. The result keeps a pointer to the
 * scenario, whose parameters both calls read again.
 */
#include "report/exactcalls.h"

#include <utility>

namespace kb {

ExactSides PrepareExactSides(const Scenario& scenario) {
    ExactSides out;
    out.scenario = &scenario;
    for (int k = 1; k <= 8; ++k)
        if (scenario.lineup(k).active())
            out.sides[static_cast<std::size_t>(k - 1)] =
                prepareExactSide(scenario.lineup(k), scenario.parameters, scenario.matrix);
    return out;
}

namespace {

const ExactSide& sideOf(const ExactSides& sides, int lineupNumber) {
    return sides.sides[static_cast<std::size_t>(lineupNumber - 1)];
}

// Both maxima are included, with team 1's goals in the outer loop: max1 = 3 and max2 = 2 give 4 *
// 3 = 12 rows. An empty grid adds none.
void addGrid(std::vector<ScoreRow>& rows, PairingId id, ScorePhase phase, const ScoreGrid& grid) {
    if (grid.empty()) return;
    for (int g1 = 0; g1 <= grid.max1; ++g1)
        for (int g2 = 0; g2 <= grid.max2; ++g2) rows.push_back({id, phase, g1, g2, grid.at(g1, g2), true});
}

}  // namespace

double ExactCost(const ExactSides& sides, PairingId id) {
    return exactCostEstimate(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters);
}

ExactPairingRun ComputeExactFigures(const ExactSides& sides, PairingId id, bool withScores, double budget) {
    const ExactRun run = computeExact(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()),
                                      sides.scenario->parameters, ExactRequest{budget, withScores});
    ExactPairingRun out{run.end, run.units, {}};
    // A run that stopped early still reports its end and units, with the figures left empty.
    if (!run.completed()) return out;
    out.figures = {run.outcome, {run.level, run.shootout}, {}};
    addGrid(out.figures.scores, id, ScorePhase::Regular, run.regular);
    addGrid(out.figures.scores, id, ScorePhase::Final, run.finalScore);
    return out;
}

}  // namespace kb
