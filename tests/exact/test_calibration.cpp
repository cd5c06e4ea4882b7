// The cost estimate against the work meter's own count on random ordinary
// lineups, under both rules with extra time and shoot-out each on and off:
// a generous bound, so that an estimate off by a large factor (as one that
// counts bounds far above what the computation meets) fails it. And the
// meter's tally by loop, which its fit stands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "exact/exact.h"
#include "sim/sim.h"
#include "support/ordinary_lineups.h"

namespace kb {
namespace {

TEST(ExactCalibration, TheEstimateIsWithinAFactorOfTenOfTheMeterOnOrdinaryPairings) {
    constexpr int kPairings = 120;
    std::vector<double> ratios;
    for (const support::OrdinaryPairing& p : support::ordinaryPairings(kPairings, 77)) {
        const ExactSide a = prepareExactSide(p.one, p.params, disciplineMatrix);
        const ExactSide b = prepareExactSide(p.two, p.params, disciplineMatrix);
        // The heavier pairings are left out to keep the test short; an
        // estimate far too high leaves out too many and fails below.
        const double estimate = exactCostEstimate(a, b, p.params);
        if (estimate > 0.05) continue;
        const ExactRun run = computeExact(a, b, p.params, ExactRequest{1.0, false});
        ASSERT_TRUE(run.completed()) << p.name << ", estimated at " << estimate << " s";
        ratios.push_back(estimate / (run.units / kExactUnitsPerSecond));
    }
    ASSERT_GE(ratios.size(), static_cast<std::size_t>(kPairings / 2)) << "estimated at 0.05 s or less: " << ratios.size();
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    EXPECT_GT(median, 1.0 / 3) << "estimate / meter";
    EXPECT_LT(median, 3.0) << "estimate / meter";
    const auto within = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r > 0.1 && r < 10; });
    EXPECT_GE(static_cast<double>(within), 0.95 * static_cast<double>(ratios.size()))
        << "smallest " << ratios.front() << ", largest " << ratios.back();
    setSimulationDefaults(simParameters, disciplineMatrix);
}

// Every unit the meter counts is counted under the loop that spent it: the
// tally adds up to the units (also of a run stopped by the memory cap), and
// nothing falls to "other" (a spend of a plain number, which the fit of the
// weights cannot see), for the outcome and the score grids of every rule
// variant.
TEST(ExactCalibration, TheTallyByLoopAddsUpToTheUnitsWithNothingUnnamed) {
    for (const support::OrdinaryPairing& p : support::ordinaryPairings(48, 5)) {
        const ExactSide a = prepareExactSide(p.one, p.params, disciplineMatrix);
        const ExactSide b = prepareExactSide(p.two, p.params, disciplineMatrix);
        for (bool scores : {false, true}) {
            double tally[kExactLoops] = {};
            const ExactRun run = computeExact(a, b, p.params, ExactRequest{60.0, scores, nullptr, tally});
            ASSERT_FALSE(run.refused) << p.name;
            double sum = 0;
            for (double t : tally) sum += t;
            EXPECT_NEAR(sum, run.units, 1e-9 * run.units) << p.name << (scores ? ", scores" : "");
            EXPECT_EQ(tally[kExactLoops - 1], 0) << p.name << (scores ? ", scores" : "") << ": units spent as "
                                                 << kExactLoopNames[kExactLoops - 1];
        }
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
