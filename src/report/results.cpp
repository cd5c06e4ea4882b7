/*
 * Converts the raw outcome of a pairing, either a tally of simulated games or exact probabilities,
 * into the same PairingResult. Shares become percentages, goals become averages per game, and both
 * ways go through setPoints for the expected points. The standard errors of a simulated result
 * come from its game count; an exact result keeps them at 0.
 */
#include "report/results.h"

#include <algorithm>
#include <cmath>

#include "report/simrun.h"

namespace kb {

namespace {

// The expected points of a side that wins, draws and loses with these
// shares (fractions), and the standard error of their average over `games`
// games (the multinomial variance; 0 for no games).
struct Points {
    double mean = 0, error = 0;
};

Points pointsOf(double won, double drawn, double lost, double games, const PointsRule& rule) {
    Points p;
    p.mean = won * rule.win + drawn * rule.draw + lost * rule.loss;
    if (games < 1) return p;
    const double square = won * rule.win * rule.win + drawn * rule.draw * rule.draw + lost * rule.loss * rule.loss;
    // With 3/1/0 points and shares 0.5, 0.2 and 0.3 the mean is 1.7 and the mean square 4.7, so
    // the variance is 4.7 - 2.89 = 1.81 and the error over 100 games about 0.135. Rounding can
    // push a tiny variance below zero, hence the max before the root.
    p.error = std::sqrt(std::max(0.0, square - p.mean * p.mean) / games);
    return p;
}

void setPoints(PairingResult& r, double win, double draw, double loss, double games, const PointsRule& rule) {
    // Team 2 wins what team 1 loses, so its points use the same shares with win and loss swapped.
    const Points one = pointsOf(win, draw, loss, games, rule), two = pointsOf(loss, draw, win, games, rule);
    r.points1 = one.mean;
    r.points2 = two.mean;
    r.sePoints1 = one.error;
    r.sePoints2 = two.error;
}

}  // namespace

PairingResult SimulatedResult(PairingId id, const MatchTally& t, const PointsRule& points) {
    // With no games the divisor is 1, which turns empty counts into zeros instead of dividing by
    // zero.
    const double g = t.games > 0 ? static_cast<double>(t.games) : 1.0;
    PairingResult r;
    r.id = id;
    r.games = t.games;
    r.win = 100.0 * static_cast<double>(t.team1Wins) / g;
    r.draw = 100.0 * static_cast<double>(t.draws) / g;
    r.loss = 100.0 * static_cast<double>(t.team2Wins) / g;
    r.goals1 = static_cast<double>(t.goals1) / g;
    r.goals2 = static_cast<double>(t.goals2) / g;
    r.seWin = percentError(t.team1Wins, t.games);
    r.seDraw = percentError(t.draws, t.games);
    r.seLoss = percentError(t.team2Wins, t.games);
    r.seGoals1 = averageError(t.goals1, t.goals1Squared, t.games);
    r.seGoals2 = averageError(t.goals2, t.goals2Squared, t.games);
    const double n = static_cast<double>(t.games);
    if (t.games > 0)
        setPoints(r, static_cast<double>(t.team1Wins) / g, static_cast<double>(t.draws) / g,
                  static_cast<double>(t.team2Wins) / g, n, points);
    r.level = 100.0 * static_cast<double>(t.level) / g;
    r.shootout = 100.0 * static_cast<double>(t.shootouts) / g;
    r.seLevel = percentError(t.level, t.games);
    r.seShootout = percentError(t.shootouts, t.games);
    return r;
}

PairingResult ExactPairingResult(PairingId id, const ExactResult& e, const ExactShares& shares,
                                 const PointsRule& points) {
    PairingResult r;
    r.id = id;
    r.exact = true;
    r.win = 100.0 * e.win;
    r.draw = 100.0 * e.draw;
    r.loss = 100.0 * e.loss;
    r.goals1 = e.goals1;
    r.goals2 = e.goals2;
    // Zero games makes pointsOf return before the error is worked out.
    setPoints(r, e.win, e.draw, e.loss, 0, points);
    r.level = 100.0 * shares.level;
    r.shootout = 100.0 * shares.shootout;
    return r;
}

}  // namespace kb
