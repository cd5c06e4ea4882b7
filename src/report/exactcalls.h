// The report's one door to the exact module: the sides of a scenario
// prepared once, then the cost estimate and the figures of its pairings.
#pragma once

#include <array>
#include <vector>

#include "exact/exact.h"
#include "model/scenario.h"
#include "model/pairing.h"
#include "report/results.h"
#include "report/writers.h"

namespace kb {

// The active lineups of one scenario, each prepared once for every pairing
// it plays in. The scenario's lineups carry their draw tables and outlive
// this value.
struct ExactSides {
    const Scenario* scenario = nullptr;
    std::array<ExactSide, 8> sides;  // by lineup number 1..8; empty when inactive
};

ExactSides PrepareExactSides(const Scenario& scenario);
double ExactCost(const ExactSides& sides, PairingId id);

// What the report takes of an exact pairing: its outcome, the level and
// shoot-out shares and, when asked for, its score distributions (the
// regular scores, then the final ones, each by goals1 and goals2).
struct ExactPairingFigures {
    ExactResult outcome;
    ExactShares shares;
    std::vector<ScoreRow> scores;
};
// The pairing computed within `budget` seconds (the exact module's own
// count of its work); the figures when it completed, and the work meter's
// units used either way.
struct ExactPairingRun {
    ExactEnd end = ExactEnd::Completed;
    double units = 0;
    ExactPairingFigures figures;
};
ExactPairingRun ComputeExactFigures(const ExactSides& sides, PairingId id, bool withScores, double budget);

}  // namespace kb
