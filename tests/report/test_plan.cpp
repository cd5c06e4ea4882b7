// The pairings of a report: their names and numbers, which are planned and
// how, and the exact pairings computed on several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "exact/exact.h"
#include "files/loadsave.h"
#include "report/exactcalls.h"
#include "report/plan.h"
#include "report/run.h"
#include "sim/golden_lineups.h"
#include "sim/sim.h"

namespace kb {
namespace {

// Pairings are numbered row by row over team 1, so a-x is 0, c-y is (3 - 1) * 3 + (2 - 1) = 7 and
// e-z is 14. The loop checks that both directions of the numbering agree.
TEST(ReportPairingId, NamesAndNumbersAgreeForAllFifteen) {
    std::set<std::string> names;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) {
            const PairingId id = PairingId::of(i, j);
            EXPECT_EQ(id.number(), (i - 1) * 3 + (j - 1));
            EXPECT_EQ(PairingId::fromNumber(id.number()), id);
            EXPECT_EQ(id.team1(), i);
            EXPECT_EQ(id.team2(), j);
            // Team 2 follows the five lineups of team 1 in the numbering from 1, so x, y and z are
            // lineups 6, 7 and 8; scenario() below fills 6 and 8 on that basis.
            EXPECT_EQ(id.lineup2(), j + 5);
            names.insert(id.name());
        }
    // The set drops duplicates, so 15 entries prove that no two pairings share a name.
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(PairingId::of(1, 1).name(), "a-x");
    EXPECT_EQ(PairingId::of(3, 2).name(), "c-y");
    EXPECT_EQ(PairingId::fromNumber(14).name(), "e-z");
}

// a, c and e of team 1 against x and z, from the recorded-results lineups.
std::unique_ptr<Scenario> scenario(bool obf) {
    // The reset comes first so that it cannot undo the rule and the lineups set after it.
    auto s = std::make_unique<Scenario>();
    ResetScenario(*s);
    s->parameters.obfRule = obf;
    // k is both the lineup number and the index into kFigures, so e and x are built from the same
    // entry 5. Lineups b, d and y stay as the reset left them, which keeps their pairings out of
    // the plan.
    for (int k : {1, 3, 5}) s->lineup(k) = test::build(test::kFigures[k]);
    s->lineup(6) = test::build(test::kFigures[5]);
    s->lineup(8) = test::build(test::kFigures[6]);
    // The tables are built for one rule and from finished lineups, so this step comes last. A test
    // that changes obfRule afterwards would have to build them again.
    for (Lineup& l : s->lineups) buildDrawTable(l, obf);
    return s;
}

TEST(ReportPlan, ActivePairingsInOrderAndTheMethodByTheBudget) {
    const auto s = scenario(true);
    PairingPlan plan = PlanPairings(*s);
    std::string names;
    for (const PlannedPairing& p : plan.pairings) names += p.id.name() + " ";
    // Team 1's letter is the outer order and team 2's the inner one. The estimates set below by
    // index rely on this order.
    EXPECT_EQ(names, "a-x a-z c-x c-z e-x e-z ");
    EXPECT_TRUE(CheckActiveLineups(*s, "T.INF").ok());

    // Only what the estimate puts 20 times over the budget or more is
    // refused; the rest is tried under the work meter.
    const double estimates[] = {0.0, 1.5, 19.99, 20.0, 31.0, 0.0012};
    // Made-up estimates replace the plan's own so that the limit can be hit exactly: a-x gets 0,
    // a-z 1.5, c-x 19.99, c-z 20, e-x 31 and e-z 0.0012 seconds.
    for (std::size_t k = 0; k < plan.pairings.size(); ++k) plan.pairings[k].estimate = estimates[k];
    EXPECT_EQ(ChooseMethods(plan, ReportMethod::Sim, 1.0), "");
    for (const PlannedPairing& p : plan.pairings) EXPECT_EQ(p.method, PairingMethod::Simulated);
    // The limit is 20 * 1.0 s: c-x at 19.99 is still tried, c-z at exactly 20 is refused. The
    // returned text lists the refused pairings, and their method becomes Simulated.
    EXPECT_EQ(ChooseMethods(plan, ReportMethod::Auto, 1.0), "c-z (about 20 s), e-x (about 31 s)");
    EXPECT_EQ(plan.pairings[1].method, PairingMethod::Exact) << "over the budget, but tried";
    EXPECT_EQ(plan.pairings[2].method, PairingMethod::Exact);
    EXPECT_EQ(plan.pairings[3].method, PairingMethod::Simulated);
    // Here the limit is 20 * 0.00005 = 0.001 s, so only a-x passes. c-z and e-x are listed again
    // although the call before made them Simulated: the choice goes by the estimate, not by the
    // earlier method. 19.99 is shown rounded as 20.
    EXPECT_EQ(ChooseMethods(plan, ReportMethod::Exact, 0.00005),
              "a-z (about 1.5 s), c-x (about 20 s), c-z (about 20 s), e-x (about 31 s), e-z (about 0.0012 s)");

    Scenario empty;
    ResetScenario(empty);
    const RunResult neither = CheckActiveLineups(empty, "T.INF");
    EXPECT_EQ(neither.status, 1);
    EXPECT_NE(neither.error.find("'T.INF': no lineup of team 1 (a..e) and none of team 2 (x..z) is active"),
              std::string::npos)
        << neither.error;
    // Adding b alone leaves one team without a lineup. The check still gives status 1 but names
    // just the missing team, and the planner returns an empty plan rather than failing.
    empty.lineup(2) = s->lineup(1);
    const RunResult onlyOne = CheckActiveLineups(empty, "T.INF");
    EXPECT_EQ(onlyOne.status, 1);
    EXPECT_NE(onlyOne.error.find("no lineup of team 2 (x..z) is active"), std::string::npos) << onlyOne.error;
    EXPECT_TRUE(PlanPairings(empty).pairings.empty());
}

TEST(ReportPlan, AnExactPairingWithoutAResultIsSimulatedInstead) {
    PairingPlan plan;
    for (int j = 1; j <= 3; ++j) plan.pairings.push_back({PairingId::of(2, j), PairingMethod::Exact});
    plan.pairings.push_back({PairingId::of(3, 1), PairingMethod::Simulated});
    PairingResult found;
    found.exact = true;
    // One slot for each Exact pairing, in plan order; the simulated c-x has none, hence three
    // slots for four pairings. An empty slot stands for a pairing without a result.
    std::vector<std::optional<PairingResult>> exact = {found, std::nullopt, std::nullopt};
    EXPECT_EQ(SimulateLacking(plan, exact), "b-y, b-z");
    // The empty slots are removed while their pairings turn to Simulated, so the results left
    // again match the Exact pairings of the plan one to one.
    EXPECT_EQ(exact.size(), 1u);
    EXPECT_EQ(plan.pairings[0].method, PairingMethod::Exact);
    EXPECT_EQ(plan.pairings[1].method, PairingMethod::Simulated);
    EXPECT_EQ(plan.pairings[2].method, PairingMethod::Simulated);
    exact = {found};
    EXPECT_EQ(SimulateLacking(plan, exact), "");
}

// Several exact pairings on several threads (run under ThreadSanitizer by
// make test-tsan): each equals the pairing computed alone.
TEST(ReportExactRun, PairingsOnSeveralThreadsEqualEachComputedAlone) {
    for (bool obf : {true, false}) {
        const auto s = scenario(obf);
        PairingPlan plan = PlanPairings(*s);
        const ExactSides sides = PrepareExactSides(*s);
        EstimateExactCosts(plan, sides);
        // An empty answer means that no pairing was refused. The comparisons below need a result
        // for each planned pairing, so the test ends here otherwise.
        ASSERT_EQ(ChooseMethods(plan, ReportMethod::Exact, 60.0), "");
        const ExactPairingsRun run = RunExactPairings(plan, sides, ExactRunSettings{4, 60.0, {}}, {});
        EXPECT_EQ(run.stopped, "");
        EXPECT_TRUE(run.inMemory);
        const std::vector<std::optional<PairingResult>>& found = run.results;
        // With a progress function the calling thread watches: the counts
        // it sees only grow, the results stay the same, on one thread too.
        for (int jobs : {1, 3}) {
            // The progress function appends without a lock because it runs on the calling thread,
            // not on the workers.
            std::vector<int64> seen;
            const std::vector<std::optional<PairingResult>> watched =
                RunExactPairings(plan, sides, ExactRunSettings{jobs, 60.0, {}}, [&](int64 done, int64 all) {
                    EXPECT_EQ(all, static_cast<int64>(plan.pairings.size()));
                    seen.push_back(done);
                }).results;
            ASSERT_EQ(watched.size(), found.size());
            for (std::size_t k = 0; k < found.size(); ++k) EXPECT_EQ(watched[k]->win, found[k]->win);
            // Equal counts in a row pass as sorted, and a short run may end before any count is
            // reported, hence the check for an empty list below.
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            if (!seen.empty()) {
                EXPECT_LE(seen.back(), static_cast<int64>(plan.pairings.size()));
            }
        }
        ASSERT_EQ(found.size(), plan.pairings.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            ASSERT_TRUE(found[k].has_value());
            const PairingResult& result = *found[k];
            const PairingId id = plan.pairings[k].id;
            // The reference is computed directly from the lineups, without the shared sides. The
            // comparisons are for equality, not nearness, so the threaded run must do the same
            // arithmetic, including the scaling by 100.0.
            const ExactResult alone =
                computeExact(s->lineup(id.lineup1()), s->lineup(id.lineup2()), s->parameters, s->matrix, {}).outcome;
            EXPECT_EQ(result.id, id);
            EXPECT_TRUE(result.exact);
            EXPECT_EQ(result.win, 100.0 * alone.win) << id.name();
            EXPECT_EQ(result.loss, 100.0 * alone.loss) << id.name();
            EXPECT_EQ(result.goals1, alone.goals1) << id.name();
        }
    }
}

// Under a budget that some pairings need more than, the same pairings stop
// for any number of threads (the computation counts its work, it does not
// time it), and the others give the figures of the unlimited computation.
TEST(ReportExactRun, PairingsStoppedAtTheBudgetAreTheSameForAnyJobs) {
    const auto s = scenario(false);
    s->parameters.extraTime = s->parameters.shootout = true;
    PairingPlan plan = PlanPairings(*s);
    const ExactSides sides = PrepareExactSides(*s);
    // The methods are set by hand because ChooseMethods could refuse a pairing by its estimate;
    // here the work limit itself must stop it.
    for (PlannedPairing& p : plan.pairings) p.method = PairingMethod::Exact;
    // The budgets the pairings need, and one between the least and the most.
    std::vector<double> needed;
    for (const PlannedPairing& p : plan.pairings) {
        // Bisection for the least sufficient budget: hi moves to budgets that completed, lo to
        // those that did not. After 40 halvings the gap is 60 / 2^40, about 5e-11 s. This needs
        // the same budget to give the same end each time.
        double lo = 0, hi = 60;
        for (int k = 0; k < 40; ++k) {
            const bool completes = ComputeExactFigures(sides, p.id, false, (lo + hi) / 2).end == ExactEnd::Completed;
            (completes ? hi : lo) = (lo + hi) / 2;
        }
        needed.push_back(hi);
    }
    // If all pairings needed the same budget, none could separate them and the test would show
    // nothing. With different needs the midpoint below stops at least one and lets at least one
    // complete.
    ASSERT_LT(*std::min_element(needed.begin(), needed.end()), *std::max_element(needed.begin(), needed.end()));
    const double budget = (*std::min_element(needed.begin(), needed.end()) + *std::max_element(needed.begin(), needed.end())) / 2;
    std::string expected;
    for (std::size_t k = 0; k < needed.size(); ++k)
        if (needed[k] > budget) expected += (expected.empty() ? "" : ", ") + plan.pairings[k].id.name();
    // Eight jobs are more than the six pairings, so idle threads are covered too.
    for (int jobs : {1, 3, 8}) {
        const ExactPairingsRun run = RunExactPairings(plan, sides, ExactRunSettings{jobs, budget, {}}, {});
        EXPECT_EQ(run.stopped, expected) << jobs << " jobs";
        const std::vector<std::optional<PairingResult>>& found = run.results;
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].has_value(), needed[k] <= budget) << plan.pairings[k].id.name();
            if (!found[k]) continue;
            const PairingId id = plan.pairings[k].id;
            const ExactResult alone =
                computeExact(s->lineup(id.lineup1()), s->lineup(id.lineup2()), s->parameters, s->matrix, {}).outcome;
            EXPECT_EQ(found[k]->win, 100.0 * alone.win) << id.name();
        }
    }
}

// The level and shoot-out shares of an exact row come from the same
// computation as its outcome; they equal what the score grids give, under
// both rules with each of extra time and shoot-out.
TEST(ReportExactRun, LevelAndShootoutSharesEqualTheScoreGrids) {
    const std::pair<bool, bool> settings[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (bool obf : {true, false})
        for (const auto& [extraTime, shootout] : settings) {
            const auto s = scenario(obf);
            s->parameters.extraTime = extraTime;
            // Both settings are made before the sides are prepared from the scenario.
            s->parameters.shootout = shootout;
            const ExactSides sides = PrepareExactSides(*s);
            const PairingId id = PairingId::of(3, 1);
            const ExactPairingRun run = ComputeExactFigures(sides, id, false, 60.0);
            ASSERT_EQ(run.end, ExactEnd::Completed);
            const ExactPairingFigures* f = &run.figures;
            // The same prepared sides serve as input, indexed from 0 while lineups count from 1:
            // c-x uses entries 2 and 5. The infinite limit keeps this reference from stopping
            // early.
            const ExactRun scored = computeExact(sides.sides[id.lineup1() - 1], sides.sides[id.lineup2() - 1],
                                                 s->parameters, ExactRequest{std::numeric_limits<double>::infinity(), true});
            ASSERT_TRUE(scored.completed());
            const ExactRun* g = &scored;
            const std::string name = std::string(obf ? "OBF" : "UN3") + (extraTime ? " extra time" : "") +
                                     (shootout ? " shoot-out" : "");
            EXPECT_NEAR(f->shares.level, g->level, 1e-10) << name;
            EXPECT_NEAR(f->shares.shootout, g->shootout, 1e-10) << name;
            EXPECT_NEAR(f->outcome.win, g->outcome.win, 1e-10) << name;
            if (!shootout) {
                // Exactly zero, not nearly: without the shoot-out nothing may be added to this
                // share.
                EXPECT_EQ(f->shares.shootout, 0.0) << name;
            }
        }
}

}  // namespace
}  // namespace kb
