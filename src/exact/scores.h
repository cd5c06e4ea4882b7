// The exact score distribution of a pairing: the probability of every
// score after regular time and when play ends, computed from the same laws
// as the exact outcome (exact/exact.h), together with that outcome.
//
// For each pair of defences the joint law of the chance counts is
// contracted with the goal laws of both defences into the score grid: first
// the counts of team 2 against its goal laws (a row-by-column product), then
// team 1's goal laws against the result. A level regular score goes on to
// extra time (binomial goals over the extra-time chances, added to the
// score) and to the shoot-out, which only decides the winner: a score that
// is level when play ends stays level in the final grid.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "exact/exact.h"
#include "model/model.h"

namespace kb {

// The probability of each score goals1:goals2.
struct ScoreGrid {
    int max1 = 0, max2 = 0;  // largest goals with a non-zero entry
    std::vector<double> p;   // (max1 + 1) x (max2 + 1), p[g1 * (max2 + 1) + g2]
    // 0 outside the grid (and for an empty grid).
    double at(int g1, int g2) const;
    bool empty() const { return p.empty(); }
};

struct ExactScores {
    ScoreGrid regular;     // the score after regular time
    ScoreGrid finalScore;  // the score when play ends (after extra time); empty without extra time
    double level = 0;      // P(level after regular time)
    double shootout = 0;   // P(the match reaches a shoot-out); 0 when it is off
    double shootoutWin = 0;  // P(the match reaches a shoot-out and team 1 wins it)
    ExactResult outcome;   // win/draw/loss (a shoot-out win is a win) and goal averages
};

// Computes the score distribution of the two prepared sides (prepared with
// params, see exact.h), or nullopt when it would exceed `budget` seconds of
// one core: the cost estimate is checked first, and the computation counts
// its work (at a fixed rate, so the decision is the same on any machine) and
// its memory as it goes and stops once either passes what the budget
// allows (memory: about 256 MB).
std::optional<ExactScores> exactScores(const ExactSide& team1, const ExactSide& team2, const SimParameters& params,
                                       double budget = std::numeric_limits<double>::infinity());

// The scores' share of the pairing's cost: exactScores is expected to take
// at most this many times exactCostEstimate.
inline constexpr double kScoresCostFactor = 3.0;

}  // namespace kb
