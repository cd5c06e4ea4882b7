// Program start and the main loop: one key per turn, then one step of the
// background simulation.
#include "control/mainloop.h"

#include "model/model.h"
#include "control/choice_key.h"
#include "control/optimise_key.h"
#include "control/scheduler.h"
#include "dialogs/dialogs.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/mainscreen.h"
#include "screen/output.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

// The keys this program adds to the menu, on row 25.
constexpr const char* kOwnKeysRow = "            o=Optimieren, w=Wahl";

// Ctrl-L: the terminal is repainted, as in any full-screen terminal program.

void editTeam1(int key) {
    const int i = key - 'a' + 1;
    if (!EditLineup(static_cast<char>(key), team1(i))) return;
    DrawLineupPanel(i, 0);
    for (int j = 1; j <= 3; ++j) clearPairing(stats(i, j));
    RequestGridRedraw();
}

// The counterpart for 'x'..'z' as 1..3: a changed lineup of team 2 voids its results against the
// five of team 1.
void editTeam2(int key) {
    const int j = key - 'x' + 1;
    if (!EditLineup(static_cast<char>(key), team2(j))) return;
    DrawLineupPanel(0, j);
    for (int i = 1; i <= 5; ++i) clearPairing(stats(i, j));
    RequestGridRedraw();
}

}  // namespace

void InitModules() {
    InitKeywordFiles();
    InitScreen();
    setSimulationDefaults(simParameters, disciplineMatrix);
    InitColourSchemes();
    platform::setIdleWork(&SchedulerStep);
}

void MainProgram() {
    displaySettings.colourSpec = cutText(ColourScheme(1));
    ApplyColourSpec(displaySettings.colourSpec);
    StartupLoad();
    // Needed once before the loop, because DispatchKey shows the menu only after it has read a
    // key.
    ShowMenuLine();
    while (DispatchKey()) {
        platform::showKeyEffects();  // before the next batch, not after it
        if (!SchedulerStep()) platform::waitBriefly();  // nothing to simulate: block until a key
    }
}

bool DispatchKey() {
    if (!platform::keyWaiting()) return true;
    const int key = platform::readKey();
    switch (key) {
        case 'a': case 'b': case 'c': case 'd': case 'e':
            editTeam1(key);
            break;
        case 'x': case 'y': case 'z':
            editTeam2(key);
            break;
        case 'p':
            if (EditParameters()) {
                clearAllPairings();
                RequestGridRedraw();
                DrawParameterLine();
            }
            break;
        case 'v':
            (void)EditDisplaySettings();
            break;
        case 'j':
            CopyOrSwapLineups(false);
            break;
        case 'k':
            CopyOrSwapLineups(true);
            break;
        case 'l':
            LoadCommand();
            break;
        case 'o':
            OptimiseCommand();
            break;
        case 's':
            SaveCommand();
            break;
        case 'w':
            ChoiceCommand();
            break;
        case 'n':
            DrawMainScreen();
            platform::repaintTerminal();  // also what others wrote into the terminal goes
            break;
        case platform::kKeyCtrlL:
            platform::repaintTerminal();
            break;
        case 'q':
        case platform::kKeyEsc:
            if (ConfirmQuit()) return false;
            break;
        default:  // upper-case letters, the 0 of an extended key, ...
            break;
    }
    ShowMenuLine();
    return true;
}

void ShowMenuLine() {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" Auswahl: ");
    UseNormalColours();
    WriteText(" a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,");
    WriteLineBreak();
    WriteText("            l=Laden, s=Speichern, n=Bildschirm neu, q/ESCAPE=Beenden  ");
    // The program's own keys on the row below, in the same colours; the
    // cursor waits after the menu as before.
    int column = 0, row = 0;
    GetCursor(column, row);
    WriteLineBreak();
    WriteText(kOwnKeysRow);
    GotoXY(column, row);
}

bool ConfirmQuit() { return AskYesNo(" Beenden (J/N) ? "); }

}  // namespace kb
