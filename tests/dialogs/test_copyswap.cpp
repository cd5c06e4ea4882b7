/*
 * Checks copying and swapping of lineups chosen by two keys, a to e for team 1 and x to z for team
 * 2. CopyOrSwapLineups(true) copies the first onto the second, false exchanges them; the lineups
 * written to lose their games and their panels are redrawn. The set-up gives every pairing games
 * and every lineup different contents, so both a missing reset and one too many can be seen.
 */
#include "dialog_fixture.h"
#include "dialogs/dialogs.h"

namespace kb::testing {
namespace {

class CopySwapTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The index k goes into the goalkeeper value, so no two lineups are equal and the totals
        // in the panels tell them apart: 89 for a (k = 1), 96 for z (k = 8).
        for (int k = 1; k <= 8; ++k) lineup(k) = sampleLineup(static_cast<int16>(k));
        fillStats();
        DrawMainScreen();
    }
};

TEST_F(CopySwapTest, CopyOntoTeam1LineupResetsOnlyItsPairings) {
    // Emptied and redrawn first, so the total of 89 checked below can only have come from the
    // copy.
    clearLineup(team1(3));
    DrawMainScreen();
    ASSERT_EQ(trimRight(platform::rowText(12).substr(0, 18)), "c)");
    const Lineup a = team1(1);
    keys.keys("ac");
    CopyOrSwapLineups(true);
    EXPECT_EQ(team1(3), a);
    EXPECT_EQ(team1(1), a);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(cleared(i, j), i == 3) << i << "," << j;
    // The panel of c shows its new contents.
    EXPECT_EQ(platform::rowText(12).substr(0, 7), "c) ( 89");
    EXPECT_EQ(trimRight(platform::rowText(23)), "  Kopiere a auf  (a..e, x..z) ?");
}

// The source keeps its games: column 1 of lineup x is reset only where it meets b.
TEST_F(CopySwapTest, CopyAcrossTeams) {
    const Lineup x = team2(1);
    keys.keys("xb");
    CopyOrSwapLineups(true);
    EXPECT_EQ(team1(2), x);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(cleared(i, j), i == 2) << i << "," << j;
}

// Both lineups change, so row 1 and column 3 are reset: 3 + 5 - 1 = 7 pairings, as (1, 3) belongs
// to both.
TEST_F(CopySwapTest, SwapExchangesAndResetsBoth) {
    const Lineup a = team1(1), z = team2(3);
    keys.keys("az");
    CopyOrSwapLineups(false);
    EXPECT_EQ(team1(1), z);
    EXPECT_EQ(team2(3), a);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(cleared(i, j), i == 1 || j == 3) << i << "," << j;
    EXPECT_EQ(platform::rowText(6).substr(0, 7), "a) ( 96");
    EXPECT_EQ(platform::rowText(3).substr(62, 7), "z) ( 89");
}

TEST_F(CopySwapTest, UpperCaseKeysAcceptedAndShownAsTyped) {
    const Lineup a = team1(1);
    keys.keys("AE");
    CopyOrSwapLineups(false);
    EXPECT_EQ(team1(5), a);
    EXPECT_EQ(trimRight(platform::rowText(23)), "  Tausche A mit  (a..e, x..z) ?");
}

TEST_F(CopySwapTest, SameLineupStillResets) {
    for (bool copy : {true, false}) {
        // Filled again for each pass, because the first one has already cleared the pairings of b.
        fillStats();
        const Lineup b = team1(2);
        keys.keys("bb");
        CopyOrSwapLineups(copy);
        EXPECT_EQ(team1(2), b);
        for (int j = 1; j <= 3; ++j) EXPECT_TRUE(cleared(2, j)) << copy << j;
        EXPECT_FALSE(cleared(1, 1));
    }
}

TEST_F(CopySwapTest, InvalidKeyEndsWithoutChange) {
    // The first five scripts fail at the first key, the others at the second. f and w lie directly
    // beside the valid ranges.
    const char* const scripts[] = {"f", "w", "5", "\x1b", "\r", "af", "a0", "a\x1b", "a\r", "xw"};
    Lineup before[8];
    for (int k = 1; k <= 8; ++k) before[k - 1] = lineup(k);
    for (const char* s : scripts) {
        for (bool copy : {true, false}) {
            keys.keys(s);
            // If a wrong first key were followed by a second question, that question would take
            // this key. Reading it back below also empties the queue for the next round.
            keys.keys("!");  // must still be waiting afterwards
            CopyOrSwapLineups(copy);
            ASSERT_TRUE(platform::keyWaiting()) << s;
            EXPECT_EQ(platform::readKey(), '!') << s;
            for (int k = 1; k <= 8; ++k) EXPECT_EQ(lineup(k), before[k - 1]) << s << " " << k;
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 3; ++j) EXPECT_FALSE(cleared(i, j)) << s;
        }
    }
    // The first prompt as shown.
    keys.keys("q");
    CopyOrSwapLineups(true);
    EXPECT_EQ(trimRight(platform::rowText(23)), "  Aufstellung kopieren: Welche Aufstellung (a..e, x..z) ?");
}

TEST_F(CopySwapTest, SimulatesWhileWaiting) {
    platform::setIdleWork(countingIdle);
    keys.idle(2);
    keys.keys("a");
    keys.idle(3);
    keys.keys("b");
    CopyOrSwapLineups(true);
    // Two empty polls before the first key and three before the second: both waits run the idle
    // work.
    EXPECT_EQ(g_idleSteps, 5);
}

}  // namespace
}  // namespace kb::testing
