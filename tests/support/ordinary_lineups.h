// Ordinary lineups and pairings, drawn at random on a seed: player values
// 5 to 20, ten field players and a goalkeeper (a sweeper among them in
// about two of three lineups) in rows of one to six, hardness 0 to 5 and
// extra points 0 to 3 a row; either rule, extra time and shoot-out each on
// or off, the default dice. For the tests and the benchmarks of the exact
// computation's budget and estimate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb::support {

struct OrdinaryDraws {
    std::uint64_t state;
    int next(int n) {  // 0..n-1
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    }
    int between(int lo, int hi) { return lo + next(hi - lo + 1); }
};

inline Figures ordinaryFigures(OrdinaryDraws& d) {
    Figures f{d.between(5, 20), d.next(3) == 0 ? -1 : d.between(5, 20), {}, {}, {}, {}, {}};
    // Ten field players, the sweeper among them, in rows of one to six.
    int left = f.sweeper >= 0 ? 9 : 10;
    std::vector<int>* rows[3] = {&f.v, &f.m, &f.s};
    int sizes[3] = {1, 1, 1};
    for (left -= 3; left > 0; --left) {
        int r = d.next(3);
        while (sizes[r] == 6) r = (r + 1) % 3;
        ++sizes[r];
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < sizes[r]; ++k) rows[r]->push_back(d.between(5, 20));
    for (int r = 0; r < 5; ++r) {
        f.hardness[r] = d.between(0, 5);
        f.extra[r] = d.between(0, 3);
    }
    return f;
}

struct OrdinaryPairing {
    std::string name;  // the rules, for messages
    SimParameters params;
    Lineup one, two;   // draw tables built for the rule
};

inline OrdinaryPairing ordinaryPairing(OrdinaryDraws& d) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    OrdinaryPairing p{"", simParameters, build(ordinaryFigures(d)), build(ordinaryFigures(d))};
    p.params.obfRule = d.next(2) == 0;
    p.params.extraTime = d.next(2) == 0;
    p.params.shootout = d.next(2) == 0;
    p.name = std::string(p.params.obfRule ? "OBF" : "UN3") + (p.params.extraTime ? ", extra time" : "") +
             (p.params.shootout ? ", shoot-out" : "");
    buildDrawTable(p.one, p.params.obfRule);
    buildDrawTable(p.two, p.params.obfRule);
    return p;
}

inline std::vector<OrdinaryPairing> ordinaryPairings(int n, std::uint64_t seed) {
    OrdinaryDraws d{seed};
    std::vector<OrdinaryPairing> out;
    for (int k = 0; k < n; ++k) out.push_back(ordinaryPairing(d));
    return out;
}

}  // namespace kb::support
