// The background simulation: each step plays one batch for the active
// pairing with the fewest games and, every updateFrequency batches, redraws
// the results grid without disturbing the cursor of whatever the user does.
#include "control/scheduler.h"

#include <cstdint>

#include "model/model.h"
#include "platform/console.h"
#include "screen/mainscreen.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

// The step's own record of the cursor: the single saved position of the
// screen module may belong to an open number field.
int g_redrawColumn = 1;
int g_redrawRow = 1;

void redrawGrid() {
    CursorOff();
    GetCursor(g_redrawColumn, g_redrawRow);
    for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 5; ++i) DrawGridCell(i, j);
        sumColumns(j, j);
        DrawColumnTotal(j);
    }
    batchCounter = 0;
    // A cursor just past the end of a row (column 81, after writing column
    // 80) is put back there as well: GotoXY alone would refuse it and leave
    // the cursor in the grid.
    if (g_redrawColumn > platform::kColumns) {
        GotoXY(platform::kColumns, g_redrawRow);
        platform::Console& c = platform::console();
        c.cursorX = g_redrawColumn;
        c.cursorDirty = true;
    } else {
        GotoXY(g_redrawColumn, g_redrawRow);
    }
    CursorOn();
}

}  // namespace

bool ChoosePairing(int& chosenI, int& chosenJ) {
    int32 bound = kMaxGamesPerPairing;
    bool chosen = false;
    for (int i = 1; i <= 5; ++i) {
        if (team1(i).rowValueTotal() <= 0) continue;
        for (int j = 1; j <= 3; ++j) {
            if (team2(j).rowValueTotal() <= 0) continue;
            const int32 games = stats(i, j).games;
            if (games < bound) {
                bound = games;
                chosenI = i;
                chosenJ = j;
                chosen = true;
            }
        }
    }
    return chosen;
}

void PlayBatch(int i, int j) {
    Lineup& home = team1(i);
    Lineup& away = team2(j);
    buildDrawTable(home, simParameters.obfRule);
    buildDrawTable(away, simParameters.obfRule);
    const PairingSetup setup = makePairingSetup(home, away, simParameters, disciplineMatrix);
    PairingStats& s = stats(i, j);
    s.chances1 = setup.chances1;
    s.chances2 = setup.chances2;
    MatchTally tally;
    playMatches(setup, randomState, tally, simParameters.gamesPerBatch);
    addTally(s, tally);
}

bool SchedulerStep() {
    int i = 0;
    int j = 0;
    if (ChoosePairing(i, j)) {
        PlayBatch(i, j);
        if (batchCounter < INT16_MAX) ++batchCounter;
        if (displaySettings.updateFrequency <= batchCounter) redrawGrid();
        return true;
    }
    if (batchCounter > 0) {
        redrawGrid();
        return true;
    }
    return false;
}

}  // namespace kb
