// Pairing records: clearing and the column totals.
#include <gtest/gtest.h>

#include "sim/sim.h"

namespace kb {
namespace {

// Chances and goals are fixed and non-zero, so a test notices when they are wrongly kept by
// clearing or carried into a column total.
PairingStats record(int games, int w, int d, int l) {
    PairingStats s;
    s.games = games;
    s.team1Wins = w;
    s.draws = d;
    s.team2Wins = l;
    s.chances1 = 4;
    s.chances2 = 5;
    s.goals1 = 100;
    s.goals2 = 200;
    return s;
}

// Sets the total along with the single row value, so that the two agree without a call to
// distribute or sum the rows.
void activate(Lineup& l) {
    l.rowValues[3] = 10;
    l.rowValues.total = 10;
}

TEST(PairingStats, ClearingRecordsAndLineups) {
    PairingStats s = record(3, 1, 1, 1);
    clearPairing(s);
    EXPECT_EQ(s, PairingStats{});  // chances too

    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) stats(i, j) = record(i, i, 0, 0);
    activate(lineup(4));
    // A value other than the 0 expected after clearing, so the check below cannot pass by itself.
    lineup(4).sweeper = -1;
    clearAllLineupsAndStats();
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(stats(i, j), PairingStats{});
    for (int k = 1; k <= 8; ++k) {
        EXPECT_FALSE(lineup(k).active());
        EXPECT_EQ(lineup(k).sweeper, 0);
    }
}

TEST(PairingStats, SumColumnsCountsActivePairingsOnly) {
    clearAllLineupsAndStats();
    activate(team1(1));
    activate(team1(3));  // b (2) stays empty
    activate(team2(1));  // y (2) stays empty
    activate(team2(3));
    // The last argument comes to 3 * i, so wins, draws and defeats add up to the games: for i = 3,
    // j = 1 they are 12 + 10 + 9 = 31.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) stats(i, j) = record(10 * i + j, 4 * i, 3 * i + j, 10 * i + j - 7 * i - j);
    // Marker values show whether a column was rewritten or left alone.
    for (int j = 1; j <= 3; ++j) columnTotal(j) = record(99, 99, 99, 99);

    sumColumns(1, 1);
    const PairingStats& t = columnTotal(1);
    // Pairings (1, 1) and (3, 1) give 11 + 31 = 42 games; counting the empty team's record (2, 1)
    // as well would give 63.
    EXPECT_EQ(t.games, stats(1, 1).games + stats(3, 1).games);
    EXPECT_EQ(t.team1Wins, stats(1, 1).team1Wins + stats(3, 1).team1Wins);
    EXPECT_EQ(t.draws, stats(1, 1).draws + stats(3, 1).draws);
    EXPECT_EQ(t.team2Wins, stats(1, 1).team2Wins + stats(3, 1).team2Wins);
    EXPECT_EQ(t.games, t.team1Wins + t.draws + t.team2Wins);
    // The added records hold 4 chances and 100 goals each, yet the total keeps 0: only games and
    // results are summed.
    EXPECT_EQ(t.chances1, 0);
    EXPECT_EQ(t.goals1, 0);
    EXPECT_EQ(columnTotal(2), record(99, 99, 99, 99));  // not in the range

    sumColumns(2, 3);
    // A column in the range whose team is empty is still rewritten, its markers replaced by zeros.
    EXPECT_EQ(columnTotal(2), PairingStats{});  // y is empty
    EXPECT_EQ(columnTotal(3).games, stats(1, 3).games + stats(3, 3).games);

    columnTotal(1) = record(99, 99, 99, 99);
    sumColumns(2, 1);  // last < first: nothing
    EXPECT_EQ(columnTotal(1), record(99, 99, 99, 99));
    clearAllLineupsAndStats();
    // The totals are global and column 1 held markers until the last check, so they are emptied
    // for later tests.
    for (int j = 1; j <= 3; ++j) clearPairing(columnTotal(j));
}

}  // namespace
}  // namespace kb
