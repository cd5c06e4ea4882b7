#include "report/exactcalls.h"

#include <utility>

#include "exact/scores.h"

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

}  // namespace

double ExactCost(const ExactSides& sides, PairingId id) {
    return exactCostEstimate(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters);
}

ExactResult ComputeExact(const ExactSides& sides, PairingId id) {
    return exactPairing(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters);
}

namespace {

void addGrid(std::vector<ScoreRow>& rows, PairingId id, ScorePhase phase, const ScoreGrid& grid) {
    if (grid.empty()) return;
    for (int g1 = 0; g1 <= grid.max1; ++g1)
        for (int g2 = 0; g2 <= grid.max2; ++g2) rows.push_back({id, phase, g1, g2, grid.at(g1, g2), true});
}

// The exact module's score distributions of the pairing.
std::optional<ExactPairingFigures> exactScoreFigures(const ExactSides& sides, PairingId id) {
    const std::optional<ExactScores> e =
        exactScores(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters);
    if (!e) return std::nullopt;
    ExactPairingFigures f{e->outcome, {e->level, e->shootout}, {}};
    addGrid(f.scores, id, ScorePhase::Regular, e->regular);
    addGrid(f.scores, id, ScorePhase::Final, e->finalScore);
    return f;
}

}  // namespace

std::optional<ExactPairingFigures> ComputeExactFigures(const ExactSides& sides, PairingId id, bool withScores) {
    const SimParameters& p = sides.scenario->parameters;
    if (p.extraTime || p.shootout) return exactScoreFigures(sides, id);
    // Without extra time and shoot-out the level games are the draws, and
    // the outcome is the plain one, with or without the scores.
    ExactPairingFigures f;
    f.outcome = ComputeExact(sides, id);
    f.shares = {f.outcome.draw, 0.0};
    if (withScores) {
        std::optional<ExactPairingFigures> scored = exactScoreFigures(sides, id);
        if (!scored) return std::nullopt;
        f.scores = std::move(scored->scores);
    }
    return f;
}

}  // namespace kb
