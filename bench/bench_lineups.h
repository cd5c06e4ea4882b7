// The lineups the benchmarks play: a realistic set with hardness and extra
// points in several rows, a sweeper in most, five to nine field players.
#pragma once

#include <vector>

#include "model/model.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb::bench {

using support::build;
using support::Figures;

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
