// Hostile lineups and rules for the benchmarks of the exact computation's
// budget: values up to 99, hardness up to 99 in any row, dice from 1,
// red-card rates up to 10000 and matrix entries up to 32767.
#pragma once

#include <algorithm>
#include <vector>

#include "sim/sim.h"
#include "support/lineup_figures.h"
#include "support/ordinary_lineups.h"

namespace kb::bench {

// The draws of the ordinary lineups, with the top value a third of the time.
struct Hostile : support::OrdinaryDraws {
    int value(int top) { return next(3) == 0 ? top : next(top + 1); }
};

inline Lineup hostileLineup(Hostile& h) {
    support::Figures f{h.value(99), h.next(3) == 0 ? -1 : h.value(99), {}, {}, {}, {}, {}};
    int left = f.sweeper >= 0 ? 9 : 10;
    for (std::vector<int>* row : {&f.v, &f.m, &f.s}) {
        const int n = std::min(left, h.next(7));
        left -= n;
        for (int k = 0; k < n; ++k) row->push_back(h.value(99));
    }
    for (int r = 0; r < 5; ++r) {
        f.hardness[r] = h.next(2) == 0 ? 0 : h.value(99);
        f.extra[r] = h.next(2) == 0 ? 0 : h.value(99);
    }
    return support::build(f);
}

// Either rule, extra time and shoot-out on or off, hostile dice and rates,
// and in a third of the draws a hostile matrix.
inline void hostileRules(Hostile& h, SimParameters& p, DisciplineMatrix& m) {
    p.obfRule = h.next(2) == 0;
    p.extraTime = h.next(2) == 0;
    p.shootout = h.next(2) == 0;
    p.redCardRate = static_cast<int16>(h.next(4) == 0 ? 1 : h.value(10000));
    p.goalkeeperDie = static_cast<int16>(1 + h.value(60));
    p.sweeperDie = static_cast<int16>(1 + h.value(60));
    p.penaltyDie = static_cast<int16>(1 + h.value(60));
    p.penaltyPercent = static_cast<int16>(h.value(100));
    if (h.next(3) == 0)
        for (int r = 1; r <= 10; ++r)
            for (int c = 0; c <= 10; ++c) m.at(r, c) = static_cast<int16>(h.next(2) ? 32767 : h.value(400));
}

}  // namespace kb::bench
