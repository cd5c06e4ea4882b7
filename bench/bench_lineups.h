// The lineups the benchmarks play: a realistic set with hardness and extra
// points in several rows, a sweeper in most, five to nine field players.
#pragma once

#include <vector>

#include "model/model.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb::bench {

using support::build;

inline void setUpLineups() {
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    for (int k = 1; k <= 8; ++k) lineup(k) = build(support::kUsualFigures[k - 1]);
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
