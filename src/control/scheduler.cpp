// The background simulation: each step plays one batch for the active
// pairing with the fewest games and, every updateFrequency batches, redraws
// the results grid without disturbing the cursor of whatever the user does.
// With exact cells on, a step first queues the pairings not looked at yet
// for the workers and shows the exact figures that have arrived.
#include "control/scheduler.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "control/exact_cells.h"
#include "model/model.h"
#include "platform/console.h"
#include "screen/mainscreen.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

constinit RandomState screenRandom = random_detail::stateFromSeed(kDefaultSeed);

namespace {

// The step's own record of the cursor: the single saved position of the
// screen module may belong to an open number field.
int g_redrawColumn = 1;
int g_redrawRow = 1;

void hideCursor() {
    CursorOff();
    GetCursor(g_redrawColumn, g_redrawRow);
}

void restoreCursor() {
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

// Mixes the exact cells of column j into its total, after sumColumns. The
// total pools the simulated games of the column's active pairings, so each
// simulated cell counts with its games; the scheduler keeps those nearly
// equal, which makes the total about the mean of the cells. An exact cell
// counts as if it had as many games as the column's best-served simulated
// cell (at least one): a column of exact cells shows their plain mean, a
// mixed one about the mean of all its cells, and a column without exact
// cells its pooled counts as ever. The mixed shares go to the total's
// `exact` with method Exact.
void mixExactCells(int j) {
    if (!team2(j).active()) return;
    int cells = 0;
    ExactFigures sum;
    int32 weight = 1;
    for (int i = 1; i <= 5; ++i) {
        if (!team1(i).active()) continue;
        const PairingStats& s = stats(i, j);
        if (s.method == PairingMethod::Exact) {
            ++cells;
            sum.win += s.exact.win;
            sum.draw += s.exact.draw;
            sum.loss += s.exact.loss;
        } else if (s.games > weight) {
            weight = s.games;
        }
    }
    if (cells == 0) return;
    PairingStats& total = columnTotal(j);
    const double w = static_cast<double>(weight);
    const double games = static_cast<double>(total.games) + w * cells;
    total.method = PairingMethod::Exact;
    total.exact.win = (static_cast<double>(total.team1Wins) + w * sum.win) / games;
    total.exact.draw = (static_cast<double>(total.draws) + w * sum.draw) / games;
    total.exact.loss = (static_cast<double>(total.team2Wins) + w * sum.loss) / games;
}

void drawColumn(int j) {
    sumColumns(j, j);
    mixExactCells(j);
    DrawColumnTotal(j);
}

void redrawGrid() {
    hideCursor();
    for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 5; ++i) DrawGridCell(i, j);
        drawColumn(j);
    }
    batchCounter = 0;
    restoreCursor();
}

// Draws the cells whose exact figures just arrived, with their
// columns' totals, around the cursor of whatever the user does.
void showExactCells(const std::vector<std::pair<int, int>>& cells) {
    if (cells.empty()) return;
    hideCursor();
    bool column[3] = {false, false, false};
    for (const auto& [i, j] : cells) {
        DrawGridCell(i, j);
        column[j - 1] = true;
    }
    for (int j = 1; j <= 3; ++j)
        if (column[j - 1]) drawColumn(j);
    restoreCursor();
}

}  // namespace

bool ChoosePairing(int& chosenI, int& chosenJ) {
    int32 bound = kMaxGamesPerPairing;
    bool chosen = false;
    for (int i = 1; i <= 5; ++i) {
        if (team1(i).rowValueTotal() <= 0) continue;
        for (int j = 1; j <= 3; ++j) {
            if (team2(j).rowValueTotal() <= 0) continue;
            if (stats(i, j).method == PairingMethod::Exact) continue;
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
    playMatches(setup, screenRandom, tally, simParameters.gamesPerBatch);
    addTally(s, tally);
}

bool SchedulerStep() {
    int i = 0;
    int j = 0;
    bool served = false;
    if (ExactCellsOn()) {
        std::vector<std::pair<int, int>> arrived;
        served = ServeExactCells([&](int ci, int cj) { arrived.emplace_back(ci, cj); });
        showExactCells(arrived);
    }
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
    return served;
}

}  // namespace kb
