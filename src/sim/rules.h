// The match rules that the engine, the exact computation and its cost model
// all follow, each written once: the chance rule, what a sent-off player
// keeps, the UN3 red-card threshold, where an OBF booking falls, the goal
// test's threshold, the shoot-out's keepers and what a kick certainly does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/model.h"
#include "sim/sim.h"

namespace kb {

// ---- The chance rule --------------------------------------------------------
// A side's chances against the other side's rows are three terms: its
// attack S against the other's defence V less half the other's sweeper A
// (never below 0), half its midfield's lead over the other's, rounded up,
// and a quarter of its defence V's lead over the other's attack S, rounded
// half up. In extra time each term counts a third, rounded: (x + 2) / 3.
// Divisions truncate toward zero; the attack term is clamped after its
// extra-time share, as the engine has always done.

constexpr int extraTimeShare(int x) { return (x + 2) / 3; }
constexpr int chanceShare(int x, bool extraTime) { return extraTime ? extraTimeShare(x) : x; }

// lead: the attacker's S less the defender's V; sweeper: the defender's A.
constexpr int attackChances(int lead, int sweeper, bool extraTime) {
    return std::max(0, chanceShare(lead - sweeper / 2, extraTime));
}
// lead: the side's M less the other's M.
constexpr int midfieldChances(int lead, bool extraTime) {
    return lead > 0 ? chanceShare((lead + 1) / 2, extraTime) : 0;
}
// lead: the side's V less the other's S.
constexpr int defenceChances(int lead, bool extraTime) {
    return lead > 0 ? chanceShare((lead + 2) / 4, extraTime) : 0;
}

// A sending-off happens in one of this many equally likely minutes.
inline constexpr int kMinutes = 90;

// What still counts of a player of row `row` and value `value` sent off in
// minute 1..90: field players keep value x minute / 90 rounded, halves up;
// goalkeeper and sweeper the same on half their value, doubled.
constexpr int keptValue(int row, int value, int minute) {
    return row >= kRowV ? (minute * value + 45) / 90 : 2 * ((minute * (value / 2) + 45) / 90);
}

// UN3: a player is sent off when a draw of 1..10000 is at most this,
// formed at full width.
constexpr std::int32_t redCardThreshold(int redCardRate, int hardnessTotal) {
    return static_cast<std::int32_t>(redCardRate) * hardnessTotal;
}

// The entries of a lineup's draw table in use.
inline int tableSize(const Lineup& l) { return std::clamp<int>(l.drawCount, 0, kDrawTableSize); }

// OBF: the matrix column of a side's hardness.
constexpr int bookingColumn(int hardnessTotal) { return std::clamp(hardnessTotal, 0, 10); }

// OBF: the entry (0-based) that a booking drawn on entry k falls on: the
// empty second half of a doubled player stands for him. Branch-free, as the
// draw is random.
inline int bookedEntry(const Lineup& l, int k) {
    return k - (static_cast<int>(l.drawTable[k].row < 1) & static_cast<int>(k > 0));
}

// The goal test of a chance against goalkeeper row value `keeper` and
// sweeper row value `sweeper` scores when a draw of 1..dieProduct is at most
// this (for keepers below goalkeeperDie; a keeper of it or more stops every
// chance without a draw).
constexpr int shotThreshold(const MatchRules& r, int keeper, int sweeper) {
    return (r.sweeperDie - sweeper) * (r.goalkeeperDie - keeper);
}

// The keepers a shoot-out is kicked against: with no misses and both goals
// empty, both stand at half the penalty die (else every kick would score).
constexpr void shootoutKeepers(const MatchRules& r, int& k1, int& k2) {
    if (r.penaltyMissPercent == 0 && k1 == 0 && k2 == 0) k1 = k2 = r.penaltyDie / 2;
}

// What a penalty kick against goalkeeper row value k certainly does:
// +1 it always scores, -1 it can never score, 0 it depends on the draws.
constexpr int certainKick(const MatchRules& rules, int k) {
    if (rules.penaltyMissPercent >= 100) return -1;  // the miss draw is at most 100
    if (k < 1) return rules.penaltyMissPercent > 0 ? 0 : 1;
    return k >= rules.penaltyDie ? -1 : 0;  // the penalty die never shows more than k
}

// A level sudden death between these keepers never ends: the kicks of both
// sides are certain and alike.
constexpr bool endlessSuddenDeath(const MatchRules& rules, int k1, int k2) {
    const int certain = certainKick(rules, k1);
    return certain != 0 && certain == certainKick(rules, k2);
}

}  // namespace kb
