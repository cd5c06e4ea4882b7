// The exact score distribution of a pairing: the probability of every
// score after regular time and when play ends, computed from the same laws
// as the exact outcome, together with that outcome.
//
// For each pair of defences the joint law of the chance counts is
// contracted with the goal laws of both defences into the score grid: first
// the counts of team 2 against its goal laws (a row-by-column product), then
// team 1's goal laws against the result. A level regular score goes on to
// extra time (binomial goals over the extra-time chances, added to the
// score) and to the shoot-out, which only decides the winner: a score that
// is level when play ends stays level in the final grid.
#pragma once

#include "exact/contraction.h"
#include "exact/exact.h"
#include "exact/sides.h"
#include "exact/work.h"

namespace kb::exact_detail {

// The scores of the two built sides into run (outcome, level and shoot-out
// shares, grids); meaningless when the meter stopped.
void scoreComputation(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter, ExactRun& run);

// The part of a grid (goals of team 1 by team 2's) that holds non-zero
// entries.
ScoreGrid scoreGridOf(const Grid& g);

// Adds what a regular-time grid (goals of team 1 by team 2's) says of the
// outcome: win and loss, the goals, and the share of level scores.
void addRegularFigures(const Grid& regular, ExactResult& outcome, double& level);

// What the score grids under UN3 with extra time spend per counted step
// (see un3_scores.cpp; fitted on the loops' own times): a product of two
// axis parts of the groups, or an entry of a part read; a multiply-add of
// a factor against a side's goal laws at the level scores; of two sides'
// level lanes convolved; of a factor's goals and of the regular grid's
// outer products; of the extra-time chances turned into goals.
inline constexpr Step kScoreAxisStep{Loop::ScoreAxis, 0.163};
inline constexpr Step kScoreLevelStep{Loop::ScoreLevel, 0.0551};
inline constexpr Step kScoreLaneStep{Loop::ScoreLane, 0.118};
inline constexpr Step kScoreGridStep{Loop::ScoreGrid, 0.122};
inline constexpr Step kScoreGoalsStep{Loop::ScoreGoals, 0.0874};

// The scores' share of the pairing's cost: they are expected to take at
// most this many times the outcome's estimate.
inline constexpr double kScoresCostFactor = 3.0;
// The same for the scores from the rows (UN3 with extra time), whose
// computation over the pairs of sweeper states gives the outcome too
// (measured: 0.6 to 1.9 times the outcome's units on ordinary lineups,
// median 1.16; make bench prints it).
inline constexpr double kRowScoresCostFactor = 1.2;

}  // namespace kb::exact_detail
