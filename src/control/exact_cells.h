// The screen's exact cells: every active pairing is computed exactly on a
// worker thread, within the report's default budget, while the scheduler
// goes on simulating it; its figures replace the simulated ones when they
// arrive, and a pairing over its budget stays simulated.
//
// Only the main thread touches the model and the screen. A worker gets
// copies of the two lineups, the parameters and the matrix, computes, and
// posts the figures (or that the budget did not suffice) back with the
// generation of the cell they were computed for; posting wakes the main
// thread's key wait. Each cell has a generation counter: whatever resets
// its statistics (an edit, a copy, a swap, a load, a parameter change)
// leaves the cell to be queued anew with the next generation, and a result
// of an older generation is dropped. A cell's queued or running
// computation is cancelled as soon as its generation is stale.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/model.h"

namespace kb {

// Seconds of work an exact cell may use: the report's default budget.
inline constexpr double kExactCellBudget = 1.0;

// What a worker computes: the pairing of two lineups as stored (their draw
// tables are built on copies) under the parameters and matrix given.
struct CellJob {
    int i = 0;
    int j = 0;
    std::uint32_t generation = 0;
    Lineup team1;
    Lineup team2;
    SimParameters params;
    DisciplineMatrix matrix;
};

// The exact figures of the job's pairing within kExactCellBudget, or
// nothing when the budget does not suffice or `cancelled` turns true.
using CellComputation = std::function<std::optional<ExactFigures>(const CellJob&, const std::atomic<bool>& cancelled)>;

// Turns exact cells on or off (off: what is queued or running is
// cancelled). They run on the screen's workers (control/workers.h); with
// none started a cell is computed on the calling thread.
void UseExactCells(bool on);
bool ExactCellsOn();
// Starts `workers` screen workers and turns exact cells on; the scheduler
// queues the cells from its next step on.
void StartExactCells(int workers);
// Turns exact cells off and joins the screen's workers (at once: their
// computations are cancelled).
void StopExactCells();

// How many cells are computed at the same time at most: by default a
// quarter of the CPUs the program may use (at least one), whatever the
// number of workers. The cells are work the user did not ask for; with
// (nearly) every core busy, with them and whatever else runs, the terminal
// and the program's own key loop wait for a core now and then, and a key's
// echo with them (milliseconds where it is a fraction of one otherwise). The o key's search, which the user waits
// for, has every worker. Cells beyond the limit are simulated until a
// computation ends and they are handed out. 0 restores the default.
void LimitExactCellsAtOnce(int cells);
int ExactCellsAtOnce();

// Main thread, at every scheduler step: cancels the computations of cells
// reset since, takes the results that arrived, and queues the active cells
// not looked at yet, as many as ExactCellsAtOnce() allows. Cells that became exact are passed to `shown`
// (their statistics hold the figures already). Returns whether a cell was
// queued or a result taken.
bool ServeExactCells(const std::function<void(int i, int j)>& shown);

// For tests: blocks until every computation queued so far has posted its
// result (or was cancelled), or `seconds` have passed; false then.
bool AwaitExactCells(double seconds);
// For tests: what the workers compute (empty: the exact module, the
// default).
void SetCellComputation(CellComputation computation);

// The exact figures of two stored lineups within `budget` seconds of
// work, stopped early when `cancelled` turns true: the default computation
// of a cell.
std::optional<ExactFigures> ExactCellFigures(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                                             const DisciplineMatrix& matrix, double budget,
                                             const std::atomic<bool>& cancelled);

}  // namespace kb
