// UN3 with independent rows.
//
// Under UN3 every player's sending-off is a test of its own, so the ten
// rows of a pairing are independent: each row is a joint law of its
// regular-time and extra-time values, built over its players (sent off or
// not, and the minute). The chance counts of regular and extra time split
// into three independent groups, each one row of either side: team 1's S
// against team 2's V (and sweeper), team 2's S against team 1's V, M
// against M. For every pair of extra-time keeper and sweeper states (with
// the regular sweeper values) each group becomes a law over its regular
// chance counts and its extra-time goal difference; the three are
// convolved, split by how extra time and the shoot-out end, and added to
// the grids of the pair of defences, whose goal laws average the regular
// goalkeeper over what remains possible given his extra-time state.
#pragma once

#include <vector>

#include "exact/contraction.h"
#include "exact/distributions.h"
#include "exact/exact.h"
#include "exact/work.h"
#include "model/model.h"

namespace kb::exact_detail {

// The joint law of one row's regular-time and extra-time values (dense:
// p[(et - etLo) * regN + (reg - regLo)]).
struct RowLaw {
    int regLo = 0, etLo = 0, regN = 1, etN = 1;
    Vec p{1.0};
    int nonzero = 1;

    // The cell of regular value regLo + g and extra-time value etLo + e.
    double& at(int g, int e) { return p[index(g, e)]; }
    double at(int g, int e) const { return p[index(g, e)]; }
    std::size_t index(int g, int e) const {
        return static_cast<std::size_t>(e) * static_cast<std::size_t>(regN) + static_cast<std::size_t>(g);
    }
};

// The rows of one side and the penalty tries it gives its opponent.
struct Un3Side {
    RowLaw row[6];
    int tries = 0;
    bool built = false;  // false: the meter stopped while the rows were built
};

// The rows of a lineup under the rules (draw table built for UN3).
Un3Side un3Rows(const Lineup& l, const Rules& rules, WorkMeter& meter);

// The units un3Pairing spends on the two sides (an estimate; both built).
double un3Units(const Rules& rules, const Un3Side& one, const Un3Side& two);

// The score grids of the pairing after regular time and when play ends
// (the rules with extra time), by goals of team 1 and team 2; mostly with
// the pairing's figures and P(a shoot-out won by team 1) from the same
// computation (figured).
struct Un3ScoreGrids {
    Grid regular, final;
    bool figured = false;
    PairingFigures figures;
    double shootoutWin = 0;
};

// False when the meter stopped.
bool un3Scores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Un3ScoreGrids& out);

// The pairing's figures; meaningless when the meter stopped.
PairingFigures un3Pairing(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter);

}  // namespace kb::exact_detail
