// UN3: the three groups of a pairing and the states of both defences, shared
// by the outcome and the score grids (see un3.h).
//
// A group is one row of either side against one of the other's: team 1's S
// against team 2's V (with team 2's sweeper), team 2's S against team 1's V,
// M against M. Each becomes a law over the regular chance counts (c1, c2)
// and the extra-time chance counts (x1, x2) it gives; the attacks once per
// state of the defending sweeper. The keeper states are the extra-time
// values of a goalkeeper, each with the law of his regular value given it.
#pragma once

#include <vector>

#include "exact/distributions.h"
#include "exact/un3.h"
#include "exact/work.h"

namespace kb::exact_detail {

// One point of a group: regular chances c1, c2 and extra-time chances x1, x2.
struct GroupPoint {
    int c1, c2, x1, x2;
    double p;
};

using GroupLaw = std::vector<GroupPoint>;

// The largest value of a field over a group's points (0 for none).
int maxOf(const GroupLaw& g, int GroupPoint::*field);

struct KeeperState {
    int et;
    double p;
    Dist regular;  // the regular-time keeper given `et`
};

struct SweeperState {
    int reg, et;
    double p;
};

struct Un3Groups {
    std::vector<KeeperState> keepers1, keepers2;
    std::vector<SweeperState> sweepers1, sweepers2;
    GroupLaw mid;
    std::vector<GroupLaw> attack1;  // team 1's attack, per sweeper state of team 2
    std::vector<GroupLaw> attack2;  // team 2's attack, per sweeper state of team 1

    // The most extra-time chances a field can take over the three groups
    // (one attack of each side and the midfield).
    int mostExtraChances(int GroupPoint::*field) const;
};

// The groups and states of the pairing; false when the meter stopped.
bool un3Groups(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Un3Groups& out);

// Binomial rows 0..n of one chance probability.
std::vector<Vec> binomialRows(int n, double p);

// The score grids from the factors of the two sides (un3_scores.cpp): false
// when the meter stopped or when a group gives both sides chances at once
// (which no sweeper of a row value of at least -1 allows).
bool un3SidedScores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter,
                    Un3ScoreGrids& out);

// The score grids from the joint laws of the extra-time goals carried in
// lanes of every cell of the joint chance counts (any groups); false when
// the meter stopped.
bool un3LaneScores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Grid& regular,
                   Grid& final);

}  // namespace kb::exact_detail
