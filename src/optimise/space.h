// The lineups an optimisation may choose from: the squad's players (the
// lineup's own or a squad file's, and a bench) assigned to the sweeper
// place and the rows V, M and S within the editor's limits, a goalkeeper
// among the keepers, and, where asked, the rows' hardness; the hardness
// alone with the lineup's players; or, as what-if modes, row values formed
// into players as the lineup editor forms them (all five rows, or V, M and
// S with the goalkeeper and sweeper rows kept). Bounds per row, the
// balance rule and the editor's 0..99 per figure hold for every candidate.
//
// Candidates come in one fixed order: by their row values T, A, V, M, S,
// smallest first (for player assignments, then by the players). The same
// order breaks ties in the search.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/model.h"
#include "model/words.h"
#include "optimise/squad.h"

namespace kb {

enum class VaryMode { Rows, Vms, Players, Hardness };
inline constexpr Word<VaryMode> kVaryWords[] = {{"players", VaryMode::Players},
                                                {"hardness", VaryMode::Hardness},
                                                {"rows", VaryMode::Rows},
                                                {"vms", VaryMode::Vms}};

// Row values T, A, V, M, S (index 0..4).
using RowPoint = std::array<int, 5>;

// What the caller asks for. Rows out of range of a bound are left out;
// total < 0 keeps the lineup's own total (rows and vms).
struct SpaceRequest {
    VaryMode mode = VaryMode::Players;
    int total = -1;
    RowPoint low = {0, 0, 0, 0, 0};
    RowPoint high = {99, 99, 99, 99, 99};
    bool balanced = false;
    std::vector<int> bench;  // further player values (players mode)
    // Players mode: a squad that replaces the lineup's own players, and
    // the keepers to choose from (none: the lineup's own goalkeeper).
    bool squadGiven = false;
    std::vector<int> squad;
    std::vector<int> keepers;
    // Players mode with varyHardness, and hardness mode: each row's
    // hardness within hardnessLow..hardnessHigh, their sum hardnessTotal
    // (-1: any).
    bool varyHardness = false;
    int hardnessLow = 0, hardnessHigh = 5;
    int hardnessTotal = -1;
};

// The space with its effective bounds. In rows and vms mode a row value
// never lies below the row's hardness plus extra points (below it the
// editor would drop them and the total would change) and never above 99;
// rows that are not varied are pinned to the lineup's values.
struct SearchSpace {
    Lineup base;
    VaryMode mode = VaryMode::Rows;
    int total = 0;  // rows and vms: the fixed sum of the five row values
    RowPoint low{};
    RowPoint high{};
    bool balanced = false;
    std::vector<int> pool;  // players mode: sweeper, field players, bench
    Squad squad;            // players and hardness modes
};

SearchSpace makeSearchSpace(const Lineup& base, const SpaceRequest& request);

RowPoint rowPointOf(const Lineup& lineup);
bool isBalanced(const RowPoint& p);
// Rows and vms: the point's sum, bounds and balance.
bool feasibleRowPoint(const SearchSpace& space, const RowPoint& p);
// The lineup of a row point: the base with these row values entered and
// the players formed by distributeRowValues. The point need not be
// feasible (the search also forms the upper corners of boxes).
Lineup lineupAtRowPoint(const Lineup& base, const RowPoint& p);
// The candidate of a row point: lineupAtRowPoint, and in vms mode the
// base's goalkeeper and sweeper (a lineup without sweeper stays so). The
// search forms the upper corners of boxes the same way.
Lineup candidateAtRowPoint(const SearchSpace& space, const RowPoint& p);

// A box of row values, both ends included.
struct RowBox {
    RowPoint low{};
    RowPoint high{};
};
// The box narrowed by the fixed total (each end as far as the other rows
// allow); false when no point of the sum lies in it.
bool tightenBox(RowBox& box, int total);
// Feasible points of a box (sum, balance; the box within the space's
// bounds), counted without enumerating them, and enumerated in order.
std::int64_t countRowPoints(const SearchSpace& space, const RowBox& box);
void forEachRowPoint(const SearchSpace& space, const RowBox& box, const std::function<void(const RowPoint&)>& fn);
RowBox wholeBox(const SearchSpace& space);

// Players mode: every distinct feasible lineup, in order. The goalkeeper,
// hardness and extra points are the base's; players stand in each row in
// falling order of value.
std::vector<Lineup> playerCandidates(const SearchSpace& space);

// Every candidate of the space, unsorted for players and hardness (as
// found, without holding them), in order for row values.
void forEachCandidate(const SearchSpace& space, const std::function<void(const Lineup&)>& fn);
// Players mode: a few lineups spread over the structures with the best
// players in the first places, to start a climb from.
std::vector<Lineup> spreadPlayerLineups(const SearchSpace& space);

// Players mode: the candidates one move away from a candidate (one player
// moved to another place, the bench included, or two players of different
// value exchanged), in order.
std::vector<Lineup> playerNeighbours(const SearchSpace& space, const Lineup& lineup);
// The lineup as a candidate of the space (its rows in falling order);
// false when it is not one.
bool asPlayerCandidate(const SearchSpace& space, const Lineup& lineup, Lineup& out);

// The order key of a candidate: row values T..S, then sweeper and the
// field players. Smaller keys win ties.
// The goalkeeper and the hardness follow (both can differ where the row
// values do not).
using CandidateKey = std::array<int16, 5 + 1 + 18 + 1 + 5>;
CandidateKey candidateKey(const Lineup& lineup);

// How many candidates the space holds; where the row bounds or the balance
// rule thin out a large squad, at most so many (exact false).
std::int64_t countCandidates(const SearchSpace& space, bool* exact = nullptr);

// Rows and vms: the numbers of players in rows V, M and S that the
// candidates of a box have (as distributeRowValues forms them), and the
// lineup with the given row values whose rows hold that many players
// (their shares as equal as possible, the larger first; in vms mode the
// base's goalkeeper and sweeper).
using RowCounts = std::array<int, 3>;
std::vector<RowCounts> rowCountsIn(const SearchSpace& space, const RowBox& box);
RowCounts rowCountsAt(const SearchSpace& space, const RowPoint& p);
Lineup lineupWithCounts(const SearchSpace& space, const RowPoint& p, const RowCounts& counts);

// Does the lineup obey the editor's limits (every figure 0..99 or an empty
// place, at most 11 players, at most six in a row, rows filled from the
// first place) and the space's bounds and balance rule?
bool withinSpace(const SearchSpace& space, const Lineup& lineup);

}  // namespace kb
