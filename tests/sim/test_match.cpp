// One match with scripted draws: the order of the draws, the rules that
// make no draw, sending-offs under both rules, extra time and shoot-out.
#include <gtest/gtest.h>

#include "sim/draw_script.h"
#include "sim/helpers.h"
#include "sim/sim.h"
#include "support/sim_globals.h"

namespace kb {
namespace {

using test::makeLineup;
using test::Players;
using test::rows;
using test::ScriptedDraws;

class Match : public ::testing::Test {
protected:
    void SetUp() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        simParameters.obfRule = true;
        clearAllLineupsAndStats();
        resetRandom();
    }
    void TearDown() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
    }

    // What the scheduler does before a batch of pairing (1, 1).
    void prepare(bool obfRule) {
        buildDrawTable(team1(1), obfRule);
        buildDrawTable(team2(1), obfRule);
        stats(1, 1).chances1 = chanceCount(team1(1).rowValues, team2(1).rowValues, false);
        stats(1, 1).chances2 = chanceCount(team2(1).rowValues, team1(1).rowValues, false);
    }

    // Team 1: T 10, A none, V 20 (hardness 2), M 20, S 12; team 2: T 8, A 4,
    // V 18, M 18, S 16, no hardness. Regular chances 2 : 2.
    void hardAgainstSoft() {
        team1(1) = makeLineup({10, -1, {10, 8}, {10, 10}, {12}}, rows(0, 0, 2, 0, 0));
        team2(1) = makeLineup({8, 4, {9, 9}, {9, 9}, {8, 8}}, rows(0, 0, 0, 0, 0));
        ASSERT_EQ(team1(1).rowValues, rows(10, 0, 20, 20, 12));
        ASSERT_EQ(team2(1).rowValues, rows(8, 4, 18, 18, 16));
    }

    // Two equal lineups without hardness: T 10, A 4, V 20, M 30, S 25;
    // 3 chances each in regular time, 1 in extra time; a chance scores when
    // the draw of 1..840 is at most (30 - 4) x (28 - 10) = 468.
    void evenLineups() {
        const Lineup l = makeLineup({10, 4, {10, 10}, {10, 10, 10}, {12, 13}}, rows(0, 0, 0, 0, 0));
        ASSERT_EQ(l.rowValues, rows(10, 4, 20, 30, 25));
        team1(1) = l;
        team2(1) = l;
    }

    PairingStats& rec() { return stats(1, 1); }
};

TEST_F(Match, DrawOrderWithBookingSendingOffAndPenalties) {
    hardAgainstSoft();
    prepare(true);
    ASSERT_EQ(rec().chances1, 2);
    ASSERT_EQ(rec().chances2, 2);
    disciplineMatrix.at(3, 2) = 2;

    ScriptedDraws s;
    // Team 1's bookings: row 3 of column 2 gives 2. Entry 2 is the empty half
    // of the doubled V player 10, so both bookings fall on entry 1.
    s.expect(10, 3).expect(7, 2).expect(7, 1);
    s.expect(90, 45);  // sent off in minute 45: keeps 5 of 10, V 20 -> 15
    s.expect(100, 10).expect(100, 11);  // penalties for team 2: one of two
    s.expect(10, 5);                    // team 2's bookings: column 0, none
    // Weakened: chances recomputed, 1 for team 1 and 3 for team 2.
    s.expect(840, 520);                                   // (30-4) x (28-8) = 520: goal
    s.expect(840, 541).expect(840, 1).expect(840, 840);  // 30 x 18 = 540: one goal
    s.expect(40, 11);                                     // team 2's penalty against keeper 10
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());

    EXPECT_EQ(rec().games, 1);
    EXPECT_EQ(rec().team2Wins, 1);
    EXPECT_EQ(rec().team1Wins + rec().draws, 0);
    EXPECT_EQ(rec().goals1, 1);
    EXPECT_EQ(rec().goals2, 2);
    // The match changes neither lineup nor its stored draw table.
    Lineup again = team1(1);
    buildDrawTable(again, true);
    EXPECT_EQ(again, team1(1));
    EXPECT_EQ(team1(1).rowValues, rows(10, 0, 20, 20, 12));
}

TEST_F(Match, UndisturbedMatchUsesTheCachedChances) {
    hardAgainstSoft();
    prepare(true);
    rec().chances1 = 4;  // what the record says is played
    rec().chances2 = 0;
    ScriptedDraws s;
    s.expect(10, 1).repeat(2, 100, 100).expect(10, 1).repeat(4, 840, 840);
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().draws, 1);
    EXPECT_EQ(rec().games, 1);
}

TEST_F(Match, SendingOffThatCostsNothingKeepsTheCachedChances) {
    hardAgainstSoft();
    prepare(true);
    rec().chances1 = 1;
    rec().chances2 = 1;
    disciplineMatrix.at(3, 2) = 2;
    ScriptedDraws s;
    // Both bookings on entry 5, a midfielder of 10, sent off in minute 90.
    s.expect(10, 3).expect(7, 5).expect(7, 5).expect(90, 90);
    s.repeat(2, 100, 100).expect(10, 1);
    s.expect(840, 840).expect(840, 840);
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().draws, 1);
}

TEST_F(Match, Un3RedCardsThenMinuteEntryByEntry) {
    hardAgainstSoft();
    prepare(false);
    ASSERT_EQ(team1(1).drawCount, 5);  // V 10, V 8, M 10, M 10, S 12
    ASSERT_EQ(team2(1).drawCount, 7);
    ScriptedDraws s;
    // T = 75 x 2 = 150.
    s.expect(10000, 150).expect(90, 90);  // V 10 goes in minute 90: no loss
    s.expect(10000, 151).expect(10000, 10000);
    s.expect(10000, 1).expect(90, 9);  // M 10 in minute 9 keeps 1: M 20 -> 11
    s.expect(10000, 9999);
    s.repeat(2, 100, 50);              // penalties for team 2: none
    // Team 2 has no hardness: no red-card draws, no penalties for team 1.
    s.repeat(1, 840, 840);  // team 1: 0 + 0 + (20 - 16 + 2) div 4 = 1 chance
    s.repeat(6, 840, 840);  // team 2: 0 + (18 - 11 + 1) div 2 + 2 = 6 chances
    playMatch(1, 1, false);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().draws, 1);
}

TEST_F(Match, Un3WithoutHardnessDrawsNothing) {
    hardAgainstSoft();
    team1(1).hardness = rows(0, 0, 0, 0, 0);
    simParameters.redCardRate = 999;
    prepare(false);
    rec().chances1 = 0;
    rec().chances2 = 0;
    ScriptedDraws s;
    playMatch(1, 1, false);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().draws, 1);
}

TEST_F(Match, KeeperAtTheDieStopsChancesWithoutDraws) {
    hardAgainstSoft();
    team2(1).rowValues[1] = 28;  // = goalkeeperDie
    team2(1).hardness = rows(0, 0, 0, 1, 0);
    prepare(true);
    rec().chances1 = 5;
    rec().chances2 = 0;
    ScriptedDraws s;
    s.expect(10, 1).repeat(2, 100, 100);  // team 1
    s.expect(10, 1).expect(100, 1);       // team 2: one penalty for team 1
    s.expect(40, 29);                     // ... against keeper 28: goal
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().team1Wins, 1);
    EXPECT_EQ(rec().goals1, 1);
}

TEST_F(Match, LevelWithoutExtraTimeIsADraw) {
    evenLineups();
    prepare(true);
    ScriptedDraws s;
    s.expect(10, 1).expect(10, 1);
    s.expect(840, 468).expect(840, 469).expect(840, 469);
    s.expect(840, 469).expect(840, 469).expect(840, 1);
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec(), (PairingStats{1, 0, 1, 0, 3, 3, 1, 1}));
}

// The goal sums are 64-bit: a pairing with many chances a match passes
// 2^31 goals long before its 10,000,000 games.
TEST_F(Match, GoalSumsGoBeyond32Bits) {
    evenLineups();
    prepare(true);
    rec().goals1 = 2147483647;
    rec().goals2 = 2147483646;
    ScriptedDraws s;
    s.expect(10, 1).expect(10, 1);
    s.repeat(3, 840, 1).repeat(3, 840, 1);  // 3 : 3
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().goals1, 2147483650LL);
    EXPECT_EQ(rec().goals2, 2147483649LL);
}

TEST_F(Match, ExtraTimeGoalWinsButIsNotCounted) {
    evenLineups();
    simParameters.extraTime = true;
    prepare(true);
    ScriptedDraws s;
    s.expect(10, 1).expect(10, 1).repeat(6, 840, 469);
    s.expect(840, 468).expect(840, 469);  // extra time: 1 chance each
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec(), (PairingStats{1, 1, 0, 0, 3, 3, 0, 0}));

    ScriptedDraws t;  // the same for team 2
    t.expect(10, 1).expect(10, 1).repeat(6, 840, 469);
    t.expect(840, 469).expect(840, 1);
    playMatch(1, 1, true);
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(rec().team2Wins, 1);
    EXPECT_EQ(rec().goals1 + rec().goals2, 0);
}

TEST_F(Match, ExtraTimeSetLosesTheWholeValue) {
    evenLineups();
    team1(1).hardness = rows(0, 0, 0, 3, 0);  // column 3 for team 1
    team1(1).hardness.total = 3;
    simParameters.extraTime = true;
    simParameters.penaltyPercent = 0;
    prepare(true);
    disciplineMatrix.at(1, 3) = 2;
    // Team 1's table: A 4; V 10, 10; M 10 doubled three times; S 12, 13.
    ASSERT_EQ(team1(1).drawCount, 11);
    ScriptedDraws s;
    // The booked striker (entry 10, value 12) goes in minute 90: he keeps 12,
    // the regular set is unchanged, but extra time is played without him:
    // team 1 then has (13 - 20 - 2) -> 0 + 0 + 0 = 0 chances, team 2
    // share(25 - 20 - 2) = 1 + 0 + share((20 - 13 + 2) div 4) = 1.
    s.expect(10, 1).expect(11, 10).expect(11, 10).expect(90, 90);
    s.repeat(3, 100, 50);  // penalties for team 2: percent 0, still drawn
    s.expect(10, 1);
    s.repeat(6, 840, 469);
    s.expect(840, 469).expect(840, 469);  // team 2's extra-time chances, no goal
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec().draws, 1);
}

TEST_F(Match, ShootoutAfterLevelRegularTimeEvenWithoutExtraTime) {
    evenLineups();
    simParameters.shootout = true;
    prepare(true);
    ScriptedDraws s;
    s.expect(10, 1).expect(10, 1).repeat(6, 840, 469);
    // Five pairs against keepers 10 (a kick scores above 10), team 2 first;
    // team 2 leads 3 : 0 after three pairs, all five are still kicked.
    s.expect(40, 11).expect(40, 1).expect(40, 11).expect(40, 1).expect(40, 11).expect(40, 1);
    s.expect(40, 1).expect(40, 1).expect(40, 1).expect(40, 1);
    playMatch(1, 1, true);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rec(), (PairingStats{1, 0, 0, 1, 3, 3, 0, 0}));
}

TEST_F(Match, ShootoutSuddenDeath) {
    simParameters.penaltyDie = 40;
    ScriptedDraws s;
    s.repeat(10, 40, 40);                 // 5 : 5
    s.expect(40, 40).expect(40, 40);      // 6 : 6
    s.expect(40, 1).expect(40, 40);       // team 2 misses, team 1 scores
    EXPECT_EQ(playShootout(10, 10), ShootoutResult::Team1);
    EXPECT_TRUE(s.finished());

    // Both keepers 0 without miss chance: kicked against keepers of 20.
    ScriptedDraws t;
    t.repeat(8, 40, 21).expect(40, 21).expect(40, 20);
    EXPECT_EQ(playShootout(0, 0), ShootoutResult::Team2);
    EXPECT_TRUE(t.finished());
}

TEST_F(Match, EndlessShootoutIsBoundedAndCountsAsADraw) {
    // penaltyDie 1 and keepers 0: the guard yields 0 again, every kick
    // scores, and no number is drawn.
    simParameters.penaltyDie = 1;
    {
        ScriptedDraws s;
        EXPECT_EQ(playShootout(0, 0), ShootoutResult::Undecided);
        EXPECT_TRUE(s.finished());
    }
    // Keepers at the die with a miss chance: nobody can score, although
    // every kick draws; the five pairs are kicked, then it ends.
    simParameters.penaltyDie = 40;
    simParameters.penaltyMissPercent = 5;
    {
        ScriptedDraws s;
        for (int kick = 0; kick < 2 * 5; ++kick) s.expect(100, 50).expect(40, 40);
        EXPECT_EQ(playShootout(40, 45), ShootoutResult::Undecided);
        EXPECT_TRUE(s.finished());
    }
    // In a match the undecided shoot-out is a draw: keepers of 10 against
    // a penalty die of 1 stop every kick without a draw.
    evenLineups();
    simParameters.penaltyMissPercent = 0;
    simParameters.penaltyDie = 1;
    simParameters.shootout = true;
    prepare(true);
    {
        ScriptedDraws s;
        s.expect(10, 1).expect(10, 1).repeat(6, 840, 469);
        playMatch(1, 1, true);
        EXPECT_TRUE(s.finished());
    }
    EXPECT_EQ(rec(), (PairingStats{1, 0, 1, 0, 3, 3, 0, 0}));
}

// A shoot-out that can be decided is played to its end, however rarely a
// kick scores: here team 2 can never score (keeper 40 against die 40) and
// team 1 only when the 99 % miss chance and keeper 39 are both beaten.
TEST_F(Match, RareGoalsStillDecideTheShootout) {
    simParameters.penaltyDie = 40;
    simParameters.penaltyMissPercent = 99;
    const int levelPairs = 5 + 3000;
    ScriptedDraws s;
    s.repeat(2 * levelPairs, 100, 50);              // every kick missed outright
    s.expect(100, 50).expect(100, 100).expect(40, 40);  // team 1 scores at last
    EXPECT_EQ(playShootout(40, 39), ShootoutResult::Team1);
    EXPECT_TRUE(s.finished());
}

TEST_F(Match, ObfBookings) {
    RowSet r = rows(7, 0, 0, 0, 0), e = r;
    bool weakened = false;

    // A matrix entry of 0 (or below): only the row draw.
    Lineup keeper = makeLineup({7, -1, {}, {}, {}}, rows(10, 0, 0, 0, 0));
    buildDrawTable(keeper, true);
    ASSERT_EQ(keeper.drawCount, 2);  // the doubled keeper alone
    for (int entry : {0, -3}) {
        disciplineMatrix.at(4, 10) = static_cast<int16>(entry);
        ScriptedDraws s;
        s.expect(10, 4);
        bookingsObf(keeper, r, e, weakened);
        EXPECT_TRUE(s.finished());
        EXPECT_FALSE(weakened);
    }

    // Two bookings on the doubled keeper: whichever half is drawn, both are
    // his, and he is sent off (7 in minute 90 keeps 6).
    disciplineMatrix.at(4, 10) = 2;
    for (int first : {1, 2})
        for (int second : {1, 2}) {
            r = rows(7, 0, 0, 0, 0);
            e = r;
            weakened = false;
            ScriptedDraws s;
            s.expect(10, 4).expect(2, first).expect(2, second).expect(90, 90);
            bookingsObf(keeper, r, e, weakened);
            EXPECT_TRUE(s.finished());
            EXPECT_EQ(r[1], 6);
            EXPECT_TRUE(weakened);
        }

    // Hardness above 10 uses column 10.
    keeper.hardness.total = 250;
    disciplineMatrix.at(4, 10) = 1;
    {
        ScriptedDraws s;
        s.expect(10, 4).expect(2, 1);
        bookingsObf(keeper, r, e, weakened);
        EXPECT_TRUE(s.finished());
    }

    // A table of one entry: the booking draw takes no number.
    Lineup single = makeLineup({0, 5, {}, {}, {}}, rows(0, 0, 0, 0, 0));
    single.hardness.total = 10;
    buildDrawTable(single, true);
    ASSERT_EQ(single.drawCount, 1);
    {
        r = rows(0, 5, 0, 0, 0);
        e = r;
        weakened = false;
        ScriptedDraws s;
        s.expect(10, 4).expect(90, 1);  // 2 bookings, both on the sweeper
        disciplineMatrix.at(4, 10) = 2;
        bookingsObf(single, r, e, weakened);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(r[2], 0);  // 5 div 2 = 2 in minute 1: keeps 0
    }

    // An empty table: the bookings fall on nobody.
    Lineup none = single;
    none.drawCount = 0;
    {
        ScriptedDraws s;
        s.expect(10, 4);
        bookingsObf(none, r, e, weakened);
        EXPECT_TRUE(s.finished());
    }
}

TEST_F(Match, ApplySendingOffRounding) {
    struct Case {
        int row, value, minute;
        bool extraTime;
        int regularLoss, extraLoss;
    };
    const Case cases[] = {
        {4, 7, 90, true, 0, 7},    // keeps all 7; extra time still loses 7
        {1, 7, 90, false, 1, 0},   // 2 x ((90 x 3 + 45) div 90) = 6
        {5, 10, 1, false, 10, 0},  // (10 + 45) div 90 = 0
        {4, 9, 5, false, 8, 0},    // 9 x 5 / 90 = 0.5: halves round up
        {3, 10, 45, true, 5, 10},
        {2, 9, 60, false, 3, 0},   // 2 x ((60 x 4 + 45) div 90) = 6
        {2, 8, 90, false, 0, 0},   // an even keeper or sweeper can keep all
        {3, 0, 17, true, 0, 0},
    };
    for (const Case& c : cases) {
        simParameters.extraTime = c.extraTime;
        RowSet r = rows(20, 20, 20, 20, 20), e = r;
        bool weakened = false;
        ScriptedDraws s;
        s.expect(90, c.minute);
        applySendingOff(DrawEntry{static_cast<int16>(c.row), static_cast<int16>(c.value), 0}, r, e, weakened);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(20 - r[c.row], c.regularLoss) << c.row << "/" << c.value << "/" << c.minute;
        EXPECT_EQ(100 - r.total, c.regularLoss);
        EXPECT_EQ(20 - e[c.row], c.extraLoss);
        EXPECT_EQ(weakened, c.regularLoss > 0);
    }
    // An entry naming no player: nothing drawn, nothing lost.
    RowSet r = rows(20, 20, 20, 20, 20), e = r;
    bool weakened = false;
    ScriptedDraws s;
    applySendingOff(DrawEntry{0, 9, 0}, r, e, weakened);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(r, rows(20, 20, 20, 20, 20));
}

TEST_F(Match, Un3EverybodyGoesAboveTheThreshold) {
    Lineup l = makeLineup({5, 3, {4}, {}, {}}, rows(30, 20, 16, 0, 0));  // hardness 66
    buildDrawTable(l, false);
    ASSERT_EQ(l.drawCount, 3);
    simParameters.redCardRate = 999;
    RowSet r = l.rowValues, e = r;
    bool weakened = false;
    ScriptedDraws s;
    for (int k = 0; k < 3; ++k) s.expect(10000, 10000).expect(90, 1);
    redCardsUn3(l, r, e, weakened);
    EXPECT_TRUE(s.finished());
    // Minute 1: each keeps nothing of his value (35, 23, 20 before).
    EXPECT_EQ(r, rows(30, 20, 16, 0, 0));
    EXPECT_TRUE(weakened);

    // Rate 0: a draw per entry all the same, nobody goes.
    simParameters.redCardRate = 0;
    r = l.rowValues;
    weakened = false;
    ScriptedDraws t;
    t.repeat(3, 10000, 1);
    redCardsUn3(l, r, e, weakened);
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(r, l.rowValues);
    EXPECT_FALSE(weakened);
}

TEST_F(Match, OverfullTableIsPlayedWithinItsEntries) {
    // Six players in every outfield row, all rows hard: the table stops at 22.
    team1(1) = makeLineup({5, 5, {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3}}, rows(1, 1, 1, 1, 1));
    team2(1) = team1(1);
    prepare(true);
    ASSERT_EQ(team1(1).drawCount, 22);
    disciplineMatrix.at(10, 5) = 40;
    test::CountingDraws counter;  // real draws, only counted
    for (int k = 0; k < 200; ++k) playMatch(1, 1, true);
    EXPECT_EQ(rec().games, 200);
    EXPECT_EQ(rec().games, rec().team1Wins + rec().draws + rec().team2Wins);
    EXPECT_GT(counter.count, 200 * 2);
}

}  // namespace
}  // namespace kb
