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

#include <memory>
#include <optional>

#include "model/model.h"

namespace kb {

// win, draw and loss are fractions (0..1) for team 1, each computed on its
// own (they add up to 1 up to rounding); goals1 and goals2 are the average
// regular-time goals per game of team 1 and team 2.
struct ExactResult {
    double win = 0;
    double draw = 0;
    double loss = 0;
    double goals1 = 0;
    double goals2 = 0;
};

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

// What exactPairing of the two sides is expected to take, in seconds of one
// core of the development machine: the work that grows with the lineups
// (chance-count ranges, goal-distribution sizes, penalty tries, distinct
// defences, state pairs) counted from the prepared sides, at the rate of
// exactPairingWithin. A rough figure, mostly too high where much can
// happen; it costs at most a few milliseconds. params must be those the
// sides were prepared with.
double exactCostEstimate(const ExactSide& team1, const ExactSide& team2, const SimParameters& params);

ExactResult exactPairing(const ExactSide& team1, const ExactSide& team2, const SimParameters& params);

// The same within a budget of `seconds`: the computation counts its work
// as it goes (at one fixed rate of units per second of the development
// machine, so the answer is the same on every machine and thread) and
// stops once it has used the budget, or once its tables would hold more
// than about 256 MB; nullopt then. A completed pairing gives exactly the
// figures of exactPairing.
std::optional<ExactResult> exactPairingWithin(const ExactSide& team1, const ExactSide& team2,
                                              const SimParameters& params, double seconds);

// The same on lineups, each prepared for this one call.
double exactCostEstimate(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix);
ExactResult exactPairing(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix);

}  // namespace kb
