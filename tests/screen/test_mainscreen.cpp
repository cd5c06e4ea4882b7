#include <gtest/gtest.h>

#include "screen/mainscreen.h"
#include "screen/output.h"
#include "spine_support.h"

namespace kb {
namespace {

using testing_support::rowRest;
using testing_support::setRowValues;
using testing_support::textAt;

std::string pad(std::string s, std::size_t n = 80) {
    s.resize(n, ' ');
    return s;
}

class MainScreenTest : public testing_support::SpineScreenTest {};

TEST_F(MainScreenTest, TitleAndParameterLineWithDefaults) {
    DrawMainScreen();
    EXPECT_EQ(platform::rowText(1),
              pad(" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"));
    EXPECT_EQ(platform::rowText(2),
              pad(std::string(" TW=28  AW=30  11m-W=40  11m-Wk=10%  11m-Fehl-Wk= 0%   ") +
                  "    " + "       " + "<Oberfoul>"));
    EXPECT_EQ(platform::console().at(1, 1).fg, 12);
    EXPECT_EQ(platform::console().at(1, 2).fg, 13);
    EXPECT_TRUE(platform::console().cursorVisible);
    EXPECT_EQ(platform::rowText(21).substr(0, 14), " Durchschnitt:");
}

TEST_F(MainScreenTest, ParameterLineFollowsTheSwitches) {
    DrawMainScreen();
    simParameters.extraTime = true;
    simParameters.shootout = true;
    simParameters.goalkeeperDie = 5;
    DrawParameterLine();
    EXPECT_EQ(platform::rowText(2),
              pad(std::string(" TW= 5  AW=30  11m-W=40  11m-Wk=10%  11m-Fehl-Wk= 0%   ") +
                  "Verl" + " 11mS  " + "<Oberfoul>"));
    // The shorter label leaves no rest of the longer one.
    simParameters.extraTime = false;
    simParameters.shootout = false;
    simParameters.obfRule = false;
    DrawParameterLine();
    EXPECT_EQ(platform::rowText(2),
              pad(std::string(" TW= 5  AW=30  11m-W=40  11m-Wk=10%  11m-Fehl-Wk= 0%   ") +
                  "    " + "       " + "<UN3>"));
}

TEST_F(MainScreenTest, FrameSeparatorsAreDarkGrey) {
    DrawMainScreen();
    for (int row : {3, 12, 21})
        for (int column : {19, 40, 61}) {
            EXPECT_EQ(platform::charAt(column, row), '|') << row << "," << column;
            EXPECT_EQ(platform::console().at(column, row).fg, 8);
            EXPECT_EQ(platform::console().at(column, row).bg, screenShadow.bg[row - 1][column - 1]);
        }
    EXPECT_EQ(platform::charAt(19, 22), ' ');
}

TEST_F(MainScreenTest, PanelsOfActiveAndInactiveLineups) {
    Lineup& a = team1(1);
    setRowValues(a, 5, 12, 30, 25, 20);
    a.hardness[3] = 2;
    a.hardness[5] = 1;
    a.hardness.total = 3;
    Lineup& c = team1(3);
    setRowValues(c, 10, 0, 31, 10, 20);  // 3 x 10 < 31: unbalanced
    Lineup& e = team1(5);
    setRowValues(e, 10, 0, 30, 10, 20);  // 3 x 10 = 30: not unbalanced
    Lineup& y = team2(2);
    setRowValues(y, 5, 12, 30, 25, 20);
    y.hardness[1] = 4;
    y.hardness.total = 4;
    DrawMainScreen();

    EXPECT_EQ(textAt(6, 1, 18), "a) ( 92)  [ 3]    ");
    EXPECT_EQ(textAt(7, 1, 18), "    5-12-30-25-20 ");
    EXPECT_EQ(textAt(8, 1, 18), "         --    -- ");
    EXPECT_EQ(textAt(9, 1, 18), pad("b) ", 18));
    EXPECT_EQ(textAt(10, 1, 18), pad("", 18));
    EXPECT_EQ(textAt(11, 1, 18), pad("", 18));
    EXPECT_EQ(textAt(12, 1, 18), "c) ( 71)  [ 0] DZE");
    EXPECT_EQ(textAt(18, 1, 18), pad("e) ( 70)  [ 0]", 18));

    EXPECT_EQ(textAt(3, 21, 19), pad("x) ", 19));
    EXPECT_EQ(textAt(3, 42, 19), pad("y) ( 92) [ 4]", 19));
    EXPECT_EQ(textAt(4, 42, 19), "  5-12-30-25-20    ");
    EXPECT_EQ(textAt(5, 42, 19), pad(" --", 19));
    EXPECT_EQ(textAt(3, 63, 18), pad("z) ", 18));

    // A lineup cleared later shows only its letter again.
    clearLineup(a);
    DrawLineupPanel(1, 0);
    EXPECT_EQ(textAt(6, 1, 18), pad("a) ", 18));
    EXPECT_EQ(textAt(7, 1, 18), pad("", 18));
    EXPECT_EQ(textAt(8, 1, 18), pad("", 18));
}

TEST_F(MainScreenTest, GridCellsWithKnownStatistics) {
    setRowValues(team1(1), 10, 0, 20, 20, 20);
    setRowValues(team1(2), 10, 0, 20, 20, 20);
    setRowValues(team2(1), 10, 0, 20, 20, 20);
    setRowValues(team2(2), 10, 0, 20, 20, 20);
    PairingStats& s11 = stats(1, 1);
    s11.games = 3;
    s11.team1Wins = s11.draws = s11.team2Wins = 1;
    s11.goals1 = 4;
    s11.goals2 = 2;
    PairingStats& s12 = stats(1, 2);
    s12 = {16, 1, 15, 0, 0, 0, 0, 0};
    PairingStats& s21 = stats(2, 1);
    s21 = {10, 10, 0, 0, 0, 0, 15, 12};
    stats(2, 2) = {};  // active, no games yet
    stats(3, 1) = {5, 5, 0, 0, 0, 0, 5, 5};  // lineup c inactive
    DrawMainScreen();

    EXPECT_EQ(textAt(6, 21, 19), " 33.3  33.3  33.3  ");
    EXPECT_EQ(textAt(7, 21, 19), "     1.3 : 0.7     ");
    EXPECT_EQ(textAt(8, 21, 19), "             3     ");
    EXPECT_EQ(textAt(6, 42, 18), "  6.2  93.8   0.0 ");
    EXPECT_EQ(textAt(9, 21, 18), "100.0   0.0   0.0 ");
    EXPECT_EQ(textAt(10, 21, 15), "     1.5 : 1.2 ");

    // Active without games: blank lines, the count 0.
    EXPECT_EQ(textAt(9, 42, 19), pad("", 19));
    EXPECT_EQ(textAt(10, 42, 19), pad("", 19));
    EXPECT_EQ(textAt(11, 42, 14), "             0");
    // An inactive pairing is blank, whatever its record holds.
    EXPECT_EQ(textAt(12, 21, 19), pad("", 19));
    EXPECT_EQ(textAt(14, 21, 19), pad("", 19));

    // Percentages in the inverse colours of the cell, counts in the
    // highlight colour of scheme 1 (8).
    const platform::Cell& pct = platform::console().at(22, 6);
    EXPECT_EQ(pct.fg, screenShadow.bg[5][21]);
    EXPECT_EQ(pct.bg, screenShadow.fg[5][21]);
    EXPECT_EQ(platform::console().at(34, 8).fg, 8);
    EXPECT_EQ(platform::console().at(34, 8).bg, screenShadow.bg[7][33]);
}

TEST_F(MainScreenTest, WideValuesAreNeverCutAndLeaveNoRest) {
    setRowValues(team1(1), 10, 0, 20, 20, 20);
    setRowValues(team2(1), 10, 0, 20, 20, 20);
    stats(1, 1) = {10, 5, 5, 0, 0, 0, 15, 105};
    stats(1, 1).games = 10;
    DrawMainScreen();
    EXPECT_EQ(textAt(7, 21, 19), "     1.5 : 10.5    ");
    stats(1, 1).goals2 = 95;
    DrawGridCell(1, 1);
    EXPECT_EQ(textAt(7, 21, 19), "     1.5 : 9.5     ");
    stats(1, 1).games = 100000;
    DrawGridCell(1, 1);
    EXPECT_EQ(textAt(8, 21, 14), "        100000");

    // A three-digit row value widens the panel line; the next, narrower
    // line and an emptied lineup leave no digit of it behind.
    setRowValues(team1(2), 5, 12, 30, 25, 100);
    DrawLineupPanel(2, 0);
    EXPECT_EQ(textAt(10, 1, 18), "    5-12-30-25-100");
    setRowValues(team1(2), 5, 12, 30, 25, 80);
    DrawLineupPanel(2, 0);
    EXPECT_EQ(textAt(10, 1, 18), "    5-12-30-25-80 ");
    clearLineup(team1(2));
    DrawLineupPanel(2, 0);
    EXPECT_EQ(textAt(10, 1, 18), pad("", 18));
}

TEST_F(MainScreenTest, ColumnTotals) {
    setRowValues(team1(1), 10, 0, 20, 20, 20);
    setRowValues(team2(1), 10, 0, 20, 20, 20);
    stats(1, 1) = {4, 1, 2, 1, 0, 0, 3, 3};
    sumColumns(1, 3);
    DrawMainScreen();
    EXPECT_EQ(textAt(21, 21, 19), " 25.0  50.0  25.0  ");
    EXPECT_EQ(textAt(21, 42, 19), pad("", 19));
    // Row 21's colours: black on cyan in scheme 1, so the percentages are
    // cyan on black.
    EXPECT_EQ(platform::console().at(22, 21).fg, 3);
    EXPECT_EQ(platform::console().at(22, 21).bg, 0);
    // The full redraw shows the totals as last computed.
    stats(1, 1) = {};
    DrawMainScreen();
    EXPECT_EQ(textAt(21, 21, 19), " 25.0  50.0  25.0  ");
}

TEST_F(MainScreenTest, ExactCellsShowTheirFiguresAndExaktForTheCount) {
    setRowValues(team1(1), 10, 0, 20, 20, 20);
    setRowValues(team2(1), 10, 0, 20, 20, 20);
    setRowValues(team2(2), 10, 0, 20, 20, 20);
    // A cell that counted many games before: the exact one leaves no rest.
    stats(1, 1) = {kMaxGamesPerPairing, 5000000, 0, 5000000, 0, 0, 150000000, 105000000};
    DrawMainScreen();
    ASSERT_EQ(textAt(8, 21, 14), "      10000000");
    ASSERT_EQ(textAt(7, 21, 19), "    15.0 : 10.5    ");

    PairingStats& s = stats(1, 1);
    s = PairingStats{};
    s.method = PairingMethod::Exact;
    s.exact = {0.0625, 0.9, 0.0375, 1.25, 0.35};
    DrawGridCell(1, 1);
    EXPECT_EQ(textAt(6, 21, 19), "  6.2  90.0   3.8  ");  // 6.25 to the even digit
    EXPECT_EQ(textAt(7, 21, 19), "     1.2 : 0.3     ");
    EXPECT_EQ(textAt(8, 21, 19), "         exakt     ");
    EXPECT_EQ(platform::console().at(30, 8).fg, 8);  // the count's highlight colour
    EXPECT_EQ(platform::console().at(22, 6).fg, screenShadow.bg[5][21]);  // inverse

    // The exact figures count only while the pairing is active.
    clearLineup(team1(1));
    DrawGridCell(1, 1);
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(textAt(row, 21, 19), pad("", 19)) << row;

    // A column total with exact cells shows the shares the scheduler mixed;
    // an inactive column stays blank whatever its total holds.
    columnTotal(1).method = PairingMethod::Exact;
    columnTotal(1).exact = {0.5, 0.125, 0.375, 0, 0};
    columnTotal(3) = columnTotal(1);
    DrawColumnTotal(1);
    DrawColumnTotal(3);
    EXPECT_EQ(textAt(21, 21, 19), " 50.0  12.5  37.5  ");
    EXPECT_EQ(textAt(21, 63, 18), pad("", 18));
}

}  // namespace
}  // namespace kb
