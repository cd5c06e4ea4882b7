// Lineup arithmetic: clearing, row values, players from row values, the draw
// table, chance counts and the balance check.
#include <gtest/gtest.h>

#include <vector>

#include "sim/helpers.h"
#include "sim/sim.h"

namespace kb {
namespace {

using test::cleared;
using test::fieldRow;
using test::rows;
using test::setFieldRow;

TEST(ClearLineup, EmptiesEverythingButTheDrawTable) {
    Lineup l;
    l.goalkeeper = 9;
    l.sweeper = -1;
    l.hardness = rows(1, 2, 3, 4, 5);
    l.extraPoints = rows(1, 1, 1, 1, 1);
    l.rowValues = rows(10, 20, 30, 40, 50);
    setFieldRow(l, 4, {5, 6, 7});
    l.drawTable[0] = {3, 5, 0};
    l.drawCount = 1;
    clearLineup(l);
    EXPECT_EQ(l.goalkeeper, 0);
    EXPECT_EQ(l.sweeper, 0);
    EXPECT_EQ(l.hardness, RowSet{});
    EXPECT_EQ(l.extraPoints, RowSet{});
    EXPECT_EQ(l.rowValues, RowSet{});
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(fieldRow(l, r), std::vector<int>(6, -1));
    EXPECT_FALSE(l.active());
    EXPECT_EQ(l.drawCount, 1);
    EXPECT_EQ(l.drawTable[0], (DrawEntry{3, 5, 0}));
}

TEST(RecomputeRowValues, SumsHardnessExtraPointsAndPlayers) {
    Lineup l = cleared();
    l.hardness = rows(1, 2, 3, 0, 4);
    l.extraPoints = rows(5, 0, 1, 2, 0);
    l.goalkeeper = 12;
    l.sweeper = 8;
    setFieldRow(l, 3, {7, 7, 6, 6});
    setFieldRow(l, 4, {9, 9, 9});
    setFieldRow(l, 5, {10, 11});
    l.player(5, 4) = 50;  // behind the first empty place: not counted
    recomputeRowValues(l);
    EXPECT_EQ(l.rowValues, rows(18, 10, 30, 29, 25));
}

TEST(RecomputeRowValues, NegativeKeeperAddsNothing) {
    Lineup l = cleared();
    l.hardness = rows(3, 0, 0, 0, 0);
    l.goalkeeper = -1;
    recomputeRowValues(l);
    EXPECT_EQ(l.rowValues[1], 3);
}

TEST(RecomputeRowValues, NoSweeperEmptiesHisRow) {
    Lineup l = cleared();
    l.hardness = rows(1, 5, 2, 0, 0);
    l.extraPoints = rows(0, 3, 1, 0, 0);
    l.sweeper = -1;
    recomputeRowValues(l);
    EXPECT_EQ(l.hardness[2], 0);
    EXPECT_EQ(l.extraPoints[2], 0);
    EXPECT_EQ(l.hardness.total, 3);
    EXPECT_EQ(l.extraPoints.total, 1);
    EXPECT_EQ(l.rowValues, rows(1, 0, 3, 0, 0));

    // A sweeper of exactly 0 adds nothing and empties nothing.
    Lineup z = cleared();
    z.hardness = rows(0, 5, 0, 0, 0);
    recomputeRowValues(z);
    EXPECT_EQ(z.hardness[2], 5);
    EXPECT_EQ(z.rowValues[2], 5);
}

TEST(DistributeRowValues, PlayersFromRests) {
    struct Case {
        RowSet values;
        std::vector<int> v, m, s;
    };
    const Case cases[] = {
        // Rests V 30, M 25, S 12.
        {rows(20, 10, 30, 25, 12), {8, 8, 7, 7}, {9, 8, 8}, {6, 6}},
        // All rests 0: three players of 0 in each row.
        {rows(0, 0, 0, 0, 0), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // Ties go to the earliest row; a lowered claim passes the next
        // player on: V 5, M 5, S 5 -> V, M, S.
        {rows(0, 0, 5, 5, 5), {2, 2, 1}, {2, 2, 1}, {2, 2, 1}},
        // One dominant row keeps its lead after two cuts: 5 players.
        {rows(0, 0, 50, 10, 0), {10, 10, 10, 10, 10}, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        Lineup l = cleared();
        l.rowValues = c.values;
        distributeRowValues(l);
        EXPECT_EQ(l.goalkeeper, c.values[1]);
        EXPECT_EQ(l.sweeper, c.values[2]);
        auto padded = [](std::vector<int> x) {
            x.resize(6, -1);
            return x;
        };
        EXPECT_EQ(fieldRow(l, 3), padded(c.v));
        EXPECT_EQ(fieldRow(l, 4), padded(c.m));
        EXPECT_EQ(fieldRow(l, 5), padded(c.s));
        EXPECT_EQ(l.rowValues, c.values);
    }
}

TEST(DistributeRowValues, RowBelowItsFiguresIsZeroed) {
    Lineup l = cleared();
    l.hardness = rows(2, 0, 1, 7, 0);
    l.extraPoints = rows(1, 0, 0, 5, 0);
    l.rowValues = rows(10, 4, 20, 10, 15);  // row M: 10 < 7 + 5
    distributeRowValues(l);
    EXPECT_EQ(l.rowValues[4], 0);
    EXPECT_EQ(l.hardness[4], 0);
    EXPECT_EQ(l.extraPoints[4], 0);
    EXPECT_EQ(l.rowValues.total, 59 - 10);
    EXPECT_EQ(l.hardness.total, 10 - 7);
    EXPECT_EQ(l.extraPoints.total, 6 - 5);
    EXPECT_EQ(l.goalkeeper, 7);
    EXPECT_EQ(l.sweeper, 4);
    // The invariant holds again: each row is figures plus players.
    Lineup check = l;
    recomputeRowValues(check);
    EXPECT_EQ(check.rowValues, l.rowValues);
}

// The used entries of a table as (row, value) pairs, row 0 for an empty one.
std::vector<std::pair<int, int>> entries(const Lineup& l) {
    std::vector<std::pair<int, int>> out;
    for (int k = 1; k <= l.drawCount; ++k) out.push_back({l.entry(k).row, l.entry(k).value});
    return out;
}

TEST(BuildDrawTable, EmptyLineup) {
    Lineup l = cleared();
    buildDrawTable(l, true);  // the sweeper of value 0 is entered once
    EXPECT_EQ(entries(l), (std::vector<std::pair<int, int>>{{2, 0}}));
    buildDrawTable(l, false);
    EXPECT_EQ(l.drawCount, 0);
    for (const DrawEntry& e : l.drawTable) EXPECT_EQ(e, DrawEntry{});
}

TEST(BuildDrawTable, ObfDoublesPlayersOfHardRows) {
    Lineup l = cleared();
    l.goalkeeper = 9;
    l.sweeper = 4;
    l.hardness = rows(1, 0, 2, 0, 3);
    setFieldRow(l, 3, {5, 0});
    setFieldRow(l, 4, {6});
    setFieldRow(l, 5, {7});
    buildDrawTable(l, true);
    EXPECT_EQ(entries(l), (std::vector<std::pair<int, int>>{
                              {1, 9}, {0, 0}, {2, 4}, {3, 5}, {0, 0}, {3, 0}, {0, 0}, {4, 6}, {5, 7}, {0, 0}}));
    for (const DrawEntry& e : l.drawTable) EXPECT_EQ(e.count, 0);

    // The goalkeeper of a row without hardness is left out; no sweeper (-1)
    // likewise.
    l.hardness = rows(0, 0, 0, 0, 0);
    l.sweeper = -1;
    buildDrawTable(l, true);
    EXPECT_EQ(entries(l), (std::vector<std::pair<int, int>>{{3, 5}, {3, 0}, {4, 6}, {5, 7}}));
}

TEST(BuildDrawTable, Un3EntersPlayersAboveZeroOnce) {
    Lineup l = cleared();
    l.goalkeeper = 9;
    l.sweeper = 0;
    l.hardness = rows(1, 2, 2, 0, 3);
    setFieldRow(l, 3, {5, 0, 4});  // the 0 is skipped, the scan goes on
    setFieldRow(l, 4, {6});
    setFieldRow(l, 5, {});
    buildDrawTable(l, false);
    EXPECT_EQ(entries(l), (std::vector<std::pair<int, int>>{{1, 9}, {3, 5}, {3, 4}, {4, 6}}));

    l.hardness[1] = 0;  // goalkeeper only with hardness in his row
    l.goalkeeper = 9;
    buildDrawTable(l, false);
    EXPECT_EQ(l.drawCount, 3);
}

TEST(BuildDrawTable, ElevenHardPlayersFillExactly22) {
    Lineup l = cleared();
    l.goalkeeper = 10;
    l.sweeper = 5;
    l.hardness = rows(1, 1, 1, 1, 1);
    setFieldRow(l, 3, {1, 2, 3});
    setFieldRow(l, 4, {4, 5, 6});
    setFieldRow(l, 5, {7, 8, 9});
    buildDrawTable(l, true);
    EXPECT_EQ(l.drawCount, 22);
    EXPECT_EQ(l.entry(21), (DrawEntry{5, 9, 0}));
    EXPECT_EQ(l.entry(22), (DrawEntry{0, 0, 0}));
}

// A hand-edited lineup with too many players must not run past the table:
// filling stops at the first player who does not fit, and a doubled player
// is never split across the end.
TEST(BuildDrawTable, OverfullLineupStopsAtTheEnd) {
    // Keeper 2 + sweeper 2 + V 12 = 16; M fits 3 doubled players (22).
    Lineup full = cleared();
    full.goalkeeper = 1;
    full.sweeper = 1;
    full.hardness = rows(1, 1, 1, 1, 1);
    for (int r = 3; r <= 5; ++r) setFieldRow(full, r, {r, r, r, r, r, r});
    buildDrawTable(full, true);
    EXPECT_EQ(full.drawCount, 22);
    EXPECT_EQ(full.entry(21), (DrawEntry{4, 4, 0}));
    EXPECT_EQ(full.entry(22).row, 0);

    // Sweeper single (1) + V 12 + M 4 doubled (8) = 21: the fifth midfielder
    // would need 22 and 23, so he and all after him are left out.
    Lineup odd = cleared();
    odd.goalkeeper = 1;
    odd.sweeper = 1;
    odd.hardness = rows(0, 0, 1, 1, 0);
    for (int r = 3; r <= 5; ++r) setFieldRow(odd, r, {r, r, r, r, r, r});
    buildDrawTable(odd, true);
    EXPECT_EQ(odd.drawCount, 21);
    EXPECT_EQ(odd.entry(20), (DrawEntry{4, 4, 0}));
    EXPECT_EQ(odd.entry(21).row, 0);
    EXPECT_EQ(odd.entry(22), DrawEntry{});

    // Under UN3 even 20 players fit.
    buildDrawTable(full, false);
    EXPECT_EQ(full.drawCount, 20);
}

TEST(ChanceCount, RegularAndExtraTime) {
    struct Case {
        RowSet a, b;
        int regular, extra;
    };
    const Case cases[] = {
        // 2 + 3 + 1 in regular time, 1 + 1 + 1 in extra time.
        {rows(0, 0, 20, 30, 25), rows(0, 10, 18, 24, 15), 6, 3},
        // Attack term -7 counts 0; an odd sweeper of 7 counts 3.
        {rows(0, 0, 0, 0, 10), rows(0, 7, 14, 0, 0), 0, 0},
        {rows(0, 0, 0, 0, 20), rows(0, 7, 14, 0, 0), 3, 1},
        // Midfield lead rounded up; defence lead (x + 2) div 4.
        {rows(0, 0, 11, 25, 0), rows(0, 0, 50, 24, 10), 1, 1},
        {rows(0, 0, 11, 25, 0), rows(0, 0, 50, 24, 9), 1 + 1, 1 + 1},
        // The goalkeeper row is not used.
        {rows(99, 0, 0, 0, 30), rows(99, 0, 10, 0, 0), 20, 7},
        // Equal rows bring no midfield or defence term.
        {rows(0, 0, 10, 10, 10), rows(0, 0, 10, 10, 10), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chanceCount(c.a, c.b, false), c.regular);
        EXPECT_EQ(chanceCount(c.a, c.b, true), c.extra);
    }
}

TEST(IsUnbalanced, MoreThanThreeTimesAnotherRow) {
    struct Case {
        int v, m, s;
        bool unbalanced;
    };
    const Case cases[] = {
        {10, 30, 10, false}, {10, 31, 10, true}, {0, 1, 0, true},  {0, 0, 0, false},
        {31, 10, 10, true},  {10, 10, 31, true}, {20, 10, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUnbalanced(rows(0, 0, c.v, c.m, c.s)), c.unbalanced) << c.v << " " << c.m << " " << c.s;
}

}  // namespace
}  // namespace kb
