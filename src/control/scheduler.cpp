// The background simulation: each step plays one batch for the active
// pairing with the fewest games and, every updateFrequency batches, redraws
// the results grid without disturbing the cursor of whatever the user does.
// With exact cells on, a step first looks at one pairing not looked at yet
// and computes it exactly when that fits the budget of a step.
#include "control/scheduler.h"

#include <cstdint>

#include "exact/exact.h"
#include "model/model.h"
#include "platform/console.h"
#include "screen/mainscreen.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

bool g_exactCells = false;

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

// The first active pairing (in the order of ChoosePairing) that exact cells
// have not looked at yet.
bool firstUndecided(int& chosenI, int& chosenJ) {
    for (int i = 1; i <= 5; ++i) {
        if (!team1(i).active()) continue;
        for (int j = 1; j <= 3; ++j) {
            if (!team2(j).active() || stats(i, j).method != PairingMethod::Undecided) continue;
            chosenI = i;
            chosenJ = j;
            return true;
        }
    }
    return false;
}

// Computes pairing (i, j) exactly when that fits the budget and shows it
// with its column total at once; otherwise marks it for simulation.
void decidePairing(int i, int j) {
    PairingStats& s = stats(i, j);
    const std::optional<ExactFigures> figures =
        ExactFiguresWithin(team1(i), team2(j), simParameters, disciplineMatrix, kExactCellBudget);
    if (!figures) {
        s.method = PairingMethod::Simulated;
        return;
    }
    s.method = PairingMethod::Exact;
    s.exact = *figures;
    hideCursor();
    DrawGridCell(i, j);
    drawColumn(j);
    restoreCursor();
}

}  // namespace

void UseExactCells(bool on) { g_exactCells = on; }

std::optional<ExactFigures> ExactFiguresWithin(const Lineup& team1, const Lineup& team2,
                                               const SimParameters& params, const DisciplineMatrix& matrix,
                                               double budget) {
    Lineup one = team1;
    Lineup two = team2;
    buildDrawTable(one, params.obfRule);
    buildDrawTable(two, params.obfRule);
    const ExactRun run = computeExact(one, two, params, matrix, ExactRequest{budget, false});
    if (!run.completed()) return std::nullopt;
    const ExactResult& r = run.outcome;
    return ExactFigures{r.win, r.draw, r.loss, r.goals1, r.goals2};
}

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
    playMatches(setup, randomState, tally, simParameters.gamesPerBatch);
    addTally(s, tally);
}

bool SchedulerStep() {
    int i = 0;
    int j = 0;
    if (g_exactCells && firstUndecided(i, j)) {
        decidePairing(i, j);
        return true;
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
    return false;
}

}  // namespace kb
