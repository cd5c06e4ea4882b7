// The screen's exact cells on the benchmark's lineups: from a cleared grid,
// how long until all fifteen cells are exact with 2 and with 4 workers,
// and the main thread's scheduler steps meanwhile (they simulate the cells
// still in flight, so a key waits no longer than for a plain batch).
// Printed against the median step of a plain batch of 1000 games, the unit
// of work of the screen program without exact cells.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_lineups.h"
#include "control/exact_cells.h"
#include "control/scheduler.h"
#include "model/model.h"
#include "screen/mainscreen.h"
#include "sim/sim.h"
#include "summary.h"

namespace kb {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int exactCells() {
    int exact = 0;
    for (const auto& row : pairingStats)
        for (const PairingStats& p : row) exact += p.method == PairingMethod::Exact ? 1 : 0;
    return exact;
}

// The times of `steps` scheduler steps from a cleared grid.
std::vector<double> timeSteps(int steps) {
    clearAllPairings();
    batchCounter = 0;
    std::vector<double> times;
    for (int n = 0; n < steps; ++n) {
        const auto t0 = Clock::now();
        SchedulerStep();
        times.push_back(seconds(Clock::now() - t0));
    }
    return times;
}

struct CellsRun {
    double allExact = -1;  // seconds; -1: not within 10 s
    double slowestStep = 0;
    std::vector<double> steps;
};

// Steps from a cleared grid until every cell is exact (or over its
// budget and simulated).
CellsRun timeCells(int workers) {
    StartExactCells(workers);
    LimitExactCellsAtOnce(workers);  // as many at once as there are workers, on any machine
    clearAllPairings();
    batchCounter = 0;
    CellsRun run;
    const auto t0 = Clock::now();
    while (seconds(Clock::now() - t0) < 10) {
        const auto s0 = Clock::now();
        SchedulerStep();
        run.steps.push_back(seconds(Clock::now() - s0));
        int decided = 0;
        for (const auto& row : pairingStats)
            for (const PairingStats& p : row)
                decided += p.method == PairingMethod::Exact || p.method == PairingMethod::Simulated ? 1 : 0;
        if (decided == 15) {
            run.allExact = seconds(Clock::now() - t0);
            break;
        }
    }
    for (double t : run.steps) run.slowestStep = std::max(run.slowestStep, t);
    LimitExactCellsAtOnce(0);
    return run;
}

void screenSummary() {
    const struct {
        const char* name;
        bool obf, extraTime;
    } settings[] = {
        {"OBF", true, false},
        {"OBF, extra time and shoot-out", true, true},
        {"UN3", false, false},
        {"UN3, extra time and shoot-out", false, true},
    };
    for (const auto& s : settings) {
        bench::setUpLineups();
        simParameters.obfRule = s.obf;
        simParameters.extraTime = s.extraTime;
        simParameters.shootout = s.extraTime;
        simParameters.gamesPerBatch = 1000;
        DrawMainScreen();
        StopExactCells();
        const double batch = bench::median(timeSteps(15));
        for (int workers : {2, 4}) {
            const CellsRun run = timeCells(workers);
            const int exact = exactCells();
            StopExactCells();
            char line[240];
            std::snprintf(line, sizeof line,
                          "screen %s, %d workers: %d of 15 cells exact after %.3f s; steps meanwhile "
                          "slowest %.2f ms, median %.2f ms; a batch step %.3f ms (median of 15)",
                          s.name, workers, exact, run.allExact, 1e3 * run.slowestStep, 1e3 * bench::median(run.steps),
                          1e3 * batch);
            bench::addSummaryLine(line);
        }
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("screen", &screenSummary);

}  // namespace
}  // namespace kb
