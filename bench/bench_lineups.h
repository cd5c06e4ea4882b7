// The lineups the benchmarks play: a realistic set with hardness and extra
// points in several rows, a sweeper in most, five to nine field players.
#pragma once

#include <vector>

#include "model/model.h"
#include "sim/sim.h"

namespace kb::bench {

struct Figures {
    int goalkeeper, sweeper;
    std::vector<int> v, m, s;
    int hardness[5];
    int extra[5];
};

inline Lineup build(const Figures& figures) {
    Lineup l;
    clearLineup(l);
    l.goalkeeper = static_cast<int16>(figures.goalkeeper);
    l.sweeper = static_cast<int16>(figures.sweeper);
    const std::vector<int>* field[3] = {&figures.v, &figures.m, &figures.s};
    for (int r = 3; r <= 5; ++r)
        for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
            const auto& players = *field[r - 3];
            l.player(r, slot) = static_cast<int16>(slot <= static_cast<int>(players.size()) ? players[slot - 1] : -1);
        }
    for (int r = 1; r <= 5; ++r) {
        l.hardness[r] = static_cast<int16>(figures.hardness[r - 1]);
        l.extraPoints[r] = static_cast<int16>(figures.extra[r - 1]);
        l.hardness.total = static_cast<int16>(l.hardness.total + figures.hardness[r - 1]);
        l.extraPoints.total = static_cast<int16>(l.extraPoints.total + figures.extra[r - 1]);
    }
    recomputeRowValues(l);
    return l;
}

inline void setUpLineups() {
    setSimulationDefaults();
    clearAllLineupsAndStats();
    const Figures lineupFigures[8] = {
        // Team 1, a..e.
        {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 1, 2, 1, 1}, {0, 0, 2, 0, 2}},
        {12, -1, {8, 8, 7, 7}, {9, 8, 8}, {12, 11, 10}, {0, 0, 3, 2, 1}, {0, 0, 0, 2, 0}},
        {15, 5, {7, 7, 6}, {8, 8, 8}, {13, 12, 11}, {0, 1, 1, 1, 1}, {1, 0, 0, 0, 2}},
        {11, 8, {10, 10}, {9, 9, 9}, {14, 13}, {0, 0, 4, 0, 2}, {2, 0, 0, 1, 0}},
        {13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, {1, 2, 1, 1, 1}, {0, 0, 0, 0, 0}},
        // Team 2, x..z.
        {13, 6, {8, 8, 8}, {9, 9, 9}, {12, 11, 10}, {0, 0, 2, 2, 1}, {0, 0, 0, 0, 2}},
        {12, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}, {0, 0, 3, 1, 0}, {0, 0, 1, 0, 0}},
        {12, 9, {9, 9}, {10, 10}, {13, 12, 12}, {1, 1, 2, 2, 2}, {0, 2, 0, 0, 0}},
    };
    for (int k = 1; k <= 8; ++k) lineup(k) = build(lineupFigures[k - 1]);
}

struct Rule {
    const char* name;
    bool obf;
};
inline constexpr Rule kRules[2] = {{"OBF", true}, {"UN3", false}};

// OBF with extra time and shoot-out on; UN3 with both off.
inline void setRule(const Rule& rule) {
    simParameters.obfRule = rule.obf;
    simParameters.extraTime = rule.obf;
    simParameters.shootout = rule.obf;
}

}  // namespace kb::bench
