// The main screen: title, parameter line, the eight lineup panels, the
// 5 x 3 results grid and the column totals. All colours come from the
// screen shadow; the drawing only positions the cursor and writes.
#include "screen/mainscreen.h"

#include <string>
#include <string_view>

#include "screen/colours.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

constexpr int kSeparatorColour = 8;
constexpr int kCountWidth = 10;
// In place of the game count of a pairing computed exactly.
constexpr std::string_view kExactMark = " exakt";

int panelRow(int i) { return 3 * i + 3; }
int gridColumn(int j) { return 21 * j; }

bool pairingActive(int i, int j) { return team1(i).active() && team2(j).active(); }

void drawRowValues(const Lineup& l) {
    for (int r = 1; r <= 5; ++r) {
        if (r > 1) WriteText("-");
        WriteInt(l.rowValues[r], 2);
    }
}

void drawHardRows(const Lineup& l) {
    for (int r = 1; r <= 5; ++r) WriteText(l.hardness[r] > 0 ? "-- " : "   ");
}

// First line of a panel at the cursor: the letter, and for an active
// lineup its total, its hardness and the " DZE" marker.
void drawPanelHeader(const Lineup& l, char letter, const char* beforeHardness) {
    WriteText(std::string(1, letter) + ") ");
    BlankAhead(15);
    if (!l.active()) return;
    WriteText("(");
    WriteInt(l.rowValueTotal(), 3);
    WriteText(beforeHardness);
    WriteInt(l.hardnessTotal(), 2);
    WriteText("]");
    if (isUnbalanced(l.rowValues)) WriteText(" DZE");
}

// One line of three percentages at the cursor, each in five places and
// followed by a blank, in inverse colours: 18 characters.
void drawPercentLine(double win, double draw, double loss) {
    UseInverseColours();
    for (double percent : {win, draw, loss}) {
        WriteReal(5, 1, percent);
        WriteText(" ");
    }
    UseNormalColours();
}

void drawShares(const ExactFigures& f) { drawPercentLine(100.0 * f.win, 100.0 * f.draw, 100.0 * f.loss); }

}  // namespace

void DrawMainScreen() {
    CursorOff();
    ClearScreen();
    GotoRC(1, 1);
    WriteText(" Kelbrosanter - Version 4.0 (1996/10/15)  -  von ");
    WriteText("den Kelbrosanter-Autoren");
    DrawParameterLine();
    DrawGridFrame();
    for (int j = 1; j <= 3; ++j) DrawLineupPanel(0, j);
    for (int i = 1; i <= 5; ++i) {
        DrawLineupPanel(i, 0);
        for (int j = 1; j <= 3; ++j) DrawGridCell(i, j);
    }
    for (int j = 1; j <= 3; ++j) DrawColumnTotal(j);
    CursorOn();
}

void DrawParameterLine() {
    const SimParameters& p = simParameters;
    GotoRC(2, 1);
    WriteText(" TW=");
    WriteInt(p.goalkeeperDie, 2);
    WriteText("  AW=");
    WriteInt(p.sweeperDie, 2);
    WriteText("  11m-W=");
    WriteInt(p.penaltyDie, 2);
    WriteText("  11m-Wk=");
    WriteInt(p.penaltyPercent, 2);
    WriteText("%  11m-Fehl-Wk=");
    WriteInt(p.penaltyMissPercent, 2);
    WriteText("%   ");
    WriteText(p.extraTime ? "Verl" : "    ");
    WriteText(p.shootout ? " 11mS  " : "       ");
    WriteText(p.obfRule ? std::string_view(obfRuleLabel) : std::string_view("<UN3>"));
    BlankAhead(11);
}

void DrawGridFrame() {
    for (int row = 3; row <= 21; ++row)
        for (int column : {19, 40, 61}) {
            GotoRC(row, column);
            SetWritingForeground(kSeparatorColour);
            WriteText("|");
        }
    GotoRC(21, 1);
    WriteText(" Durchschnitt:");
}

void DrawLineupPanel(int i, int j) {
    if (i >= 1 && i <= 5) {
        const Lineup& l = team1(i);
        const int r = panelRow(i);
        GotoRC(r, 1);
        drawPanelHeader(l, static_cast<char>('a' + i - 1), ")  [");
        // The row values are blanked up to column 18, the panel's last:
        // a row value of 100 or more (reachable through the players) widens
        // the line by a digit, and 14 blanks would leave that digit standing
        // after a later, narrower line ("-80" read as "-800").
        GotoRC(r + 1, 4);
        BlankAhead(15);
        if (l.active()) drawRowValues(l);
        GotoRC(r + 2, 4);
        BlankAhead(15);
        if (l.active()) drawHardRows(l);
    } else if (i == 0 && j >= 1 && j <= 3) {
        const Lineup& l = team2(j);
        const int c = gridColumn(j);
        GotoRC(3, c);
        drawPanelHeader(l, static_cast<char>('x' + j - 1), ") [");
        GotoRC(4, c + 1);
        BlankAhead(18);
        if (l.active()) drawRowValues(l);
        GotoRC(5, c + 1);
        BlankAhead(15);
        if (l.active()) drawHardRows(l);
    }
}

void DrawGridCell(int i, int j) {
    if (i < 1 || i > 5 || j < 1 || j > 3) return;
    const PairingStats& s = stats(i, j);
    const bool active = pairingActive(i, j);
    const bool exact = active && s.method == PairingMethod::Exact;
    const bool shown = exact || (active && s.games > 0);
    const int r = panelRow(i);
    const int c = gridColumn(j);

    GotoRC(r, c);
    if (exact)
        drawShares(s.exact);
    else if (shown)
        DrawPercentages(s);
    else
        BlankAhead(19);

    // The averages line is blanked first: a second average that drops below
    // 10 would otherwise leave the last digit of the wider earlier line.
    GotoRC(r + 1, c + 2);
    BlankAhead(17);
    if (shown) {
        const double games = static_cast<double>(s.games);
        WriteReal(6, 1, exact ? s.exact.goals1 : static_cast<double>(s.goals1) / games);
        WriteText(" : ");
        WriteReal(3, 1, exact ? s.exact.goals2 : static_cast<double>(s.goals2) / games);
    }

    // An exact cell has no games: its mark stands right-aligned where the
    // count would.
    GotoRC(r + 2, c + 4);
    if (active) {
        SetWritingForeground(HighlightTextColour());
        if (exact) {
            WriteText(std::string(kCountWidth - kExactMark.size(), ' '));
            WriteText(kExactMark);
        } else {
            WriteLong(s.games, kCountWidth);
        }
    } else {
        BlankAhead(kCountWidth);
    }
}

void DrawPercentages(const PairingStats& s) {
    if (s.games <= 0) {  // nothing to divide by: an empty line
        BlankAhead(18);
        return;
    }
    const double games = static_cast<double>(s.games);
    drawPercentLine(100.0 * static_cast<double>(s.team1Wins) / games, 100.0 * static_cast<double>(s.draws) / games,
                    100.0 * static_cast<double>(s.team2Wins) / games);
}

// A column total with exact cells carries its mixed shares in `exact`
// (the scheduler computes them with the counts).
void DrawColumnTotal(int j) {
    if (j < 1 || j > 3) return;
    GotoRC(21, gridColumn(j));
    const PairingStats& t = columnTotal(j);
    if (!team2(j).active())
        BlankAhead(19);
    else if (t.method == PairingMethod::Exact)
        drawShares(t.exact);
    else if (t.games > 0)
        DrawPercentages(t);
    else
        BlankAhead(19);
}

}  // namespace kb
