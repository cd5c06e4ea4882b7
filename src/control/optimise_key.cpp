#include "control/optimise_key.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "control/screen_search.h"
#include "dialogs/dialogs.h"
#include "dialogs/keywait.h"
#include "model/model.h"
#include "model/pairing.h"
#include "platform/platform.h"
#include "screen/mainscreen.h"
#include "screen/output.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

// Ctrl-L repaints the terminal during the search as at the main menu.
// The progress line is written at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(200);

char letterOf(int slot) { return static_cast<char>(slot <= 5 ? 'a' + slot - 1 : 'x' + slot - 6); }

// Slots 1..8 for a..e, x..z in either case; 0 for any other key.
int slotForKey(int key) {
    const int up = AsciiUpper(key);
    if (up >= 'A' && up <= 'E') return up - 'A' + 1;
    if (up >= 'X' && up <= 'Z') return up - 'X' + 6;
    return 0;
}

// Shows the question (inverse) after an optional lead text (normal) and
// reads the answer.
int ask(const std::string& lead, const std::string& question) {
    ClearPromptArea();
    UseNormalColours();
    if (!lead.empty()) WriteText(lead);
    UseInverseColours();
    WriteText(question);
    UseNormalColours();
    WriteText(" ");
    return ReadKeySimulating();
}

// What the dialog asks before the search; false when left with ESC (or
// another key where only some are taken).
struct Choice {
    int slot = 0;
    int target = 0;
    ScreenVary vary = ScreenVary::Players;
    bool balanced = false;
    bool belowDice = false;
    bool opponent[9] = {};  // by slot
};

bool askVary(Choice& c) {
    const int key = AsciiUpper(ask("", " Variieren: s=Spieler und Bank, r=Reihenwerte, m=nur V/M/S (RETURN=s) ? "));
    if (key == 'S' || key == platform::kKeyReturn) c.vary = ScreenVary::Players;
    else if (key == 'R') c.vary = ScreenVary::Rows;
    else if (key == 'M') c.vary = ScreenVary::Vms;
    else return false;
    return true;
}

// J or N (either case) into `answer`; false for ESC or any other key.
bool askYesNo(const std::string& question, bool& answer) {
    const int key = AsciiUpper(ask("", question));
    if (key != 'J' && key != 'N') return false;
    answer = key == 'J';
    return true;
}

// The other team's active lineups, each switched by its letter; RETURN
// starts with those switched on (at least one).
bool askOpponents(Choice& c) {
    const auto [first, last] = opposingSlots(c.slot);
    for (int k = first; k <= last; ++k) c.opponent[k] = lineup(k).active();
    for (;;) {
        std::string lead = " Gegner:";
        bool any = false;
        for (int k = first; k <= last; ++k) {
            if (!lineup(k).active()) continue;
            lead += ' ';
            lead += c.opponent[k] ? letterOf(k) : '-';
            any = any || c.opponent[k];
        }
        lead += ' ';
        const int key = ask(lead, c.slot <= 5 ? " (x..z an/aus, RETURN=Start) ? " : " (a..e an/aus, RETURN=Start) ? ");
        if (key == platform::kKeyReturn && any) return true;
        const int k = slotForKey(key);
        if (k >= first && k <= last && lineup(k).active()) {
            c.opponent[k] = !c.opponent[k];
        } else if (key == platform::kKeyEsc) {
            return false;
        }
    }
}

bool runDialog(Choice& c) {
    c.slot = slotForKey(ask("", " Optimieren: Welche Aufstellung (a..e, x..z) ? "));
    if (c.slot == 0 || !lineup(c.slot).active()) return false;
    c.target = slotForKey(ask(std::string(" Optimiere ") + letterOf(c.slot) + " nach ", " (a..e, x..z) ? "));
    if (c.target == 0) return false;
    bool anyOpponent = false;
    for (int k = opposingSlots(c.slot).first; k <= opposingSlots(c.slot).last; ++k)
        anyOpponent = anyOpponent || lineup(k).active();
    if (!anyOpponent || !askVary(c)) return false;
    if (!askYesNo(" Nur ausgewogene Aufstellungen (J/N) ? ", c.balanced)) return false;
    if (!askYesNo(" Torwart und Ausputzer unter ihren Wuerfeln (J/N) ? ", c.belowDice)) return false;
    return askOpponents(c);
}

ScreenSearchRequest requestOf(const Choice& c) {
    ScreenSearchRequest r;
    r.base = lineup(c.slot);
    for (int k = 1; k <= 8; ++k)
        if (c.opponent[k]) r.opponents.push_back(lineup(k));
    r.asTeam2 = c.slot > 5;
    r.params = simParameters;
    r.matrix = disciplineMatrix;
    r.vary = c.vary;
    r.balanced = c.balanced;
    r.belowDice = c.belowDice;
    return r;
}

// Row 24: the evaluations so far and the best expected points.
void showProgress() {
    GotoRC(24, 2);
    UseNormalColours();
    WriteLong(ScreenSearchEvaluations(), 8);
    WriteText(" Aufstellungen bewertet, beste ");
    const double best = ScreenSearchBest();
    WriteReal(6, 3, std::isnan(best) ? 0.0 : best);
    WriteText(" Punkte  (ESC = Abbruch)");
    ClearToEndOfLine();
}

// Waits for the search, answering ESC and Ctrl-L (other keys are dropped)
// and showing the progress.
void watchSearch(const Choice& c) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(std::string(" Optimiere ") + letterOf(c.slot) + " nach " + letterOf(c.target) + ": ");
    UseNormalColours();
    CursorOff();
    auto shown = std::chrono::steady_clock::now() - kProgressEvery;
    while (!ScreenSearchDone()) {
        while (platform::keyWaiting()) {
            const int key = platform::readKey();
            if (key == platform::kKeyEsc) StopScreenSearch();
            if (key == platform::kKeyCtrlL) platform::repaintTerminal();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - shown >= kProgressEvery) {
            shown = now;
            showProgress();
        }
        platform::waitForInputFor(50);
    }
    CursorOn();
}

const char* endText(const ScreenSearchAnswer& a) {
    if (a.certified) return ", bewiesen";
    switch (a.end) {
        case ScreenSearchEnd::Escape: return ", nicht bewiesen (ESC)";
        case ScreenSearchEnd::Budget: return ", nicht bewiesen (Suchbudget)";
        case ScreenSearchEnd::PairingOverBudget: return ", nicht bewiesen (Paarung zu teuer)";
        case ScreenSearchEnd::Completed: break;
    }
    return ", nicht bewiesen";
}

// Rows 23 to 25: what the search found, kept until the next key.
void showAnswer(const Choice& c, const ScreenSearchAnswer& a) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(std::string(" Optimiert: ") + letterOf(c.slot) + " nach " + letterOf(c.target) + " ");
    UseNormalColours();
    WriteText("  ");
    WriteLong(a.evaluations, 1);
    WriteText(" Aufstellungen in ");
    WriteReal(1, 2, a.seconds);
    WriteText(" s");
    GotoRC(24, 2);
    if (!a.found) {
        WriteText(a.end == ScreenSearchEnd::Escape ? " Abgebrochen, keine Aufstellung bewertet"
                                                   : " Keine Aufstellung im Suchraum");
        return;
    }
    WriteText(" Punkte ");
    WriteReal(1, 3, a.before);
    WriteText(" -> ");
    WriteReal(1, 3, a.after);
    WriteText(endText(a));
    const Lineup& l = a.best;
    if (l.rowValues[kRowT] >= simParameters.goalkeeperDie || l.rowValues[kRowA] >= simParameters.sweeperDie) {
        GotoRC(25, 2);
        WriteText(" Torwart/Ausputzer am Wuerfel: haelt jeden Schuss (Modell laesst nichts zu)");
    }
}

void received(int slot) {
    if (slot <= 5) {
        DrawLineupPanel(slot, 0);
        for (int j = 1; j <= 3; ++j) clearPairing(stats(slot, j));
    } else {
        DrawLineupPanel(0, slot - 5);
        for (int i = 1; i <= 5; ++i) clearPairing(stats(i, slot - 5));
    }
    RequestGridRedraw();
}

}  // namespace

void OptimiseCommand() {
    Choice c;
    if (!runDialog(c)) return;
    StartScreenSearch(requestOf(c));
    watchSearch(c);
    const ScreenSearchAnswer a = TakeScreenSearchAnswer();
    if (a.found) {
        lineup(c.target) = a.best;
        received(c.target);
    }
    showAnswer(c, a);
    platform::waitForKeySimulating();  // the key is the menu's
}

}  // namespace kb
