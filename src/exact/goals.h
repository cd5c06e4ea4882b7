// Goals against one defence, and what follows a level regular time.
#pragma once

#include <vector>

#include "exact/distributions.h"
#include "exact/work.h"
#include "model/model.h"

namespace kb::exact_detail {

// A defending side as its opponent's goals see it: the goalkeeper's
// distribution, one sweeper value, the penalty tries it concedes.
struct Defence {
    Dist keeper;
    int sweeper = 0;
    int tries = 0;
    double meanShot = 0;     // goal chance of one chance
    double meanPenalty = 0;  // expected penalty goals
    int needed = 0;          // the most chances asked for
    std::vector<Vec> pmf;    // pmf[c][x]: x goals from c chances and the penalties

    // The means, from keeper, sweeper and tries.
    void prepare(const Rules& r);
    // The goal distributions for 0..needed chances, averaged over the
    // keeper; false when the meter stopped on the way.
    bool build(const Rules& r, WorkMeter& meter);
};

// The level-score continuation of a pair of components: after a level
// regular time, the chances of team 1 winning, of a draw, of team 2 winning,
// and of extra time ending level (1 without extra time).
struct Level {
    double win = 0, draw = 1, loss = 0;
    double tied = 1;
};

// The shoot-out between the extra-time keepers k1 (team 1's) and k2.
Level shootoutOutcome(const Rules& r, int k1, int k2);

// After a level regular time: extra time (while on) and the shoot-out
// (while on) between the two extra-time sets.
Level levelOutcome(const Rules& r, const RowSet& e1, const RowSet& e2);

}  // namespace kb::exact_detail
