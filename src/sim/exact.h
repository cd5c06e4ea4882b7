// The exact outcome of a pairing: the probabilities of a win, a draw and a
// defeat and the average regular-time goals that the match model of
// sim/match.cpp gives, computed instead of simulated.
//
// The two lineups must carry draw tables built by buildDrawTable under the
// rule of params.obfRule, as the scheduler prepares them before a batch.
// Nothing global is read: the parameters and the discipline matrix are
// passed in, so pairings may be computed on several threads at once.
//
// How it works, in short. The sending-offs of a side depend only on that
// side, so the two sides are independent, and so are the penalties
// awarded (binomial in the hardness). A side becomes a mixture of
// components, one per multiset of sent-off players; within a component the
// minutes are independent, so every row is a distribution of its own
// (its value less a convolution of the players' losses). Components that
// differ in one row only are merged into one with a mixed row. For a pair
// of components the chance counts of both sides are a 2-D convolution of
// what the three row differences (S against V both ways, M against M) and
// the sweepers make of them; the joint chance counts are then contracted
// with goal kernels averaged over the goalkeeper values. A level regular
// time goes on to extra time (binomial goals over the extra-time chances)
// and to the shoot-out in closed form.
#pragma once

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

// What exactPairing with the same arguments is expected to take, in seconds
// of one core of the development machine: a rough figure, within a factor
// of about three on ordinary lineups and otherwise mostly too high (up to
// ten times where many players can be sent off). It costs a few
// milliseconds, also where the computation itself would take hours.
double exactCostEstimate(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix);

ExactResult exactPairing(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix);

}  // namespace kb
