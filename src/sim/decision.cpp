/*
 * Turns the expected points of all pairings into one table per team and a zero-sum game between
 * them. Both tables come from the same routine, which wants its own team's lineups as rows, so
 * team 2's figures are transposed first. The game is solved last, and its mixes are then copied
 * into the two sides.
 */
#include "sim/decision.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// The rows of one side: figures[k][o] is row k's figure against
// opponent o.
DecisionSide sideOf(const std::vector<int>& lineups, const std::vector<std::vector<Estimate>>& figures,
                    const std::vector<double>& weights) {
    DecisionSide side;
    side.weights = NormalisedWeights(weights);
    for (std::size_t k = 0; k < lineups.size(); ++k) {
        DecisionRow row;
        row.lineup = lineups[k];
        row.against = figures[k];
        double variance = 0;
        row.average.value = 0;
        // Each lineup needs at least one opponent, whose figure starts the minimum.
        row.worst = figures[k].front().value;
        for (std::size_t o = 0; o < figures[k].size(); ++o) {
            const Estimate& e = figures[k][o];
            row.average.value += side.weights[o] * e.value;
            // Weights enter squared: two figures with weight 0.5 and standard error 0.1 give
            // 0.005, a standard error of about 0.071.
            variance += side.weights[o] * side.weights[o] * e.se * e.se;
            row.average.exact = row.average.exact && e.exact;
            row.worst = std::min(row.worst, e.value);
        }
        row.average.se = std::sqrt(variance);
        side.rows.push_back(row);
    }
    for (std::size_t k = 1; k < side.rows.size(); ++k) {
        // The strict comparison keeps the earlier row when two are equal.
        if (side.rows[k].average.value > side.rows[side.best].average.value) side.best = k;
        if (side.rows[k].worst > side.rows[side.safest].worst) side.safest = k;
    }
    // The pairings are independent: the standard error of a difference of
    // two averages is the root of their variances' sum.
    DecisionRow& best = side.rows[side.best];
    for (std::size_t k = 0; k < side.rows.size(); ++k) {
        if (k == side.best) continue;
        DecisionRow& row = side.rows[k];
        const double se = std::hypot(row.average.se, best.average.se);
        // Averages 1.50 and 1.42 with errors 0.03 and 0.04 give se = 0.05; the gap 0.08 is within
        // 0.10, so both rows are marked. Two exact averages give se = 0 and are never marked.
        if (se > 0 && best.average.value - row.average.value <= 2 * se) row.tiedWithBest = best.tiedWithBest = true;
    }
    return side;
}

// figures[j][i] from figures[i][j].
std::vector<std::vector<Estimate>> transposed(const std::vector<std::vector<Estimate>>& f) {
    std::vector<std::vector<Estimate>> t(f.front().size(), std::vector<Estimate>(f.size()));
    for (std::size_t i = 0; i < f.size(); ++i)
        for (std::size_t j = 0; j < f[i].size(); ++j) t[j][i] = f[i][j];
    return t;
}

}  // namespace

std::vector<double> NormalisedWeights(const std::vector<double>& weights) {
    double sum = 0;
    for (double w : weights) {
        // Written as a negated test so that NaN is refused along with negative weights.
        if (!(w >= 0) || !std::isfinite(w)) return {};
        sum += w;
    }
    // Finite weights can still add up to infinity, hence the second check.
    if (!(sum > 0) || !std::isfinite(sum)) return {};
    std::vector<double> out = weights;
    for (double& w : out) w /= sum;
    return out;
}

Decision MakeDecision(const DecisionInput& in) {
    Decision d;
    d.team1 = sideOf(in.team1, in.points1, in.weights2);
    d.team2 = sideOf(in.team2, transposed(in.points2), in.weights1);
    PayoffMatrix g{in.team1.size(), in.team2.size(), {}};
    for (std::size_t i = 0; i < g.rows; ++i)
        for (std::size_t j = 0; j < g.cols; ++j) {
            // Cells are appended row by row, team 2's index running fastest.
            g.cells.push_back(in.points1[i][j].value - in.points2[i][j].value);
            d.estimated = d.estimated || !in.points1[i][j].exact || !in.points2[i][j].exact;
        }
    d.game = SolveZeroSumGame(g);
    d.team1.mix = d.game.rowMix;
    d.team2.mix = d.game.colMix;
    return d;
}

}  // namespace kb
