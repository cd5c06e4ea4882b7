// Which lineup to field: the pairings' expected points as a decision for
// each team, with the opponent's lineups weighted (averages and their
// standard errors), the worst case of every lineup, the safest lineup (the
// best worst case), the best weighted one, and the equilibrium of the
// zero-sum game in the points difference. The report and the screen both
// build their tables here from plain figures.
#pragma once

#include <cstddef>
#include <vector>

#include "sim/zerosum.h"

namespace kb {

// A figure and its standard error (0 for an exact figure).
struct Estimate {
    double value = 0;
    double se = 0;
    bool exact = true;
};

// The active lineups of each team by their numbers (team 1: 1..5, team 2:
// 6..8) and, for every pairing, the expected points of each side.
struct DecisionInput {
    std::vector<int> team1, team2;
    std::vector<std::vector<Estimate>> points1;  // [i][j]: team1[i] against team2[j]
    std::vector<std::vector<Estimate>> points2;  // [i][j]: team2[j] against team1[i]
    // The weights of each team's lineups, one per entry of team1 and team2
    // (the averages of one team weigh the other team's lineups): any
    // non-negative numbers, not all 0; normalised here.
    std::vector<double> weights1, weights2;
};

struct DecisionRow {
    int lineup = 0;
    std::vector<Estimate> against;  // one per lineup of the other team
    Estimate average;               // weighted over the other team's lineups
    double worst = 0;
    // Its average cannot be told apart from the best average at two
    // standard errors (only where figures are simulated).
    bool tiedWithBest = false;
};

struct DecisionSide {
    std::vector<DecisionRow> rows;
    std::vector<double> weights;  // the other team's, normalised
    std::vector<double> mix;      // the equilibrium's shares of this team's lineups
    std::size_t best = 0;         // the row of the best weighted average
    std::size_t safest = 0;       // the row of the best worst case
};

struct Decision {
    DecisionSide team1, team2;
    // The game in the points difference, team 1 choosing the row: its
    // value is team 1's expected points minus team 2's.
    GameSolution game;
    bool estimated = false;  // some figure simulated: the mix rests on estimates
};

// Weights made to sum to 1; empty when one is negative or not finite, or
// all are 0.
std::vector<double> NormalisedWeights(const std::vector<double>& weights);

// The decision of a complete input (at least one lineup a side, weights
// as NormalisedWeights accepts them).
Decision MakeDecision(const DecisionInput& input);

}  // namespace kb
