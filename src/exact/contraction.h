// The joint chance counts of a pairing, kept per pair of defences, and
// their contraction with the goal laws of those defences.
//
// Both rules end here: whatever walk forms the chance counts adds, for
// every pair of defences (team 1's goalkeeper law and sweeper value, team
// 2's), the weight of each pair of counts (c1, c2) and, after a level
// regular time, that weight split by how extra time and the shoot-out end.
// Contracting a grid with the two defences' goal distributions gives the
// pairing's figures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "exact/distributions.h"
#include "exact/exact.h"
#include "exact/goals.h"
#include "exact/work.h"

namespace kb::exact_detail {

// Weights over the chance counts c1 in 0..n1-1, c2 in 0..n2-1, `lanes`
// weights a cell, side by side.
struct Grid {
    int n1 = 0, n2 = 0, lanes = 1;
    Vec v;
    // Grows to hold (c1, c2); returns the doubles added.
    std::size_t ensure(int c1, int c2);
    std::size_t index(int c1, int c2) const {
        return (static_cast<std::size_t>(c1) * static_cast<std::size_t>(n2) + static_cast<std::size_t>(c2)) *
               static_cast<std::size_t>(lanes);
    }
    double& at(int c1, int c2, int lane = 0) { return v[index(c1, c2) + static_cast<std::size_t>(lane)]; }
    double at(int c1, int c2, int lane = 0) const { return v[index(c1, c2) + static_cast<std::size_t>(lane)]; }
};

// The lanes of a pair of defences' grid: the weight of each pair of
// counts, and after a level regular time that weight times the chance of
// a win and of a draw when play ends (the rest is a loss) and, with extra
// time and a shoot-out, of extra time ending level.
enum Lane { kTotal = 0, kWin = 1, kDraw = 2, kTied = 3 };

// One pair of defences: team 1's (team 2's goals) and team 2's.
struct Accumulator {
    int defence1, defence2;
    Grid counts;
};

// What the grids of a pairing contract to: its outcome and the shares of
// games level after regular time and of games that reach a shoot-out.
struct PairingFigures {
    ExactResult outcome;
    double level = 0, shootout = 0;
};

// The lanes of a cell under the rules: 1 (the weight alone), 3 (with what
// follows a level regular time) or 4 (and extra time ending level, with
// extra time and a shoot-out).
int gridsOf(const Rules& rules);

class DefencePairs {
public:
    DefencePairs(const Rules& rules, WorkMeter& meter)
        : rules_(rules), level_(rules.extraTime || rules.shootout), tied_(rules.extraTime && rules.shootout),
          meter_(meter) {}

    // The defence of team 1 (side 0) or team 2 (side 1) with this keeper
    // law (equal keeperIds for equal laws), sweeper value and tries.
    int defence(int side, int keeperId, const Dist& keeper, int sweeper, int tries);
    // The grids of a pair of defences, grown to hold counts up to (m1, m2);
    // null when that is more memory than the meter allows.
    Accumulator* accumulator(int d1, int d2, int m1, int m2);
    // The same in two steps: the number of the pair's grids (made empty
    // when new), and those grids grown to hold counts up to (m1, m2).
    std::size_t accumulatorIndex(int d1, int d2);
    Accumulator* grow(std::size_t index, int m1, int m2);
    Grid& grid(std::size_t index) { return accs_[index].counts; }
    // Lanes of the grids made from now on other than the rules' own.
    void setLanes(int lanes) { lanes_ = lanes; }
    // The goal tables of every defence; false when the meter stopped.
    bool buildDefences();
    // Makes the goal tables of defence d reach this many chances, for a
    // caller that keeps no grids here.
    void require(int d, int chances) {
        int& needed = defences_[static_cast<std::size_t>(d)].needed;
        needed = std::max(needed, chances);
    }
    // The pairing's figures; meaningless when the meter stopped on the way.
    PairingFigures contract();

    const std::vector<Accumulator>& accumulators() const { return accs_; }
    const std::vector<Defence>& defences() const { return defences_; }

private:
    const Rules& rules_;
    bool level_, tied_;
    int lanes_ = 0;  // 0: the rules' own
    WorkMeter& meter_;
    std::vector<Defence> defences_;
    std::unordered_map<std::uint64_t, int> defenceIds_;
    std::vector<Accumulator> accs_;
    std::unordered_map<std::uint64_t, std::size_t> accIds_;
};

// What a pair of defences costs in units and doubles: building both goal
// tables for up to n1 and n2 chances and contracting an n1 x n2 grid.
double defenceUnits(double keeperValues, double needed, double tries);
double contractionUnits(double n1, double n2, double len2, int grids);

}  // namespace kb::exact_detail
