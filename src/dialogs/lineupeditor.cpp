// The lineup editor: a working copy of one lineup is edited in the prompt
// area and replaces the stored lineup on RETURN when it differs from it.
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/keywait.h"
#include "screen/output.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

constexpr std::int16_t kFigureLimit = 100;  // figures and players 0..99
const char* const kRowLabels[5] = {" T:", " A:", " V:", " M:", " S:"};

void writeRowSet(const RowSet& set, int width, int totalWidth) {
    for (int r = 1; r <= 5; ++r) {
        if (r > 1) WriteText("-");
        WriteInt(set[r], width);
    }
    WriteText("=");
    WriteInt(set.total, totalWidth);
}

void drawEditor(char key, const Lineup& working) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" Team ");
    WriteText(std::string(1, key));
    WriteText("): ");
    UseNormalColours();
    WriteText("  ");
    writeRowSet(working.rowValues, 2, 3);
    WriteText("    H:[");
    writeRowSet(working.hardness, 1, 1);
    WriteText("]    E:<");
    writeRowSet(working.extraPoints, 1, 1);
    WriteText(">");
    WriteLineBreak();
    WriteText("             SPACE) Reihen     s) Spieler     h) Haerte     e) Extrapunkte");
    WriteLineBreak();
    WriteText("     ESCAPE) Aenderungen zuruecknehmen     l) loeschen     RETURN) ok  ");
}

// Row 24 from column 2 on is cleared and the entry's title is shown.
void startEntryLine(std::string_view title) {
    GotoRC(24, 2);
    ClearToEndOfScreen();
    GotoRC(24, 2);
    UseInverseColours();
    WriteText(title);
    UseNormalColours();
    WriteText("  ");
}

// After a field that ended empty: back onto the start of its label, so
// that the next label takes its place. Label and field are blanked, since
// RETURN on an empty field leaves "-1" shown and the last row has no label
// after it.
void backOverEmptyField() {
    RestoreCursor();  // the number field keeps its start as saved position
    CursorLeft();
    CursorLeft();
    CursorLeft();
    BlankAhead(3 + 5);
}

}  // namespace

void EnterRowFigures(std::string_view title, RowSet& figures) {
    startEntryLine(title);
    figures.total = 0;
    for (int r = 1; r <= 5; ++r) {
        WriteText(kRowLabels[r - 1]);
        NumberField(kFigureLimit, false, figures[r]);
        figures.total = static_cast<int16>(figures.total + figures[r]);
    }
}

void EnterPlayers(Lineup& working) {
    startEntryLine(" Spieler: ");
    WriteText(kRowLabels[kRowT - 1]);
    NumberField(kFigureLimit, false, working.goalkeeper);
    WriteText(kRowLabels[kRowA - 1]);
    NumberField(kFigureLimit, true, working.sweeper);
    int players = 2;
    if (working.sweeper < 0) {  // -1: no sweeper
        backOverEmptyField();
        players = 1;
    }
    for (int row = kRowV; row <= kRowS; ++row) {
        for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
            if (players >= kMaxPlayers) {
                working.player(row, slot) = -1;  // not visited, not shown
                continue;
            }
            WriteText(slot == 1 ? kRowLabels[row - 1] : " + ");
            NumberField(kFigureLimit, true, working.player(row, slot));
            if (working.player(row, slot) < 0) {  // -1: the row ends here
                backOverEmptyField();
                for (int s = slot; s <= kSlotsPerRow; ++s) working.player(row, s) = -1;
                break;
            }
            ++players;  // a player of value 0 counts as well
        }
    }
}

bool EditLineup(char key, Lineup& stored) {
    Lineup working = stored;
    drawEditor(key, working);
    for (;;) {
        int k = ReadKeySimulating();
        if (k == platform::kKeyReturn) break;
        switch (k) {
            case ' ':
                EnterRowFigures(" Reihenwerte: ", working.rowValues);
                distributeRowValues(working);
                break;
            case 's':
                EnterPlayers(working);
                recomputeRowValues(working);
                break;
            case 'h':
                EnterRowFigures(" Haerte: ", working.hardness);
                recomputeRowValues(working);
                break;
            case 'e':
                EnterRowFigures(" Extrapunkte: ", working.extraPoints);
                recomputeRowValues(working);
                break;
            case 'l':
                clearLineup(working);
                break;
            case platform::kKeyEsc:
                working = stored;
                break;
            default:
                break;
        }
        drawEditor(key, working);
        RunOneIdleStep();
    }
    // The whole record counts, the draw table included: a batch may have
    // rebuilt the stored table while the editor was open.
    if (working == stored) return false;
    stored = working;
    return true;
}

}  // namespace kb
