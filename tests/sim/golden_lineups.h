// Lineups of the recorded-results tests: realistic ones and a few that
// reach the corners of the rules.
#pragma once

#include <vector>

#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb::test {

using support::build;
using support::Figures;
using support::recordLine;

// 0..7: realistic lineups (hardness and extra points in several rows, a
// sweeper in most); 8: no sweeper and very hard (hardness 12, beyond the
// matrix's last column); 9: goalkeeper 0; 10: a strong goalkeeper that
// reaches small goalkeeper dice.
inline const Figures kFigures[] = {
    support::kUsualFigures[0], support::kUsualFigures[1], support::kUsualFigures[2], support::kUsualFigures[3],
    support::kUsualFigures[4], support::kUsualFigures[5], support::kUsualFigures[6], support::kUsualFigures[7],
    {11, -1, {9, 9, 8, 8}, {10, 9, 9}, {12, 12, 11}, {2, 0, 4, 3, 3}, {0, 0, 0, 0, 0}},
    {0, 4, {10, 10, 9}, {10, 10}, {12, 12, 11}, {1, 1, 1, 1, 1}, {0, 0, 1, 1, 0}},
    {25, 8, {8, 8, 8}, {9, 9, 9}, {11, 11}, {2, 1, 1, 0, 0}, {3, 0, 0, 0, 0}},
};

}  // namespace kb::test
