// The probability tests and the lineup comparison as the match uses them:
// on a local copy of the parameters, so that the inner loops keep them in
// registers, and on a draw source (sim/random.h: SeamDraws or LocalDraws).
// The public functions of sim.h are thin wrappers of these.
#pragma once

#include "model/model.h"
#include "sim/random.h"
#include "sim/sim.h"

#define KB_INLINE [[gnu::always_inline]] inline

namespace kb::sim_detail {

using kb::MatchRules;

inline MatchRules currentRules() { return rulesFrom(simParameters); }

// Goals from `chances` goal tests against a goalkeeper row value k and a
// sweeper row value s. A goalkeeper of goalkeeperDie or more stops every
// chance without a draw.
template <class Draw>
KB_INLINE int shotGoals(Draw& draw, const MatchRules& r, int chances, int k, int s) {
    if (k >= r.goalkeeperDie) return 0;
    const int threshold = (r.sweeperDie - s) * (r.goalkeeperDie - k);
    int goals = 0;
    for (int c = 0; c < chances; ++c) goals += (threshold >= draw(r.dieProduct)) ? 1 : 0;
    return goals;
}

template <class Draw>
KB_INLINE bool penaltyScores(Draw& draw, const MatchRules& r, int k) {
    if (r.penaltyMissPercent > 0 && draw(100) <= r.penaltyMissPercent) return false;
    if (k < 1) return true;
    return k < draw(r.penaltyDie);
}

template <class Draw>
KB_INLINE int penaltyGoals(Draw& draw, const MatchRules& r, int kicks, int k) {
    int goals = 0;
    for (int c = 0; c < kicks; ++c) goals += penaltyScores(draw, r, k) ? 1 : 0;
    return goals;
}

template <class Draw>
KB_INLINE int countPenalties(Draw& draw, const MatchRules& r, int hardness) {
    int n = 0;
    for (int t = 0; t < hardness; ++t) n += (draw(100) <= r.penaltyPercent) ? 1 : 0;
    return n;
}

// Regular time: share(x) = x; extra time: (x + 2) div 3. Divisions
// truncate toward zero.
KB_INLINE int share(int x, bool extraTime) { return extraTime ? (x + 2) / 3 : x; }

KB_INLINE int16 chanceCount(const RowSet& a, const RowSet& b, bool extraTime) {
    int c = share(a[kRowS] - b[kRowV] - b[kRowA] / 2, extraTime);
    if (c < 0) c = 0;
    if (a[kRowM] > b[kRowM]) c += share((a[kRowM] - b[kRowM] + 1) / 2, extraTime);
    if (a[kRowV] > b[kRowS]) c += share((a[kRowV] - b[kRowS] + 2) / 4, extraTime);
    return static_cast<int16>(c);
}

}  // namespace kb::sim_detail
