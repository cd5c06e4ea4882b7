// What the optimiser maximises: expected points, the worst opponent's
// expected points or the win probability of one lineup against a set of
// opponents, from each pairing's win, draw and loss.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "exact/exact.h"
#include "model/model.h"
#include "model/words.h"
#include "model/points.h"

namespace kb {

enum class ObjectiveKind { Points, MinPoints, Win };
inline constexpr Word<ObjectiveKind> kObjectiveWords[] = {
    {"points", ObjectiveKind::Points}, {"minpoints", ObjectiveKind::MinPoints}, {"win", ObjectiveKind::Win}};

// One pairing's outcome from the candidate's side (fractions 0..1).
struct Outcome {
    double win = 0;
    double draw = 0;
    double loss = 0;
    bool exact = true;  // computed, not simulated
    // The exact computation stopped at its budget or the memory cap (the
    // outcome is then simulated), and the work meter's units it used.
    bool overBudget = false;
    double units = 0;
    // The exact computation was cancelled: no figures at all.
    bool cancelled = false;
};


double expectedPoints(const Outcome& o, const PointsRule& rule);

// points: the average of the expected points over the opponents;
// minpoints: the smallest of them; win: the average win probability.
// 0 without opponents.
double objectiveValue(ObjectiveKind kind, const std::vector<Outcome>& outcomes, const PointsRule& rule);

// How a pairing is found: computed exactly within `budget` seconds of the
// exact module's work meter (infinite: no time limit, the memory cap
// holds anyway), or, where that stops, simulated with `games` matches on a
// random stream of `seed` and the opponent's place (every candidate meets
// an opponent on the same stream). simulateOverBudget says that the
// simulation is what the user asked for there (--method auto).
struct EvaluationRule {
    bool simulateOverBudget = false;
    double budget = std::numeric_limits<double>::infinity();
    int64 games = 100000;
    std::uint64_t seed = 0;
};

// The opponents and the rules of the pairings. asTeam2: the candidate
// plays as team 2 (its outcome is the mirror of team 1's). The opponents'
// exact sides are prepared once, for every candidate.
struct Opposition {
    std::vector<Lineup> opponents;
    SimParameters params;
    DisciplineMatrix matrix;
    bool asTeam2 = false;
    std::vector<ExactSide> sides;  // one per opponent
    EvaluationRule rule;
};

// The opponents with their draw tables built for the rule in force and
// their exact sides prepared.
Opposition makeOpposition(std::vector<Lineup> opponents, const SimParameters& params,
                          const DisciplineMatrix& matrix, bool asTeam2);

// A candidate with its draw table and exact side, prepared once for all
// its pairings.
struct PreparedCandidate {
    Lineup lineup;
    ExactSide side;
};
PreparedCandidate prepareCandidate(const Lineup& candidate, const Opposition& opposition);

// The candidate's outcome against opponent k, computed exactly (or
// simulated as the opposition's rule says). The one place that calls the
// exact computation; pairings of prepared candidates may be computed on
// several threads at once. Once *cancel turns true (from another thread)
// the computation stops and the outcome is marked cancelled, without
// figures and never simulated in its place. Null: never.
Outcome evaluateOutcome(const PreparedCandidate& candidate, std::size_t k, const Opposition& opposition,
                        const std::atomic<bool>* cancel = nullptr);

// The candidate's outcome against each opponent.
std::vector<Outcome> evaluateOutcomes(const Lineup& candidate, const Opposition& opposition);

// What one evaluation (all opponents) is expected to take, in seconds.
double evaluationCostEstimate(const Lineup& candidate, const Opposition& opposition);
// The exact cost estimate of the candidate against each opponent.
std::vector<double> pairingCostEstimates(const Lineup& candidate, const Opposition& opposition);

}  // namespace kb
