#include "dialog_fixture.h"
#include "control/scheduler.h"
#include "dialogs/dialogs.h"

namespace kb::testing {
namespace {

using LineupEditorTest = DialogTest;

TEST_F(LineupEditorTest, HardnessAndFullLineupWithSweeper) {
    // Hardness 1-0-2-3-1, then players: T 7, A 5, V 8 8 8, M 9 9 9,
    // S 6 6 6; the ninth field player ends the entry without a key.
    keys.keys("h1\r0\r2\r3\r1\r");
    keys.keys("s7\r5\r8\r8\r8\r\t9\r9\r9\r\t6\r6\r6\r");
    keys.keys("\r");
    ASSERT_TRUE(EditLineup('a', team1(1)));
    EXPECT_TRUE(keys.empty());
    const Lineup& l = team1(1);
    Lineup expected = sampleLineup();
    EXPECT_EQ(l.goalkeeper, 7);
    EXPECT_EQ(l.sweeper, 5);
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(l.player(3, s), s <= 3 ? 8 : -1) << s;
        EXPECT_EQ(l.player(4, s), s <= 3 ? 9 : -1) << s;
        EXPECT_EQ(l.player(5, s), s <= 3 ? 6 : -1) << s;
    }
    EXPECT_EQ(l.rowValues, expected.rowValues);
    EXPECT_EQ(l.rowValueTotal(), 88);
    EXPECT_EQ(l.hardness, expected.hardness);

    // The editor as last drawn (after the player entry).
    EXPECT_EQ(trimRight(platform::rowText(23)),
              "  Team a):    8- 5-26-30-19= 88    H:[1-0-2-3-1=7]    E:<0-0-0-0-0=0>");
    EXPECT_EQ(trimRight(platform::rowText(24)),
              "             SPACE) Reihen     s) Spieler     h) Haerte     e) Extrapunkte");
    EXPECT_EQ(trimRight(platform::rowText(25)),
              "     ESCAPE) Aenderungen zuruecknehmen     l) loeschen     RETURN) ok");
    // The title is inverse, the figures in the prompt area's own colours.
    const platform::Cell& title = platform::console().at(3, 23);
    EXPECT_EQ(title.fg, screenShadow.bg[22][2]);
    EXPECT_EQ(title.bg, screenShadow.fg[22][2]);
    const platform::Cell& figure = platform::console().at(15, 23);
    EXPECT_EQ(figure.fg, screenShadow.fg[22][14]);
    EXPECT_EQ(figure.bg, screenShadow.bg[22][14]);
}

TEST_F(LineupEditorTest, PlayersWithoutSweeperAllowTenFieldPlayers) {
    team1(2) = sampleLineup();
    // TAB at the sweeper; V gets six players and goes on without TAB; the
    // fourth player of M is the eleventh.
    keys.keys("7\r\t1\r2\r3\r4\r5\r6\r1\r2\r3\r4\r");
    Lineup w = team1(2);
    EnterPlayers(w);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(w.goalkeeper, 7);
    EXPECT_EQ(w.sweeper, -1);
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(w.player(3, s), s) << s;
        EXPECT_EQ(w.player(4, s), s <= 4 ? s : -1) << s;
        EXPECT_EQ(w.player(5, s), -1) << s;
    }
    // " V:" is written over the emptied " A:" field.
    EXPECT_EQ(trimRight(platform::rowText(24)),
              "  Spieler:    T:7 V:1 + 2 + 3 + 4 + 5 + 6 M:1 + 2 + 3 + 4");

    recomputeRowValues(w);
    EXPECT_EQ(w.rowValues[kRowA], 0);
    EXPECT_EQ(w.rowValues[kRowV], 2 + 21);
}

TEST_F(LineupEditorTest, PlayerEntryRowEndsAtTabOrEmptySlot) {
    // RETURN keeps each stored value; on an empty slot it ends the row just
    // like TAB. A player of value 0 counts and occupies a slot.
    team2(1) = sampleLineup();
    // T, A, V 1-3 kept, V 4 empty; M 1-3 kept, M 4 a 0, M 5 empty; S TAB.
    keys.keys("\r\r\r\r\r\r" "\r\r\r0\r\r" "\t");
    Lineup w = team2(1);
    EnterPlayers(w);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(w.player(3, 3), 8);
    EXPECT_EQ(w.player(3, 4), -1);
    EXPECT_EQ(w.player(4, 1), 9);
    EXPECT_EQ(w.player(4, 2), 9);
    EXPECT_EQ(w.player(4, 3), 9);
    EXPECT_EQ(w.player(4, 4), 0);
    EXPECT_EQ(w.player(4, 5), -1);
    EXPECT_EQ(w.player(5, 1), -1);  // TAB on the first slot empties S
    EXPECT_EQ(w.player(5, 2), -1);
}

TEST_F(LineupEditorTest, WalkingThroughWithReturnLeavesNoRestOfEmptyFields) {
    Lineup w = sampleLineup();
    w.sweeper = -1;
    keys.keys(std::string(14, '\r'));  // T, A, 4 x V, 4 x M, 4 x S
    EnterPlayers(w);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(w.sweeper, -1);
    EXPECT_EQ(trimRight(platform::rowText(24)), "  Spieler:    T:7 V:8 + 8 + 8 M:9 + 9 + 9 S:6 + 6 + 6");
}

TEST_F(LineupEditorTest, RowValuesEnteredWithSpaceAreDistributed) {
    keys.keys(" 10\r0\r30\r25\r12\r\r");
    ASSERT_TRUE(EditLineup('x', team2(1)));
    const Lineup& l = team2(1);
    EXPECT_EQ(l.rowValueTotal(), 77);
    EXPECT_EQ(l.goalkeeper, 10);
    EXPECT_EQ(l.sweeper, 0);
    const int16 v[6] = {8, 8, 7, 7, -1, -1}, m[6] = {9, 8, 8, -1, -1, -1}, s[6] = {6, 6, -1, -1, -1, -1};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(l.player(3, k), v[k - 1]) << k;
        EXPECT_EQ(l.player(4, k), m[k - 1]) << k;
        EXPECT_EQ(l.player(5, k), s[k - 1]) << k;
    }
}

TEST_F(LineupEditorTest, ExtraPointsRaiseRowValues) {
    team1(3) = sampleLineup();
    keys.keys("e0\r0\r0\r4\r0\r\r");
    ASSERT_TRUE(EditLineup('c', team1(3)));
    EXPECT_EQ(team1(3).extraPoints.total, 4);
    EXPECT_EQ(team1(3).rowValues[kRowM], 34);
    EXPECT_EQ(team1(3).rowValueTotal(), 92);
}

TEST_F(LineupEditorTest, LeavingWithoutNetChangeReportsNoChange) {
    struct Case {
        const char* name;
        const char* keys;
    } cases[] = {
        {"return at once", "\r"},
        {"upper-case letters have no function", "HESL\r"},
        {"changes dropped with ESC", "h9\r9\r9\r9\r9\rl\x1b\r"},
        {"old values typed again", "h5\r5\r5\r5\r5\rh1\r0\r2\r3\r1\r\r"},
    };
    for (const Case& c : cases) {
        team1(4) = sampleLineup();
        Lineup before = team1(4);
        keys.keys(c.keys);
        EXPECT_FALSE(EditLineup('d', team1(4))) << c.name;
        EXPECT_TRUE(keys.empty()) << c.name;
        EXPECT_EQ(team1(4), before) << c.name;
    }
}

TEST_F(LineupEditorTest, ClearThenReturnDeactivates) {
    team1(5) = sampleLineup();
    keys.keys("l\r");
    ASSERT_TRUE(EditLineup('e', team1(5)));
    EXPECT_FALSE(team1(5).active());
    EXPECT_EQ(team1(5).sweeper, 0);
    EXPECT_EQ(team1(5).player(3, 1), -1);
    EXPECT_EQ(team1(5).hardness.total, 0);
}

TEST_F(LineupEditorTest, SimulatesWhileWaitingAndOnceAfterEachKey) {
    platform::setIdleWork(countingIdle);
    keys.keys("q");  // no function: a redraw and one step
    keys.idle(3);    // three empty polls: three steps
    keys.keys("\r");
    EXPECT_FALSE(EditLineup('a', team1(1)));
    EXPECT_EQ(g_idleSteps, 4);
}

// What a batch does to the lineups it plays: their draw tables are rebuilt.
bool rebuildTeam1First() {
    buildDrawTable(team1(1), simParameters.obfRule);
    return true;
}

TEST_F(LineupEditorTest, BatchRebuildingTheDrawTableCountsAsChange) {
    platform::setIdleWork(rebuildTeam1First);
    // First batch of the lineup since it was loaded: its stored table was
    // never built, so the working copy no longer matches.
    team1(1) = sampleLineup();
    ASSERT_EQ(team1(1).drawCount, 0);
    keys.idle(1);
    keys.keys("\r");
    EXPECT_TRUE(EditLineup('a', team1(1)));

    // With the table already built the same batch changes nothing.
    team1(1) = sampleLineup();
    buildDrawTable(team1(1), simParameters.obfRule);
    keys.idle(1);
    keys.keys("\r");
    EXPECT_FALSE(EditLineup('a', team1(1)));
}

TEST_F(LineupEditorTest, SchedulerPlaysTheStoredLineupWhileEditing) {
    platform::setIdleWork(&SchedulerStep);
    simParameters.gamesPerBatch = 10;
    team1(1) = sampleLineup();
    team2(1) = sampleLineup(2);
    const Lineup stored = team1(1);
    // The first batches rebuild the stored draw table: RETURN reports a
    // change though no key was typed.
    keys.idle(2);
    keys.keys("\r");
    EXPECT_TRUE(EditLineup('a', team1(1)));
    EXPECT_EQ(stats(1, 1).games, 20);

    // Clear the working copy, wait, drop the change: the batches meanwhile
    // play the stored lineup, and ESC takes its rebuilt table along.
    keys.keys("l");
    keys.idle(4);
    keys.keys("\x1b");
    keys.idle(2);
    keys.keys("\r");
    EXPECT_FALSE(EditLineup('a', team1(1)));
    EXPECT_EQ(stats(1, 1).games, 20 + 10 * (1 + 4 + 1 + 2));
    EXPECT_EQ(team1(1).rowValues, stored.rowValues);
    EXPECT_GT(team1(1).drawCount, 0);
}

}  // namespace
}  // namespace kb::testing
