// Lineups written as figures (goalkeeper, sweeper, the field rows, hardness
// and extra points per row), for the tests and the benchmarks; and the
// one-line form of a pairing record that recorded-results tests print.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace kb::support {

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

// Eight lineups of the usual kind (hardness and extra points in several
// rows, a sweeper in most, five to nine field players): a..e of team 1,
// then x..z of team 2, as the benchmarks play them.
inline const Figures kUsualFigures[8] = {
    {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 1, 2, 1, 1}, {0, 0, 2, 0, 2}},
    {12, -1, {8, 8, 7, 7}, {9, 8, 8}, {12, 11, 10}, {0, 0, 3, 2, 1}, {0, 0, 0, 2, 0}},
    {15, 5, {7, 7, 6}, {8, 8, 8}, {13, 12, 11}, {0, 1, 1, 1, 1}, {1, 0, 0, 0, 2}},
    {11, 8, {10, 10}, {9, 9, 9}, {14, 13}, {0, 0, 4, 0, 2}, {2, 0, 0, 1, 0}},
    {13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, {1, 2, 1, 1, 1}, {0, 0, 0, 0, 0}},
    {13, 6, {8, 8, 8}, {9, 9, 9}, {12, 11, 10}, {0, 0, 2, 2, 1}, {0, 0, 0, 0, 2}},
    {12, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}, {0, 0, 3, 1, 0}, {0, 0, 1, 0, 0}},
    {12, 9, {9, 9}, {10, 10}, {13, 12, 12}, {1, 1, 2, 2, 2}, {0, 2, 0, 0, 0}},
};

// A pairing record as the initialiser of a recorded case.
inline std::string recordLine(const PairingStats& p) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "{%d, %d, %d, %d, %d, %d, %" PRId64 ", %" PRId64 "}", p.games, p.team1Wins,
                  p.draws, p.team2Wins, p.chances1, p.chances2, p.goals1, p.goals2);
    return buf;
}

}  // namespace kb::support
