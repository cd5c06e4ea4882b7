// Small builders for lineups and row sets in the simulation tests.
#pragma once

#include <vector>

#include "sim/sim.h"

namespace kb::test {

inline RowSet rows(int t, int a, int v, int m, int s) {
    RowSet r;
    r[1] = static_cast<int16>(t);
    r[2] = static_cast<int16>(a);
    r[3] = static_cast<int16>(v);
    r[4] = static_cast<int16>(m);
    r[5] = static_cast<int16>(s);
    r.total = static_cast<int16>(t + a + v + m + s);
    return r;
}

// Places 1.. of field row r (3..5) from values, the rest empty (-1).
inline void setFieldRow(Lineup& l, int r, const std::vector<int>& values) {
    for (int slot = 1; slot <= kSlotsPerRow; ++slot)
        l.player(r, slot) = static_cast<int16>(slot <= static_cast<int>(values.size()) ? values[slot - 1] : -1);
}

inline std::vector<int> fieldRow(const Lineup& l, int r) {
    std::vector<int> out;
    for (int slot = 1; slot <= kSlotsPerRow; ++slot) out.push_back(l.player(r, slot));
    return out;
}

inline Lineup cleared() {
    Lineup l;
    clearLineup(l);
    return l;
}

struct Players {
    int goalkeeper = 0;
    int sweeper = -1;
    std::vector<int> v, m, s;
};

// A lineup from its players and hardness (no extra points), row values
// recomputed as the editor does.
inline Lineup makeLineup(const Players& p, const RowSet& hardness) {
    Lineup l = cleared();
    l.goalkeeper = static_cast<int16>(p.goalkeeper);
    l.sweeper = static_cast<int16>(p.sweeper);
    setFieldRow(l, 3, p.v);
    setFieldRow(l, 4, p.m);
    setFieldRow(l, 5, p.s);
    l.hardness = hardness;
    recomputeRowValues(l);
    return l;
}

}  // namespace kb::test
