// The exact outcome of a pairing: the probabilities of a win, a draw and a
// defeat and the average regular-time goals that the match model of the
// engine (sim/) gives, computed instead of simulated.
//
// A lineup is prepared once under the parameters and the matrix
// (prepareExactSide) and the prepared side serves the cost estimate and the
// computation of every pairing it plays in. The lineups must carry draw
// tables built by buildDrawTable under the rule of params.obfRule, as the
// scheduler prepares them before a batch. Nothing global is read and
// nothing is cached behind the caller's back: a prepared side is read only,
// so pairings may be computed on several threads at once, sharing sides.
//
// How it works, in short. The sending-offs of a side depend only on that
// side, so the two sides are independent, and so are the penalties
// awarded (binomial in the hardness). Under OBF a side becomes a mixture
// of components, one per multiset of sent-off players (exact/sides.h); a
// pair of components gives joint chance counts (exact/pairing.h). Under UN3
// every row is independent of the others (exact/un3.h). Either way the
// joint chance counts per pair of defences are contracted with goal
// kernels averaged over the goalkeeper values (exact/contraction.h).
#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include "model/model.h"

namespace kb {

// win, draw and loss are fractions (0..1) for team 1, each computed on its
// own (they add up to 1 up to rounding); goals1 and goals2 are the average
// regular-time goals per game of team 1 and team 2: the figures an exact
// cell of the screen shows.
using ExactResult = ExactFigures;

namespace exact_detail {
struct PreparedSide;
}

// One lineup prepared under the parameters and matrix it was made with; a
// value that is cheap to copy and shares its read-only contents. A side
// with very many possible sending-offs is only counted, not built, when
// prepared (so that preparing and estimating stay cheap); the computation
// then builds it for the pairing alone.
struct ExactSide {
    std::shared_ptr<const exact_detail::PreparedSide> prepared;
};

ExactSide prepareExactSide(const Lineup& lineup, const SimParameters& params, const DisciplineMatrix& matrix);

// What the computation of the two sides is expected to take, in seconds of
// one core of the development machine: the work that grows with the
// lineups (chance-count ranges, goal-distribution sizes, penalty tries,
// distinct defences, state pairs) counted from the prepared sides, at the
// meter's rate. It costs at most a few milliseconds and only pre-filters:
// the meter decides (see computeExact). params must be those the sides
// were prepared with.
double exactCostEstimate(const ExactSide& team1, const ExactSide& team2, const SimParameters& params);
double exactCostEstimate(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix);

// The work meter's rate: units (about one multiply-add of an inner loop)
// per second of one core of the development machine. A budget in seconds
// becomes units at this rate, so where a computation stops is the same on
// every machine and for any number of threads.
inline constexpr double kExactUnitsPerSecond = 5e8;
// What the tables of one computation may hold at once, whatever the budget.
inline constexpr double kExactMaxBytes = 256.0 * 1024 * 1024;
// A pairing whose estimate is this many times its budget or more is
// refused without trying; everything below runs under the meter.
inline constexpr double kExactRefusalFactor = 20;

// The loops of the computation whose units the meter tells apart, for a
// measurement of where the units of a computation went.
inline constexpr int kExactLoops = 24;
inline constexpr const char* kExactLoopNames[kExactLoops] = {
    "call", "side", "pair rows", "pair points", "grid copy", "contraction", "goal tables",
    "row laws", "groups", "convolution", "cells", "memory", "players", "scores", "score axes",
    "score levels", "score lanes", "score grid", "score goals", "pairs", "points", "levels", "joins", "other"};

// The probability of each score goals1:goals2.
struct ScoreGrid {
    int max1 = 0, max2 = 0;  // largest goals with a non-zero entry
    std::vector<double> p;   // (max1 + 1) x (max2 + 1), p[g1 * (max2 + 1) + g2]
    // 0 outside the grid (and for an empty grid).
    double at(int g1, int g2) const;
    bool empty() const { return p.empty(); }
};

// What is asked of one computation: a budget in seconds (converted to
// units at kExactUnitsPerSecond; infinite for none, the memory cap holds
// anyway) and whether the score distributions are wanted too.
struct ExactRequest {
    double budget = std::numeric_limits<double>::infinity();
    bool scores = false;
    // When it turns true (from another thread) the computation stops at the
    // meter's next count, as Cancelled: for a caller whose answer is no
    // longer wanted. Null: never.
    const std::atomic<bool>* cancel = nullptr;
    // Not null: kExactLoops entries to which the units of each loop are
    // added (a measurement of the meter).
    double* tally = nullptr;
};

enum class ExactEnd { Completed, Budget, Memory, Cancelled };

struct ExactRun {
    ExactEnd end = ExactEnd::Completed;
    bool refused = false;  // stopped by the estimate before any work (end is Budget)
    double units = 0;      // the meter's units used, also when stopped
    // The figures, meaningful only when completed: the outcome, the share
    // of games level after regular time and of games that reach a
    // shoot-out (0 when it is off).
    ExactResult outcome;
    double level = 0, shootout = 0;
    // With scores asked for: the score after regular time and when play
    // ends (empty without extra time), and P(a shoot-out won by team 1).
    ScoreGrid regular, finalScore;
    double shootoutWin = 0;

    bool completed() const { return end == ExactEnd::Completed; }
};

// The one entry to every exact computation: the pairing of the two sides
// (prepared with params) under one work meter with the request's budget
// and the memory cap. A completed run gives the same figures whatever the
// budget; a stopped one stops at the same point on every machine.
ExactRun computeExact(const ExactSide& team1, const ExactSide& team2, const SimParameters& params,
                      const ExactRequest& request);
// The same on lineups (draw tables built), each prepared for this call.
ExactRun computeExact(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                      const DisciplineMatrix& matrix, const ExactRequest& request);

}  // namespace kb
