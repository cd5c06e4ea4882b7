// The squad a lineup is picked from: the outfield players (the lineup's own
// sweeper and field players, or a squad file's), a bench of further
// values, the goalkeepers to choose from, and the hardness figures a
// search may try. A lineup of the squad is one goalkeeper, the sweeper
// place (or none), the rows V, M and S (at most six a row) and the bench,
// at most eleven on the field.
//
// The search over a squad is a branch and bound over assignments. A node
// fixes the hardness figures, the goalkeeper, the number of players of each
// place (the structure: sweeper, V, M, S) and the places of the best
// players; the others are still free. Its bound lineup gives each place the
// players already put there and, for its free places, the best players
// still free: every lineup of the node has, place by place, players no
// better than those (matched from the best down) and no more of them. With
// the same hardness, such a lineup is never worse under either rule:
// sending-offs fall on the same draw-table entries (or, for a player the
// bound lineup has more, on entries of his own), a better player sent off
// keeps at least as much of the row, and every chance count and goal test
// of the match moves the candidate's way. So the bound holds wherever more
// wins and fewer defeats are worth more (W >= D >= L, or the win
// objective); where that fails no bound is used.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"

namespace kb {

// A squad file: player values 0..99, one a line or separated by commas or
// blanks; a keeper is marked with a leading T ("T14"). Lines starting with
// # are comments. The error text, or "".
struct SquadFile {
    std::vector<int> keepers;
    std::vector<int> outfield;
};
std::string ParseSquadText(const std::string& text, SquadFile& out);
// The most players a squad may have.
inline constexpr int kMaxSquad = 22;

// Places of the squad: the sweeper place, V, M, S and the bench.
inline constexpr int kPlaceA = 0, kPlaceV = 1, kPlaceM = 2, kPlaceS = 3, kPlaceBench = 4;

// The hardness figures of rows T..S.
using HardnessFigures = std::array<int, 5>;

// The number of players per place A, V, M, S.
using Structure = std::array<int, 4>;

// What an assignment search reads of the space.
struct Squad {
    Lineup base;                  // extra points and, unless varied, hardness
    std::vector<int> outfield;    // best first
    std::vector<int> keepers;     // best first; at least one
    std::vector<HardnessFigures> hardness;  // at least one
    bool sweeperOptional = false;  // the sweeper place may stay empty
    // Hardness mode: the base's players where they stand, only the
    // hardness varies.
    bool fixedPlayers = false;
};

// Every lineup of the squad once, in no particular order.
void forEachSquadLineup(const Squad& squad, const std::function<void(const Lineup&)>& fn);
// May this structure go with these hardness figures (a lineup without
// sweeper has no hardness in the sweeper row)?
bool structureFits(const Squad& squad, const Structure& s, const HardnessFigures& h);

// A set of lineups of the squad: hardness and keeper by index, the
// structure, and the places of the first `placed` outfield players.
struct SquadNode {
    std::uint16_t hardness = 0;
    std::uint8_t keeper = 0;
    Structure counts{};
    std::uint8_t placed = 0;
    std::array<std::uint8_t, kMaxSquad> place{};
};

// The structures of the squad's lineups, the largest (most players) first.
std::vector<Structure> squadStructures(const Squad& squad);
// Is this structure one of the largest (no player can be added)?
bool isLargest(const Squad& squad, const Structure& s);

// The node's places still open, per place.
Structure openPlaces(const SquadNode& n);
// No place open: the node is one lineup.
bool isComplete(const SquadNode& n);
// The node's bound lineup (see above); when complete, its lineup.
Lineup boundLineup(const Squad& squad, const SquadNode& n);
// The nodes that split n by the place of its next player, in place order
// (equal players take places in order, so each lineup is in one node).
std::vector<SquadNode> splitNode(const Squad& squad, const SquadNode& n);
// The least and the most each row of the node's lineups can hold (row
// values A, V, M, S), for pruning by the row bounds.
void rowValueRange(const Squad& squad, const SquadNode& n, std::array<int, 4>& least, std::array<int, 4>& most);

// The lineups of the squad, counted by structure without forming them
// (distinct lineups: equal players are interchangeable).
std::int64_t countSquadLineups(const Squad& squad);

// The lineup of a goalkeeper, hardness figures and the places' players.
Lineup squadLineup(const Lineup& base, int keeper, const HardnessFigures& h, int sweeper,
                   const std::array<std::vector<int>, 3>& rows);

}  // namespace kb
