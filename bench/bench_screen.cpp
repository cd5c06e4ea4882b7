// The screen's scheduler steps with exact cells on, on the benchmark's
// lineups: the first fifteen steps each look at one pairing (the estimate,
// and the exact computation where it fits the budget) and draw an exact
// cell at once. Printed: the slowest and the median of those steps, against
// the median step of a plain batch of 1000 games, the unit of work of the
// screen program without exact cells.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_lineups.h"
#include "control/scheduler.h"
#include "model/model.h"
#include "screen/mainscreen.h"
#include "sim/sim.h"
#include "summary.h"

namespace kb {
namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The times of `steps` scheduler steps from a cleared grid.
std::vector<double> timeSteps(int steps) {
    clearAllPairings();
    batchCounter = 0;
    std::vector<double> times;
    for (int n = 0; n < steps; ++n) {
        const auto t0 = std::chrono::steady_clock::now();
        SchedulerStep();
        times.push_back(seconds(std::chrono::steady_clock::now() - t0));
    }
    return times;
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
        UseExactCells(false);
        const double batch = bench::median(timeSteps(15));
        UseExactCells(true);
        const std::vector<double> looks = timeSteps(15);
        UseExactCells(false);
        int exact = 0;
        for (const auto& row : pairingStats)
            for (const PairingStats& p : row) exact += p.method == PairingMethod::Exact ? 1 : 0;
        double slowest = 0;
        for (double t : looks) slowest = t > slowest ? t : slowest;
        char line[240];
        std::snprintf(line, sizeof line,
                      "screen %s: %d of 15 cells exact; first 15 steps slowest %.2f ms, median %.2f ms "
                      "(budget %.0f ms); a batch step %.3f ms (median of 15)",
                      s.name, exact, 1e3 * slowest, 1e3 * bench::median(looks), 1e3 * kExactCellBudget,
                      1e3 * batch);
        bench::addSummaryLine(line);
    }
    setSimulationDefaults();
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("screen", &screenSummary);

}  // namespace
}  // namespace kb
