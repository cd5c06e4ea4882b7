// The report's one door to the exact module: the sides of a scenario
// prepared once, then the cost estimate and the figures of its pairings.
#pragma once

#include <array>
#include <optional>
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
    // With extra time or a shoot-out, the level and shoot-out shares are the
    // draws of the same pairings under regular time alone and, with both,
    // without the shoot-out: the sides prepared under those parameters.
    SimParameters regularOnly, withoutShootout;
    std::array<ExactSide, 8> regularSides, withoutShootoutSides;
};

ExactSides PrepareExactSides(const Scenario& scenario);
double ExactCost(const ExactSides& sides, PairingId id);
// The pairing's figures, or nullopt when computing them would take more
// than `budget` seconds (the exact module's own count of its work).
std::optional<ExactResult> ComputeExact(const ExactSides& sides, PairingId id, double budget);

// What the report takes of an exact pairing: its outcome, the level and
// shoot-out shares and, when asked for, its score distributions (the
// regular scores, then the final ones, each by goals1 and goals2).
struct ExactPairingFigures {
    ExactResult outcome;
    ExactShares shares;
    std::vector<ScoreRow> scores;
};
// nullopt when a computation would take more than `budget` seconds (each
// of the up to three computations of the pairing has that budget) or, with
// scores, when the exact module gives no score distribution for it.
std::optional<ExactPairingFigures> ComputeExactFigures(const ExactSides& sides, PairingId id, bool withScores,
                                                       double budget);

}  // namespace kb
