// The one door to the exact computation: the report's rows, the optimiser's
// evaluations and the screen's cells go through the same metered entry, so
// a pairing over its budget stops at the same point in all three, and one
// within it gives the same figures.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "control/exact_cells.h"
#include "exact/exact.h"
#include "files/loadsave.h"
#include "model/scenario.h"
#include "optimise/objective.h"
#include "report/exactcalls.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

struct Rules {
    const char* name;
    bool obf, extraTime, shootout;
};

constexpr Rules kRules[] = {
    {"OBF", true, false, false},
    {"OBF, extra time and shoot-out", true, true, true},
    {"UN3", false, false, false},
    {"UN3, extra time and shoot-out", false, true, true},
};

// What each of the three callers makes of the pairing a-x within `budget`.
struct Ends {
    bool report, optimiser, cell;
    double reportUnits, optimiserUnits;
};

Ends endsWithin(const Scenario& s, double budget) {
    const ExactSides sides = PrepareExactSides(s);
    const ExactPairingRun row = ComputeExactFigures(sides, PairingId::of(1, 1), false, budget);
    Opposition opp = makeOpposition({s.lineup(6)}, s.parameters, s.matrix, false);
    opp.rule.budget = budget;
    const Outcome o = evaluateOutcome(prepareCandidate(s.lineup(1), opp), 0, opp);
    const std::atomic<bool> cancelled{false};
    const std::optional<ExactFigures> cell =
        ExactCellFigures(s.lineup(1), s.lineup(6), s.parameters, s.matrix, budget, cancelled);
    return {row.end == ExactEnd::Completed, !o.overBudget, cell.has_value(), row.units, o.units};
}

TEST(ExactDoor, APairingOverItsBudgetStopsAtTheSamePointForReportOptimiserAndScreen) {
    for (const Rules& r : kRules) {
        SCOPED_TRACE(r.name);
        Scenario s;
        ResetScenario(s);
        s.parameters.obfRule = r.obf;
        s.parameters.extraTime = r.extraTime;
        s.parameters.shootout = r.shootout;
        s.lineup(1) = support::build(support::kUsualFigures[0]);
        s.lineup(6) = support::build(support::kUsualFigures[5]);
        for (Lineup& l : s.lineups) buildDrawTable(l, r.obf);
        // The work the pairing takes, in seconds of the meter.
        const ExactRun full = computeExact(s.lineup(1), s.lineup(6), s.parameters, s.matrix, {});
        ASSERT_TRUE(full.completed());
        const double needed = full.units / kExactUnitsPerSecond;

        const Ends within = endsWithin(s, needed * (1 + 1e-9));
        EXPECT_TRUE(within.report && within.optimiser && within.cell);
        EXPECT_EQ(within.reportUnits, full.units);
        EXPECT_EQ(within.optimiserUnits, full.units);
        const Ends short_ = endsWithin(s, needed * (1 - 1e-6));
        EXPECT_FALSE(short_.report || short_.optimiser || short_.cell);
        // Stopped at the same count of work.
        EXPECT_EQ(short_.reportUnits, short_.optimiserUnits);
        EXPECT_LE(short_.reportUnits, full.units);

        // Completed, the three give the figures of the unlimited computation.
        const ExactSides sides = PrepareExactSides(s);
        const ExactPairingRun row = ComputeExactFigures(sides, PairingId::of(1, 1), false, needed * 2);
        EXPECT_EQ(row.figures.outcome.win, full.outcome.win);
        EXPECT_EQ(row.figures.shares.level, full.level);
        Opposition opp = makeOpposition({s.lineup(6)}, s.parameters, s.matrix, false);
        opp.rule.budget = needed * 2;
        EXPECT_EQ(evaluateOutcome(prepareCandidate(s.lineup(1), opp), 0, opp).win, full.outcome.win);
        const std::atomic<bool> cancelled{false};
        const std::optional<ExactFigures> cell =
            ExactCellFigures(s.lineup(1), s.lineup(6), s.parameters, s.matrix, needed * 2, cancelled);
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->win, full.outcome.win);
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

// A budget the estimate puts 20 times out of reach is refused untried (no
// work counted); below that the meter decides.
TEST(ExactDoor, OnlyWhatTheEstimatePutsFarBeyondTheBudgetIsRefusedUntried) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    SimParameters p = simParameters;
    p.extraTime = p.shootout = true;
    Lineup one = support::build(support::kUsualFigures[0]), two = support::build(support::kUsualFigures[5]);
    buildDrawTable(one, p.obfRule);
    buildDrawTable(two, p.obfRule);
    const double estimate = exactCostEstimate(one, two, p, disciplineMatrix);
    const ExactRun refused =
        computeExact(one, two, p, disciplineMatrix, ExactRequest{estimate / kExactRefusalFactor * 0.99, false});
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.end, ExactEnd::Budget);
    EXPECT_EQ(refused.units, 0);
    const ExactRun tried =
        computeExact(one, two, p, disciplineMatrix, ExactRequest{estimate / kExactRefusalFactor * 1.01, false});
    EXPECT_FALSE(tried.refused);
    EXPECT_GT(tried.units, 0);
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
