// Two-player zero-sum games solved exactly as a linear programme: a small
// dense simplex (Bland's rule, so degenerate games end too) on the column
// player's problem, whose dual prices are the row player's mix.
#pragma once

#include <cstddef>
#include <vector>

namespace kb {

// A payoff matrix: what the row player wins (and the column player loses)
// for each pair of choices, rows x cols, row by row.
struct PayoffMatrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> cells;  // rows * cols
    double at(std::size_t i, std::size_t j) const { return cells[i * cols + j]; }
};

struct GameSolution {
    double value = 0;               // what the row player can count on
    std::vector<double> rowMix;     // one share per row, summing to 1
    std::vector<double> colMix;     // one share per column, summing to 1
    // The certificate: the least the row mix wins against any column, and
    // the most any row wins against the column mix. Equal at an
    // equilibrium; each lies within rounding of `value`.
    double rowGuarantee = 0;
    double colBound = 0;
};

// The row player's least payoff against each column, for a row mix.
double GuaranteeOf(const PayoffMatrix& game, const std::vector<double>& rowMix);
// The most any row wins against a column mix.
double BoundOf(const PayoffMatrix& game, const std::vector<double>& colMix);

// An equilibrium of a game of at least one row and one column (finite
// payoffs). Games with several equilibria give one of them.
GameSolution SolveZeroSumGame(const PayoffMatrix& game);

}  // namespace kb
