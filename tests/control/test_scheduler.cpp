/*
 * Checks how single simulation steps pick a pairing, play a batch and decide when to redraw the
 * grid. A step adds games to the active pairing with the fewest and raises batchCounter; once that
 * count reaches displaySettings.updateFrequency, grid and totals are redrawn and the count returns
 * to 0. The result is false when there is neither a pairing to play nor a counted batch still to
 * be drawn. Lineups, records, counter and cursor are global state, so tests first activate the
 * lineups they need; expected counts rest on batches of 10 games.
 */
#include <gtest/gtest.h>

#include "control/scheduler.h"
#include "control_support.h"
#include "screen/output.h"

namespace kb {
namespace {

using control_testing::makeLineup;
using control_testing::textAt;

class SchedulerTest : public control_testing::ControlTest {
protected:
    void activateAll() {
        for (int k = 1; k <= 8; ++k) makeLineup(lineup(k), 20, 5 + k);
    }
    // Pairing numbers start at 1, so {0, 0} can stand for "nothing to play" without being mistaken
    // for a real choice.
    std::pair<int, int> choice() {
        int i = 0, j = 0;
        if (!ChoosePairing(i, j)) return {0, 0};
        return {i, j};
    }
};

TEST_F(SchedulerTest, ChoosesTheActivePairingWithFewestGames) {
    EXPECT_EQ(choice(), std::make_pair(0, 0));  // nothing active

    makeLineup(team1(3), 20, 10);
    makeLineup(team2(2), 20, 10);
    EXPECT_EQ(choice(), std::make_pair(3, 2));

    activateAll();
    EXPECT_EQ(choice(), std::make_pair(1, 1));  // ties: lower numbers first
    // With 5 games (1, 1) falls behind the fourteen pairings that have none. The first of those is
    // (1, 2), and once row 1 is at 5 throughout, (2, 1).
    stats(1, 1).games = 5;
    EXPECT_EQ(choice(), std::make_pair(1, 2));
    stats(1, 2).games = 5;
    stats(1, 3).games = 5;
    EXPECT_EQ(choice(), std::make_pair(2, 1));
    // The counts fall as the numbers rise, so the tie rule cannot help: (1, 1) gets 96 and (5, 3)
    // gets 82, the fewest. Without lineup 5 and opponent 3 the fewest are the 86 of (4, 2).
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) stats(i, j).games = 100 - i * 3 - j;
    EXPECT_EQ(choice(), std::make_pair(5, 3));

    // Inactive lineups are skipped whatever their records hold.
    clearLineup(team1(5));
    clearLineup(team2(3));
    EXPECT_EQ(choice(), std::make_pair(4, 2));
    // Only the total is changed, which shows that activity depends on it and that a negative total
    // counts as inactive. The next fewest are the 89 games of (3, 2).
    team1(4).rowValues.total = -3;
    EXPECT_EQ(choice(), std::make_pair(3, 2));
}

TEST_F(SchedulerTest, TheTenMillionBound) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    makeLineup(team2(2), 20, 10);
    stats(1, 1).games = kMaxGamesPerPairing;
    // One game below the bound is still eligible; at the bound or above it a pairing is out, even
    // if nothing else can be played.
    stats(1, 2).games = kMaxGamesPerPairing - 1;
    EXPECT_EQ(choice(), std::make_pair(1, 2));
    stats(1, 2).games = kMaxGamesPerPairing;
    EXPECT_EQ(choice(), std::make_pair(0, 0));
    stats(1, 1).games = kMaxGamesPerPairing + 5;  // never chosen again
    EXPECT_EQ(choice(), std::make_pair(0, 0));
}

TEST_F(SchedulerTest, OnlyOnePairingActivePlaysItEveryStep) {
    makeLineup(team1(3), 20, 10);
    makeLineup(team2(2), 20, 12);
    // The high frequency keeps redraws away, so batchCounter still shows all four batches at the
    // end.
    displaySettings.updateFrequency = 1000;
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(SchedulerStep());
    const PairingStats& s = stats(3, 2);
    EXPECT_EQ(s.games, 40);
    EXPECT_EQ(s.team1Wins + s.draws + s.team2Wins, 40);
    // The chances are those of a single evaluation, not a sum over the four batches. The second
    // call exchanges the lineups, as it looks from the other side.
    EXPECT_EQ(s.chances1, chanceCount(team1(3).rowValues, team2(2).rowValues, false));
    EXPECT_EQ(s.chances2, chanceCount(team2(2).rowValues, team1(3).rowValues, false));
    EXPECT_GT(team1(3).drawCount, 0);
    EXPECT_GT(team2(2).drawCount, 0);
    EXPECT_EQ(batchCounter, 4);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            if (i != 3 || j != 2) {
                EXPECT_EQ(stats(i, j).games, 0) << i << "," << j;
            }
}

// Fewest games first makes the steps go round all pairings: 45 steps are three rounds of fifteen,
// so each pairing gets 3 batches of 10 games.
TEST_F(SchedulerTest, BatchesAreSpreadEvenly) {
    activateAll();
    displaySettings.updateFrequency = 1000;
    for (int n = 0; n < 15 * 3; ++n) SchedulerStep();
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(stats(i, j).games, 30) << i << "," << j;
}

// A step without games still counts as a batch and returns true, so redraws keep their rhythm even
// when the records stand still.
TEST_F(SchedulerTest, BatchSizeBelowOnePlaysNothingButCounts) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    simParameters.gamesPerBatch = 0;
    EXPECT_TRUE(SchedulerStep());
    EXPECT_EQ(stats(1, 1).games, 0);
    EXPECT_EQ(batchCounter, 1);
}

TEST_F(SchedulerTest, RedrawsEveryUpdateFrequencyBatches) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    DrawMainScreen();
    const std::string countBefore = textAt(8, 25, 10);
    EXPECT_EQ(countBefore, "         0");
    for (int n = 1; n <= 4; ++n) {
        SchedulerStep();
        EXPECT_EQ(batchCounter, n);
        EXPECT_EQ(textAt(8, 25, 10), countBefore) << "no redraw before the fifth batch";
    }
    SchedulerStep();
    EXPECT_EQ(batchCounter, 0);
    EXPECT_EQ(textAt(8, 25, 10), "        50");
    // The column total is recomputed with the redraw, so it matches the count just drawn.
    EXPECT_EQ(columnTotal(1).games, 50);
    EXPECT_NE(textAt(21, 21, 18), std::string(18, ' '));

    displaySettings.updateFrequency = 1;
    SchedulerStep();
    EXPECT_EQ(textAt(8, 25, 10), "        60");

    // Lowering the frequency below the count makes the next batch redraw.
    displaySettings.updateFrequency = 5;
    // Three steps bring the count to 3. The fourth makes it 4, already past the new frequency of
    // 2, so the redraw must be triggered by reaching or exceeding the limit, not by equality.
    SchedulerStep();
    SchedulerStep();
    SchedulerStep();
    displaySettings.updateFrequency = 2;
    SchedulerStep();
    EXPECT_EQ(batchCounter, 0);
    EXPECT_EQ(textAt(8, 25, 10), "       100");
}

// The last batch can end between two redraws. One more step then draws it although nothing is left
// to play; it returns true and sets the counter to 0, and only after that do steps return false.
TEST_F(SchedulerTest, FinalRedrawAtTheBoundThenNothing) {
    makeLineup(team1(2), 20, 10);
    makeLineup(team2(3), 20, 10);
    DrawMainScreen();
    stats(2, 3).games = kMaxGamesPerPairing - 10;
    EXPECT_TRUE(SchedulerStep());
    EXPECT_EQ(stats(2, 3).games, kMaxGamesPerPairing);
    EXPECT_EQ(batchCounter, 1);
    EXPECT_EQ(textAt(11, 67, 10), "         0");  // not redrawn yet
    EXPECT_TRUE(SchedulerStep());                  // the final redraw
    EXPECT_EQ(batchCounter, 0);
    EXPECT_EQ(textAt(11, 67, 10), "  10000000");
    EXPECT_FALSE(SchedulerStep());
    EXPECT_FALSE(SchedulerStep());
    EXPECT_EQ(stats(2, 3).games, kMaxGamesPerPairing);
}

// A pairing needs an active lineup on both sides.
TEST_F(SchedulerTest, NothingToDoWithoutPairings) {
    EXPECT_FALSE(SchedulerStep());
    makeLineup(team1(1), 20, 10);  // team 2 still empty
    EXPECT_FALSE(SchedulerStep());
}

TEST_F(SchedulerTest, RedrawKeepsTheCursorAndTheSavedPosition) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    makeLineup(team2(2), 20, 10);
    DrawMainScreen();
    displaySettings.updateFrequency = 1;
    // A number field is open: its start is the saved position; the user
    // has typed on to column 14.
    GotoRC(23, 10);
    // The field start in column 10 and the cursor in column 14 differ on purpose. A redraw that
    // used SaveCursor for its own needs would overwrite the saved column, and RestoreCursor below
    // would then not lead back to 10.
    SaveCursor();
    GotoRC(23, 14);
    UseInverseColours();
    EXPECT_TRUE(SchedulerStep());
    EXPECT_EQ(batchCounter, 0);
    const platform::Console& c = platform::console();
    EXPECT_EQ(c.cursorX, 14);
    EXPECT_EQ(c.cursorY, 23);
    EXPECT_TRUE(c.cursorVisible);
    EXPECT_EQ(c.fg, screenShadow.fg[22][13]);  // the normal colours of the cell
    EXPECT_EQ(c.bg, screenShadow.bg[22][13]);
    RestoreCursor();
    EXPECT_EQ(c.cursorX, 10);
    EXPECT_EQ(c.cursorY, 23);

    // A cursor just past column 80 is put back there too.
    GotoRC(24, 75);
    WriteText("abcdef");
    ASSERT_EQ(c.cursorX, 81);
    SchedulerStep();
    EXPECT_EQ(c.cursorX, 81);
    EXPECT_EQ(c.cursorY, 24);
}

TEST_F(SchedulerTest, RedrawBlanksPairingsOfInactiveLineups) {
    makeLineup(team1(3), 20, 10);
    makeLineup(team2(2), 20, 10);
    displaySettings.updateFrequency = 1;
    // Fills columns 20 to 79 of the grid rows, so blanks found later were written by the step. The
    // main screen is not drawn here, so it cannot have cleared them.
    for (int row = 6; row <= 21; ++row) {
        GotoRC(row, 20);
        WriteText(std::string(60, '#'));
    }
    stats(1, 1) = {7, 7, 0, 0, 0, 0, 1, 1};  // stale record of inactive lineups
    SchedulerStep();
    EXPECT_EQ(textAt(6, 21, 19), std::string(19, ' '));
    EXPECT_EQ(textAt(7, 23, 17), std::string(17, ' '));
    EXPECT_EQ(textAt(8, 25, 10), std::string(10, ' '));
    EXPECT_EQ(textAt(21, 21, 19), std::string(19, ' '));
    EXPECT_EQ(textAt(14, 46, 10), "        10");
    // Only the grid is drawn: the separators and lineup panels are not.
    EXPECT_EQ(platform::charAt(20, 6), '#');
    EXPECT_EQ(platform::charAt(40, 6), '#');
}

}  // namespace
}  // namespace kb
