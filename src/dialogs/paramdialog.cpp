// The simulation parameter dialog, the value prompt it shares with the
// display dialog, and the entry of a discipline-matrix file name.
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/keywait.h"
#include "files/textfile.h"
#include "screen/mainscreen.h"
#include "screen/matrixview.h"
#include "screen/output.h"
#include "screen/prompt.h"
#include "screen/screen.h"

namespace kb {

namespace {

// readItem takes this code as a second erase key. endsItem lets 127 through, so without its own
// test it would be echoed and stored as part of the name.
constexpr int kKeyDelete = 127;
// Characters beyond this many are still echoed and counted in readItem, but not kept.
constexpr std::size_t kItemStored = 256;  // characters kept of a typed item

// The part of SimParameters the dialog edits on a copy; redCardRate is
// edited in place.
struct ParameterCopy {
    int16 goalkeeperDie;
    int16 sweeperDie;
    int16 penaltyDie;
    int16 penaltyPercent;
    int16 penaltyMissPercent;
    bool extraTime;
    bool shootout;
    bool obfRule;
    std::string disciplineMatrixFile;
};

// The initialisers are matched to the fields of ParameterCopy by position. Two int16 values in the
// wrong order would still compile and quietly swap parameters.
ParameterCopy copyOf(const SimParameters& p) {
    return {p.goalkeeperDie, p.sweeperDie,  p.penaltyDie, p.penaltyPercent,         p.penaltyMissPercent,
            p.extraTime,     p.shootout,    p.obfRule,    p.disciplineMatrixFile};
}

void drawDialog(const ParameterCopy& w) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" Parameter: ");
    UseNormalColours();
    WriteText("  ");
    WriteText("t) TW=");
    WriteInt(w.goalkeeperDie, 2);
    WriteText("   u) AW=");
    WriteInt(w.sweeperDie, 2);
    WriteText("   v) Verlaengerung=");
    // "Ja" is padded to the width of "Nein", so the items after it keep their columns when the
    // value toggles.
    WriteText(w.extraTime ? "Ja  " : "Nein");
    WriteText("   e) 11m-Sch.=");
    WriteText(w.shootout ? "Ja" : "Nein");
    WriteLineBreak();
    WriteText(" ESC) Abbruch    RETURN) ok    f) 11mW=");
    WriteInt(w.penaltyDie, 2);
    WriteText("   g) 11mWk=");
    WriteInt(w.penaltyPercent, 2);
    WriteText("%   h) 11mFehlWk=");
    WriteInt(w.penaltyMissPercent, 2);
    WriteLineBreak();
    WriteText(" s) ");
    // Shows d) or w) by the same obfRule test that EditParameters applies before acting on those
    // keys, so the two must change together.
    if (w.obfRule) {
        WriteText("Strafenb=OBF");
        WriteText("   d) D-Matrix-Datei=");
        WriteText(w.disciplineMatrixFile);
    } else {
        WriteText("Strafenberechnung=UN3");
        WriteText("   w) RK-Wk=");
        WriteInt(simParameters.redCardRate, 1);
        WriteText("%/100");
    }
    WriteText("  ");
}

// Codes up to the blank and from 128 up end an item, so a typed name can hold neither blanks nor
// characters outside ASCII.
bool endsItem(int key) { return key <= ' ' || key >= 128; }

// Reads one blank-delimited item without simulating; the key that ends it
// is consumed.
std::string readItem() {
    std::string stored;
    std::size_t length = 0;  // characters typed and not removed
    for (;;) {
        platform::waitForKeyQuiet();
        int k = platform::readKey();
        // Must come before the endsItem test, which would take the blank as the end of an empty
        // item. It applies again once everything typed has been erased.
        if (k == ' ' && length == 0) continue;  // leading blanks, not echoed
        if (k == platform::kKeyBackspace || k == kKeyDelete) {
            if (length > 0) {
                --length;
                // The stored text shrinks only once the count falls below its size. After 300
                // typed characters 256 are stored: 44 erasures only lower the count to 256, and
                // the 45th cuts the text to 255.
                if (stored.size() > length) stored.resize(length);
                CursorLeft();
                WriteText(" ");
                CursorLeft();
            }
            continue;
        }
        if (endsItem(k)) break;
        WriteText(std::string(1, static_cast<char>(k)));
        if (stored.size() < kItemStored) stored.push_back(static_cast<char>(k));
        ++length;
    }
    return cutText(stored);
}

}  // namespace

void PromptValue(std::string_view title, std::int16_t& value, std::int16_t limit, bool zeroAllowed) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" ");
    WriteText(title);
    WriteText(": ");
    UseNormalColours();
    WriteText(" ");
    NumberField(limit, false, value);
    // Whatever the field leaves below 1 is lifted to the lowest value allowed: an entry of 0
    // becomes 1, or stays 0 where zeroAllowed is set.
    if (value < 1) value = zeroAllowed ? 0 : 1;
}

// Changes workingName only when a file is found; an empty entry or an unknown file keeps the
// earlier name. The matrix itself is not read until EditParameters ends with RETURN.
void EnterFileName(std::string& workingName) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" D-Matrix-Datei: ");
    UseNormalColours();
    WriteText(" ");
    const std::string typed = readItem();
    if (typed.empty()) return;
    // A name that exists as typed is taken as it stands; otherwise its
    // completion, kept whole however long the directory is. A name with
    // wildcards counts only when it matches exactly one file.
    std::string name;
    const bool found = FindTypedFile(typed, name);
    WriteLineBreak();
    if (!found) {
        ShowMessage("Datei existiert nicht!");
        return;
    }
    workingName = name;
}

bool EditParameters() {
    // Batches go on running while the dialog waits for keys, so edits go to a copy and reach
    // simParameters together on RETURN.
    ParameterCopy w = copyOf(simParameters);
    bool changed = false;
    drawDialog(w);
    for (;;) {
        int k = ReadKeySimulating();
        if (k == platform::kKeyReturn) break;
        // Dropping the copy undoes the edits except redCardRate, which has already gone into
        // simParameters.
        if (k == platform::kKeyEsc) {
            changed = false;
            break;
        }
        switch (k) {
            case 't': PromptValue("Torwart-Wuerfel", w.goalkeeperDie, 100, false); break;
            case 'u': PromptValue("Ausputzer-Wuerfel", w.sweeperDie, 100, false); break;
            case 'f': PromptValue("Elfmeter-Wuerfel", w.penaltyDie, 100, false); break;
            case 'g': PromptValue("Elfmeter-Wahrscheinlichkeit", w.penaltyPercent, 100, true); break;
            case 'h':
                PromptValue("Elfmeter-Fehlschuss-Wahrscheinlichkeit", w.penaltyMissPercent, 100, true);
                break;
            case 'v': w.extraTime = !w.extraTime; break;
            case 'e': w.shootout = !w.shootout; break;
            case 's':
                w.obfRule = !w.obfRule;
                if (w.obfRule) {
                    ShowDisciplineMatrix();
                    DrawMainScreen();
                }
                break;
            case 'd':
                if (w.obfRule) EnterFileName(w.disciplineMatrixFile);
                break;
            case 'w':
                // In place: the batches running meanwhile use the value as typed.
                if (!w.obfRule)
                    PromptValue("UN3 Wahrscheinlichkeit Rote Karte in 1/100% ", simParameters.redCardRate, 1000,
                                true);
                break;
            default: break;
        }
        // Records that a key was handled, not that a value differs: after a key without a command,
        // RETURN still writes the copy back and returns true.
        changed = true;
        // The prompts clear the prompt area, so the dialog has to be drawn again after them.
        drawDialog(w);
        RunOneIdleStep();
    }
    if (changed) {
        simParameters.goalkeeperDie = w.goalkeeperDie;
        simParameters.sweeperDie = w.sweeperDie;
        simParameters.penaltyDie = w.penaltyDie;
        simParameters.penaltyPercent = w.penaltyPercent;
        simParameters.penaltyMissPercent = w.penaltyMissPercent;
        simParameters.extraTime = w.extraTime;
        simParameters.shootout = w.shootout;
        simParameters.obfRule = w.obfRule;
        // The name is not assigned here but handed on to TakeMatrixFile; the matrix is shown and
        // the screen redrawn only if that succeeds.
        LoadMatrixFile(w.disciplineMatrixFile);
    }
    return changed;
}

}  // namespace kb
