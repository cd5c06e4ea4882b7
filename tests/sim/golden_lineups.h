// Lineups of the recorded-results tests: realistic ones and a few that
// reach the corners of the rules.
#pragma once

#include <vector>

#include "sim/sim.h"

namespace kb::test {

struct Figures {
    int goalkeeper, sweeper;
    std::vector<int> v, m, s;
    int hardness[5];
    int extra[5];
};

inline Lineup build(const Figures& f) {
    Lineup l;
    clearLineup(l);
    l.goalkeeper = static_cast<int16>(f.goalkeeper);
    l.sweeper = static_cast<int16>(f.sweeper);
    const std::vector<int>* field[3] = {&f.v, &f.m, &f.s};
    for (int r = 3; r <= 5; ++r)
        for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
            const auto& players = *field[r - 3];
            l.player(r, slot) = static_cast<int16>(slot <= static_cast<int>(players.size()) ? players[slot - 1] : -1);
        }
    for (int r = 1; r <= 5; ++r) {
        l.hardness[r] = static_cast<int16>(f.hardness[r - 1]);
        l.extraPoints[r] = static_cast<int16>(f.extra[r - 1]);
        l.hardness.total = static_cast<int16>(l.hardness.total + f.hardness[r - 1]);
        l.extraPoints.total = static_cast<int16>(l.extraPoints.total + f.extra[r - 1]);
    }
    recomputeRowValues(l);
    return l;
}

// 0..7: realistic lineups (hardness and extra points in several rows, a
// sweeper in most); 8: no sweeper and very hard (hardness 12, beyond the
// matrix's last column); 9: goalkeeper 0; 10: a strong goalkeeper that
// reaches small goalkeeper dice.
inline const Figures kFigures[] = {
    {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 1, 2, 1, 1}, {0, 0, 2, 0, 2}},
    {12, -1, {8, 8, 7, 7}, {9, 8, 8}, {12, 11, 10}, {0, 0, 3, 2, 1}, {0, 0, 0, 2, 0}},
    {15, 5, {7, 7, 6}, {8, 8, 8}, {13, 12, 11}, {0, 1, 1, 1, 1}, {1, 0, 0, 0, 2}},
    {11, 8, {10, 10}, {9, 9, 9}, {14, 13}, {0, 0, 4, 0, 2}, {2, 0, 0, 1, 0}},
    {13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, {1, 2, 1, 1, 1}, {0, 0, 0, 0, 0}},
    {13, 6, {8, 8, 8}, {9, 9, 9}, {12, 11, 10}, {0, 0, 2, 2, 1}, {0, 0, 0, 0, 2}},
    {12, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}, {0, 0, 3, 1, 0}, {0, 0, 1, 0, 0}},
    {12, 9, {9, 9}, {10, 10}, {13, 12, 12}, {1, 1, 2, 2, 2}, {0, 2, 0, 0, 0}},
    {11, -1, {9, 9, 8, 8}, {10, 9, 9}, {12, 12, 11}, {2, 0, 4, 3, 3}, {0, 0, 0, 0, 0}},
    {0, 4, {10, 10, 9}, {10, 10}, {12, 12, 11}, {1, 1, 1, 1, 1}, {0, 0, 1, 1, 0}},
    {25, 8, {8, 8, 8}, {9, 9, 9}, {11, 11}, {2, 1, 1, 0, 0}, {3, 0, 0, 0, 0}},
};

}  // namespace kb::test
