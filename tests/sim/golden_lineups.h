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
