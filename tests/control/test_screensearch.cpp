// The o key's search on the screen's workers: the answer is the
// optimiser's own for the same request (so the screen searches as the
// report does), whatever the number of workers; a stop asked for ends it
// early with the best found so far, marked as stopped, and a cancel in a
// batch drops that batch whole; the dialog's choices reach the search
// space.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "control/exact_cells.h"
#include "control/screen_search.h"
#include "control/workers.h"
#include "optimise/run.h"
#include "sim/random.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

// A small lineup (seven players of low values), so that its spaces are
// small, against three usual ones.
ScreenSearchRequest request(ScreenVary vary, bool belowDice) {
    ScreenSearchRequest r;
    setSimulationDefaults(simParameters, disciplineMatrix);
    r.base = support::build({14, 6, {2, 2}, {2, 2}, {3, 3}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}});
    for (int k : {5, 6, 7}) r.opponents.push_back(support::build(support::kUsualFigures[k]));
    r.params = simParameters;
    r.matrix = disciplineMatrix;
    r.vary = vary;
    r.belowDice = belowDice;
    return r;
}

ScreenSearchAnswer awaitAnswer() {
    for (int n = 0; n < 60000 && !ScreenSearchDone(); ++n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(ScreenSearchDone());
    return TakeScreenSearchAnswer();
}

// The optimiser called directly, as the report calls it.
OptimiseFindings direct(const ScreenSearchRequest& r, VaryMode mode) {
    Opposition opp = makeOpposition(r.opponents, r.params, r.matrix, false);
    opp.rule = {true, kExactCellBudget, 100000, kDefaultSeed};
    OptimiseRequest o;
    o.space.mode = mode;
    if (r.belowDice) {
        o.space.high[0] = r.params.goalkeeperDie - 1;
        o.space.high[1] = r.params.sweeperDie - 1;
    }
    o.jobs = 1;
    return RunOptimiser(r.base, opp, o);
}

class ScreenSearchTest : public ::testing::Test {
protected:
    void TearDown() override { StopScreenWorkers(); }
};

TEST_F(ScreenSearchTest, AnswersAsTheOptimiserDoesOnAnyNumberOfWorkers) {
    const struct {
        ScreenVary vary;
        VaryMode mode;
        bool belowDice;
    } cases[] = {
        {ScreenVary::Players, VaryMode::Players, false},
        {ScreenVary::Vms, VaryMode::Vms, true},
    };
    for (const auto& c : cases) {
        const ScreenSearchRequest r = request(c.vary, c.belowDice);
        const OptimiseFindings want = direct(r, c.mode);

        ASSERT_GE(want.rows.size(), 2u);
        for (int workers : {0, 1, 3}) {
            SCOPED_TRACE(workers);
            if (workers > 0) StartScreenWorkers(workers);
            StartScreenSearch(r);
            const ScreenSearchAnswer a = awaitAnswer();
            ASSERT_TRUE(a.found);
            EXPECT_EQ(a.best, want.rows[1].lineup);
            EXPECT_EQ(a.before, want.rows[0].objective);
            EXPECT_EQ(a.after, want.rows[1].objective);
            EXPECT_EQ(a.certified, want.certified);
            EXPECT_EQ(a.evaluations, want.evaluations);
            EXPECT_EQ(a.end, ScreenSearchEnd::Completed);
            EXPECT_EQ(ScreenSearchEvaluations(), want.evaluations) << "the progress's last count";
            if (c.belowDice) {
                EXPECT_LT(a.best.rowValues[kRowT], r.params.goalkeeperDie);
                EXPECT_LT(a.best.rowValues[kRowA], r.params.sweeperDie);
            }
            StopScreenWorkers();
        }
    }
}

TEST_F(ScreenSearchTest, AStopEndsItEarlyWithTheBestSoFar) {
    StartScreenWorkers(2);
    const ScreenSearchRequest r = request(ScreenVary::Rows, false);
    StartScreenSearch(r);
    while (ScreenSearchEvaluations() == 0 && !ScreenSearchDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StopScreenSearch();
    const ScreenSearchAnswer a = awaitAnswer();
    EXPECT_EQ(a.end, ScreenSearchEnd::Escape);
    EXPECT_FALSE(a.certified);
    ASSERT_TRUE(a.found);
    EXPECT_GE(a.after, 0.0);
    EXPECT_LE(a.after, 3.0);
    EXPECT_LT(a.evaluations, 100000);
}

// A cancel flag that turns true while a batch is in flight (here set just
// before it starts, so that its every pairing sees it): the run ends as
// one stopped before that batch, the same best and figures, and the
// output holds no figures of a cancelled pairing.
TEST_F(ScreenSearchTest, ACancelDropsTheBatchInFlightAndEndsAsAStopBeforeIt) {
    const ScreenSearchRequest r = request(ScreenVary::Rows, false);
    Opposition opp = makeOpposition(r.opponents, r.params, r.matrix, false);
    opp.rule = {true, kExactCellBudget, 100000, kDefaultSeed};
    OptimiseRequest o;
    o.space.mode = VaryMode::Rows;
    o.top = 3;
    o.jobs = 3;
    std::atomic<bool> cancel{false};
    for (int before : {0, 1, 2}) {  // batches done before the cancelled one
        SCOPED_TRACE(before);
        int asked = 0;
        cancel.store(false);
        OptimiseHooks cancelling;
        cancelling.stop = [&] {
            if (++asked == before + 1) cancel.store(true);
            return false;
        };
        OptimiseRequest withCancel = o;
        withCancel.cancel = &cancel;
        const OptimiseFindings got = RunOptimiser(r.base, opp, withCancel, cancelling);
        int asked2 = 0;
        OptimiseHooks stopping;
        stopping.stop = [&] { return ++asked2 == before + 1; };
        const OptimiseFindings want = RunOptimiser(r.base, opp, o, stopping);

        ASSERT_EQ(want.end, OptimiseEnd::Stopped);
        EXPECT_EQ(got.end, OptimiseEnd::Stopped);
        EXPECT_FALSE(got.certified);
        EXPECT_EQ(got.evaluations, want.evaluations);
        EXPECT_EQ(got.evaluations == 0, before == 0);
        EXPECT_GT(got.work, want.work) << "the dropped batch ran";
        ASSERT_EQ(got.rows.size(), want.rows.size());
        ASSERT_GE(got.rows.size(), before == 0 ? 1u : 2u);
        for (std::size_t k = 0; k < got.rows.size(); ++k) {
            EXPECT_EQ(got.rows[k].lineup, want.rows[k].lineup) << k;
            EXPECT_EQ(got.rows[k].objective, want.rows[k].objective) << k;
            ASSERT_EQ(got.rows[k].outcomes.size(), 3u);
            for (std::size_t j = 0; j < 3; ++j) {
                const Outcome& x = got.rows[k].outcomes[j];
                EXPECT_FALSE(x.cancelled);
                EXPECT_EQ(x.win, want.rows[k].outcomes[j].win);
                EXPECT_NEAR(x.win + x.draw + x.loss, 1.0, 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace kb
