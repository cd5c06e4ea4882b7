// The choice view on a screen of its own.
#include "screen/choiceview.h"

#include <string>

#include "platform/platform.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace kb {

namespace {

constexpr int kTableRow = 6;    // the heading; lineups a..e on the rows below
constexpr int kWeightRow = 13;
constexpr int kCellColumn = 10;  // x's figures; y and z 9 columns further each
constexpr int kAverageColumn = 39;
constexpr int kWorstColumn = 49;
constexpr int kShareColumn = 58;

// Gives 17, 25 and 33. Drawing and typing both place the weight by it, so the field being edited
// covers the figure shown.
int weightColumn(int j) { return 17 + 8 * (j - 1); }

// k counts from 1: letter('a', 3) is "c", letter('x', 2) is "y".
std::string letter(char first, int k) { return std::string(1, static_cast<char>(first + k - 1)); }

void writeAt(int row, int column, const std::string& text) {
    GotoRC(row, column);
    WriteText(text);
}

// A share as a percentage with one decimal ("100.0%").
void writeShare(double share) {
    WriteReal(5, 1, 100 * share);
    WriteText("%");
}

// Null when there is no decision yet or the lineup has no row in it; drawLineup then leaves the
// last three columns blank.
const DecisionRow* rowOf(const ChoiceViewData& v, int i) {
    if (!v.decision) return nullptr;
    for (const DecisionRow& r : v.decision->team1.rows)
        if (r.lineup == i) return &r;
    return nullptr;
}

void drawLineup(const ChoiceViewData& v, int i) {
    const int row = kTableRow + i;
    writeAt(row, 3, letter('a', i) + ")");
    if (!v.team1Active[i - 1]) return;
    for (int j = 1; j <= 3; ++j) {
        const ChoiceCell& c = v.cells[i - 1][j - 1];
        if (!c.shown) continue;
        GotoRC(row, kCellColumn + 9 * (j - 1));
        WriteReal(7, 3, c.points);
        WriteText(c.exact ? "*" : " ");
    }
    const DecisionRow* r = rowOf(v, i);
    if (r == nullptr) return;
    GotoRC(row, kAverageColumn);
    WriteReal(7, 3, r->average.value);
    WriteText(r->tiedWithBest ? "~" : " ");
    GotoRC(row, kWorstColumn);
    WriteReal(7, 3, r->worst);
    GotoRC(row, kShareColumn);
    // mix runs parallel to rows, not to lineup numbers, so the row's position is its index: if b
    // and d alone have rows, d's share is mix[1]. The subtraction holds because rowOf points into
    // this same vector.
    writeShare(v.decision->team1.mix[static_cast<std::size_t>(r - v.decision->team1.rows.data())]);
}

void drawWeights(const ChoiceViewData& v) {
    writeAt(kWeightRow, 3, "Gewichte:");
    for (int j = 1; j <= 3; ++j) {
        writeAt(kWeightRow, weightColumn(j) - 3, letter('x', j) + "= ");
        // An inactive lineup gets a dash as wide as the two-digit weight, so the columns stay in
        // line.
        if (v.team2Active[j - 1])
            WriteInt(v.weights[static_cast<std::size_t>(j - 1)], 2);
        else
            WriteText(" -");
    }
}

void drawMix(int row, const char* label, const std::vector<int>& lineups, const std::vector<double>& mix) {
    writeAt(row, 3, label);
    for (std::size_t k = 0; k < lineups.size(); ++k) {
        const int n = lineups[k];
        // Lineups are numbered through both teams: 1 to 5 are a to e, 6 to 8 are x to z, so 7
        // gives letter('x', 2), a "y".
        WriteText(std::string("  ") + (n <= 5 ? letter('a', n) : letter('x', n - 5)) + " ");
        writeShare(mix[k]);
    }
}

std::vector<int> lineupsOf(const DecisionSide& side) {
    std::vector<int> out;
    for (const DecisionRow& r : side.rows) out.push_back(r.lineup);
    return out;
}

void drawDecision(const Decision& d) {
    writeAt(15, 3, "Gleichgewicht der Punktdifferenz (a..e minus x..z):  Wert ");
    WriteReal(1, 3, d.game.value);
    drawMix(16, "Mischung a..e:", lineupsOf(d.team1), d.team1.mix);
    drawMix(17, "Mischung x..z:", lineupsOf(d.team2), d.team2.mix);
    // best and safest are positions in rows, not lineup numbers, so the letter comes from the row
    // found there; rows must not be empty.
    writeAt(19, 3, "Beste nach Mittel: " + letter('a', d.team1.rows[d.team1.best].lineup));
    writeAt(19, 30, "Sicherste (bestes Minimum): " + letter('a', d.team1.rows[d.team1.safest].lineup));
}

// The table's heading from column 3: each label ends where its figures end.
std::string heading() {
    std::string h(kShareColumn + 6 - 3 + 1, ' ');
    auto place = [&](const std::string& label, int lastColumn) {
        // h begins at screen column 3, hence the - 3. "Mittel" ending at column 45 starts at index
        // 45 - 3 - 6 + 1 = 37, which is column 40. A label reaching left of column 3 would make
        // the index negative and replace would throw.
        h.replace(static_cast<std::size_t>(lastColumn - 3 - static_cast<int>(label.size()) + 1), label.size(), label);
    };
    place("Aufst.", 8);
    for (int j = 1; j <= 3; ++j) place(letter('x', j), kCellColumn + 9 * (j - 1) + 6);
    place("Mittel", kAverageColumn + 6);
    place("Minimum", kWorstColumn + 6);
    place("Anteil", kShareColumn + 5);
    return h;
}

}  // namespace

void DrawChoiceView(const ChoiceViewData& v) {
    CursorOff();
    ClearScreen();
    writeAt(2, 31, "Wahl der Aufstellung");
    writeAt(4, 3, "Erwartete Punkte (Sieg 3, Remis 1, Niederlage 0) von a..e gegen x..z");
    GotoRC(kTableRow, 3);
    UseInverseColours();
    WriteText(heading());
    // Must come before the lineups, or they would be drawn inverse like the heading.
    UseNormalColours();
    for (int i = 1; i <= 5; ++i) drawLineup(v, i);
    drawWeights(v);
    if (v.decision)
        drawDecision(*v.decision);
    else
        writeAt(15, 3, "Noch nicht alle aktiven Paarungen haben Ergebnisse.");
    writeAt(20, 3, "* = exakt berechnet, sonst simuliert;  ~ = vom Besten nicht zu unterscheiden");
    CursorOn();
    writeAt(23, 3, "x, y, z = Gewicht aendern,  andere Taste = zurueck ");
}

std::optional<std::int16_t> TypeChoiceWeight(int j, std::int16_t current) {
    int v = current;
    bool fresh = true;
    for (;;) {
        // Each pass redraws the field, so a key's effect shows before the next one is awaited;
        // keys without a meaning here change nothing.
        GotoRC(kWeightRow, weightColumn(j));
        UseInverseColours();
        WriteInt(static_cast<std::int16_t>(v), 2);
        UseNormalColours();
        GotoRC(kWeightRow, weightColumn(j) + 1);
        platform::waitForKeyQuiet();
        const int key = platform::readKey();
        if (key == platform::kKeyReturn) return static_cast<std::int16_t>(v);
        if (key == platform::kKeyEsc) return std::nullopt;
        if (key == platform::kKeyBackspace) v /= 10;
        // The first digit replaces the old weight, and a third starts over, so typing stays within
        // 0 to 99. From 50, the keys 7, 5, 3 give 7, 75, 3. Backspace first makes 50 into 5 and
        // ends fresh, so a 2 then gives 52.
        if (key >= '0' && key <= '9') v = (fresh || v >= 10 ? 0 : v * 10) + (key - '0');
        if (key == platform::kKeyBackspace || (key >= '0' && key <= '9')) fresh = false;
    }
}

}  // namespace kb
